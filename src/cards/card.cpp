#include "cards/card.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

int faceIndex(std::string_view text) {
    // Length and first character settle almost every mismatch without a
    // call to compare the whole texts.
    for (int i = 0; i < static_cast<int>(cardFaces.size()); ++i) {
        const std::string_view face = cardFaces[i];
        if (face.size() == text.size() && face[0] == text[0] && face == text) {
            return i;
        }
    }
    return -1;
}

int rankOf(std::string_view text) {
    const int index = faceIndex(text);
    return index < 0 ? -1 : index + lowestRank;
}

std::string_view faceOfRank(int rank) { return cardFaces[rank - lowestRank]; }

bool operator==(const Card& a, const Card& b) { return a.face == b.face; }
bool operator!=(const Card& a, const Card& b) { return !(a == b); }
bool operator<(const Card& a, const Card& b) { return faceIndex(a.face) < faceIndex(b.face); }
bool operator>(const Card& a, const Card& b) { return b < a; }

void sortCards(std::vector<Card>& group) { std::sort(group.begin(), group.end(), strongerFirst); }

std::vector<Card> makeDeck() {
    std::vector<Card> deck;
    deck.reserve(54);
    for (int i = 0; i < 13; ++i) {
        for (int copy = 0; copy < 4; ++copy) {
            deck.emplace_back(std::string(cardFaces[i]));
        }
    }
    deck.emplace_back("joker");
    deck.emplace_back("JOKER");
    return deck;
}

void shuffleDeck(std::vector<Card>& group, const IndexGenerator& generator) {
    const int n = static_cast<int>(group.size());
    for (int i = 1; i < n; ++i) {
        const int j = generator(i + 1);
        // Checked in every build: a bad generator is a programming error, and
        // using its value as a position would corrupt the deck.
        if (j < 0 || j > i) {
            std::fprintf(stderr, "shuffleDeck: generator(%d) returned %d, outside 0..%d\n", i + 1, j, i);
            std::abort();
        }
        if (j != i) {
            std::swap(group[i], group[j]);
        }
    }
}
