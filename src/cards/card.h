#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// The fifteen face texts in increasing strength. A face's position in this
// table is its strength; its rank is that position plus 3.
// clang-format off
inline constexpr std::array<std::string_view, 15> cardFaces{
    "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2", "joker", "JOKER"};
// clang-format on

inline constexpr int lowestRank = 3;
inline constexpr int highestRank = 17;
// "2", the strongest ordinary face: no triple or four stands above it.
inline constexpr int highestPlainRank = 15;
inline constexpr int lowJokerRank = 16;
inline constexpr int highJokerRank = 17;
// Entries of a table indexed by rank: 0 to 17, of which 3 to 17 are faces.
inline constexpr int rankSlots = highestRank + 1;
// A rank below every face, so that every rank beats it.
inline constexpr int belowEveryRank = lowestRank - 1;
// The longest sequence: every rank from "3" to "A", the two and the jokers
// never belonging to one.
inline constexpr int longestSequence = 12;

// The fewest ranks a sequence spans: a straight of singles, a pair straight,
// an airplane of triples.
inline constexpr int shortestStraight = 5;
inline constexpr int shortestPairStraight = 3;
inline constexpr int shortestAirplane = 2;

// The deck: four cards of each of the thirteen faces "3" to "2", one of each joker.
inline constexpr int plainFaceCount = 13;
inline constexpr int copiesOfPlainFace = 4;
inline constexpr int deckSize = plainFaceCount * copiesOfPlainFace + 2;

// The table: three seats, counted from the landlord's, seat 0, in turn order.
inline constexpr int seatCount = 3;
inline constexpr int landlordSeat = 0;
// A comparison rather than a remainder: it is on the playouts' every turn.
constexpr int nextSeatAfter(int seat) { return seat == seatCount - 1 ? 0 : seat + 1; }
// The deal: all but the three cards left over go round the table, the same
// number to each seat; the landlord takes the three.
inline constexpr int leftoverCards = 3;
inline constexpr int farmerHandSize = (deckSize - leftoverCards) / seatCount;
inline constexpr int landlordHandSize = farmerHandSize + leftoverCards;
static_assert(farmerHandSize == 17 && landlordHandSize == 20, "a deal of 17, 17 and 20 cards");

// One card. Any text can be stored; only the fifteen face texts are cards of
// the game, and the code that accepts typed texts keeps the others out.
struct Card {
    std::string face;

    explicit Card(std::string text) : face(std::move(text)) {}
};

// Position 0..14 of the text in cardFaces, or -1 for a text that is no face.
inline int faceIndex(std::string_view text);

// Strength 3..17 of a face text, or -1 for a text that is no face.
inline int rankOf(std::string_view text);

// Face text of a rank 3..17; any other rank is a programming error.
std::string_view faceOfRank(int rank);

bool operator==(const Card& a, const Card& b);
bool operator!=(const Card& a, const Card& b);
// Cards order by their place in cardFaces; texts that are no face come below "3".
inline bool operator<(const Card& a, const Card& b) { return faceIndex(a.face) < faceIndex(b.face); }
inline bool operator>(const Card& a, const Card& b) { return b < a; }

// The order of every sorted group: true when a should stand before b.
// A closure rather than a function, so that the sorts inline it.
inline constexpr auto strongerFirst = [](const Card& a, const Card& b) { return a > b; };

// The faces of a group separated by single blanks, as a person types them.
std::string joinFaces(const std::vector<Card>& group);

// Writes each card's face followed by one blank, as hands and plays are shown.
void writeFaces(std::ostream& out, const std::vector<Card>& group);

// The faces of a group, strongest first, separated by single blanks.
std::string joinSortedFaces(std::vector<Card> group);

// The faces of a sorted group, each once, in the group's order.
std::vector<std::string_view> distinctFaces(const std::vector<Card>& sorted);

// Sorts a group strongest first.
void sortCards(std::vector<Card>& group);

// The 54 cards: four of each face "3" to "2", then "joker", then "JOKER".
std::vector<Card> makeDeck();

// Takes n >= 2 and returns a value 0..n-1.
using IndexGenerator = std::function<int(int)>;

// Shuffles in place, calling the generator with 2, 3, ..., n in that order.
// A generator value out of range stops the program.
void shuffleDeck(std::vector<Card>& group, const IndexGenerator& generator);

// The lookups are inline: every sort, count and comparison of cards goes
// through them.
inline int faceIndex(std::string_view text) {
    // Every face is told apart by its length and first character, so one
    // switch finds the only candidate and one comparison confirms it.
    if (text.empty()) {
        return -1;
    }
    int candidate = -1;
    const char first = text[0];
    switch (text.size()) {
        case 1:
            if (first >= '3' && first <= '9') {
                candidate = first - '3';
            } else if (first == '2') {
                candidate = 12;
            } else if (first == 'J') {
                candidate = 8;
            } else if (first == 'Q') {
                candidate = 9;
            } else if (first == 'K') {
                candidate = 10;
            } else if (first == 'A') {
                candidate = 11;
            }
            break;
        case 2:
            candidate = 7;  // "10"
            break;
        case 5:
            candidate = first == 'j' ? 13 : 14;  // "joker", "JOKER"
            break;
        default:
            break;
    }
    if (candidate < 0) {
        return -1;
    }
    // Compared by hand: the texts are at most five characters, shorter than a call.
    const std::string_view face = cardFaces[candidate];
    for (std::size_t i = 1; i < face.size(); ++i) {
        if (face[i] != text[i]) {
            return -1;
        }
    }
    return first == face[0] ? candidate : -1;
}

inline int rankOf(std::string_view text) {
    const int index = faceIndex(text);
    return index < 0 ? -1 : index + lowestRank;
}
