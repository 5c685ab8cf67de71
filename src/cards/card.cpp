#include "cards/card.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <utility>

std::string_view faceOfRank(int rank) {
    assert(rank >= lowestRank && rank <= highestRank);
    return cardFaces[rank - lowestRank];
}

bool operator==(const Card& a, const Card& b) { return a.face == b.face; }
bool operator!=(const Card& a, const Card& b) { return !(a == b); }

std::string joinFaces(const std::vector<Card>& group) {
    std::string text;
    for (const Card& card : group) {
        if (!text.empty()) {
            text += ' ';
        }
        text += card.face;
    }
    return text;
}

void writeFaces(std::ostream& out, const std::vector<Card>& group) {
    // Gathered in a buffer on the stack and written in one piece (or a few
    // for a group far larger than a hand).
    std::array<char, 256> text;
    std::size_t used = 0;
    for (const Card& card : group) {
        if (used + card.face.size() + 1 > text.size()) {
            out << std::string_view(text.data(), used);
            used = 0;
        }
        if (card.face.size() + 1 > text.size()) {
            out << card.face << ' ';
            continue;
        }
        for (const char letter : card.face) {
            text[used++] = letter;
        }
        text[used++] = ' ';
    }
    out << std::string_view(text.data(), used);
}

void sortCards(std::vector<Card>& group) {
    // Groups of the game are small: an insertion sort with each face looked up
    // once, rather than on every comparison. A sorted group costs one pass.
    constexpr std::size_t mostKeyed = 64;
    const std::size_t n = group.size();
    if (n > mostKeyed) {
        std::sort(group.begin(), group.end(), strongerFirst);
        return;
    }
    std::array<int, mostKeyed> keys{};
    for (std::size_t i = 0; i < n; ++i) {
        keys[i] = faceIndex(group[i].face);
    }
    for (std::size_t i = 1; i < n; ++i) {
        const int key = keys[i];
        if (keys[i - 1] >= key) {
            continue;
        }
        Card card = std::move(group[i]);
        std::size_t j = i;
        for (; j > 0 && keys[j - 1] < key; --j) {
            keys[j] = keys[j - 1];
            group[j] = std::move(group[j - 1]);
        }
        keys[j] = key;
        group[j] = std::move(card);
    }
}

std::vector<Card> makeDeck() {
    std::vector<Card> deck;
    deck.reserve(deckSize);
    for (int i = 0; i < plainFaceCount; ++i) {
        for (int copy = 0; copy < copiesOfPlainFace; ++copy) {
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
            char message[96];
            const int length = std::snprintf(message, sizeof message,
                                             "shuffleDeck: generator(%d) returned %d, outside 0..%d\n", i + 1, j, i);
            const ssize_t ignored = ::write(STDERR_FILENO, message, static_cast<std::size_t>(length));
            static_cast<void>(ignored);
            std::abort();
        }
        if (j != i) {
            std::swap(group[i], group[j]);
        }
    }
}

std::vector<std::string_view> distinctFaces(const std::vector<Card>& sorted) {
    std::vector<std::string_view> faces;
    for (const Card& card : sorted) {
        if (faces.empty() || faces.back() != card.face) {
            faces.emplace_back(card.face);
        }
    }
    return faces;
}

std::string joinSortedFaces(std::vector<Card> group) {
    sortCards(group);
    return joinFaces(group);
}
