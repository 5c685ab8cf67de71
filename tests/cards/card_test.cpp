/*
 * Pins the order of card faces and the deck operations built on it. Faces are compared by rank,
 * from 3 for "3" up to 17 for "JOKER", and a text that is no face ranks -1, below them all.
 * Sorting is checked against that order, and the deck against the shared face table. The shuffle
 * takes its number generator as an argument, so the tests pass fixed generators and know the exact
 * result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cards/card.h"
#include "support/notation.h"

TEST(CardOrder, RankOfEveryFaceAndOfTextsThatAreNoFace) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"3", 3},      {"4", 4},      {"5", 5},      {"6", 6},           {"7", 7},   {"8", 8},
        {"9", 9},      {"10", 10},    {"J", 11},     {"Q", 12},          {"K", 13},  {"A", 14},
        {"2", 15},     {"joker", 16}, {"JOKER", 17}, {"Joker", -1},      {"j", -1},  {"11", -1},
        {"", -1},      {"1", -1},     {"10 ", -1},   {"jokerJOKER", -1}, {"01", -1}, {"jOKER", -1},
        {"JOKEr", -1}, {"xoker", -1}, {"0", -1},     {"B", -1},          {":", -1},  {"q", -1},
    };
    for (const auto& [text, rank] : cases) {
        EXPECT_EQ(rankOf(text), rank) << '"' << text << '"';
    }
}

TEST(CardOrder, FollowsTheFaceTableNotTheText) {
    // Compared as texts, "10" would come before "9" and "A" before "K"; these pairs fail if the
    // comparison ever falls back to the text. Texts that are no face lose even to "3".
    const std::vector<std::pair<std::string, std::string>> weakerStronger = {
        {"9", "10"}, {"A", "2"},     {"joker", "JOKER"}, {"3", "4"}, {"3", "JOKER"},
        {"K", "A"},  {"2", "joker"}, {"Joker", "3"},     {"j", "3"}, {"", "3"},
    };
    for (const auto& [weak, strong] : weakerStronger) {
        EXPECT_TRUE(Card(weak) < Card(strong)) << weak << " < " << strong;
        EXPECT_TRUE(Card(strong) > Card(weak)) << strong << " > " << weak;
        EXPECT_FALSE(Card(strong) < Card(weak)) << strong << " !< " << weak;
    }
    // Equal faces, and two texts that are no face, are neither less nor greater.
    for (const auto& [a, b] :
         std::vector<std::pair<std::string, std::string>>{{"7", "7"}, {"Joker", "j"}, {"", "11"}}) {
        EXPECT_FALSE(Card(a) < Card(b));
        EXPECT_FALSE(Card(a) > Card(b));
    }
}

TEST(SortCards, StrongestFirst) {
    std::vector<Card> group = cardsOf("3 JOKER 10 2 joker A");
    sortCards(group);
    EXPECT_EQ(textOf(group), "JOKER joker 2 A 10 3");

    // "Joker" is neither joker, so it sorts last, and the duplicate 5 is kept.
    group = cardsOf("5 Joker 3 K 5");
    sortCards(group);
    EXPECT_EQ(textOf(group), "K 5 5 3 Joker");
}

TEST(MakeDeck, FourOfEachOrdinaryFaceThenTheJokers) {
    const std::vector<Card> deck = makeDeck();
    ASSERT_EQ(deck.size(), 54u);
    for (int i = 0; i < 52; ++i) {
        // Each face fills four neighbouring places: i / 4 is 0 for positions 0 to 3 and 12 for 48
        // to 51.
        EXPECT_EQ(deck[i].face, cardFaces[i / 4]) << "position " << i;
    }
    EXPECT_EQ(deck[52].face, "joker");
    EXPECT_EQ(deck[53].face, "JOKER");
}

TEST(ShuffleDeck, CallsTheGeneratorOncePerPositionWithIncreasingArguments) {
    for (const size_t size : {size_t{0}, size_t{1}, size_t{2}, size_t{54}}) {
        const std::vector<Card> deck = makeDeck();
        std::vector<Card> group(deck.begin(), deck.begin() + static_cast<long>(size));
        const std::vector<Card> before = group;
        std::vector<int> arguments;
        shuffleDeck(group, [&](int n) {
            arguments.push_back(n);
            return n - 1;
        });
        std::vector<int> expected;
        // The generator is first asked with n = 2, so groups of 0 or 1 cards must not call it at
        // all.
        for (int n = 2; n <= static_cast<int>(size); ++n) {
            expected.push_back(n);
        }
        EXPECT_EQ(arguments, expected) << "size " << size;
        EXPECT_EQ(group, before) << "always n-1 moves nothing";
    }
}

TEST(ShuffleDeck, AlwaysZeroRotatesTheLastCardToTheFront) {
    std::vector<Card> group = cardsOf("3 4 5 6 7");
    // Swapping place n-1 with place 0 gives 4 3 5 6 7, then 5 3 4 6 7, 6 3 4 5 7 and 7 3 4 5 6.
    shuffleDeck(group, [](int) { return 0; });
    EXPECT_EQ(textOf(group), "7 3 4 5 6");

    std::vector<Card> deck = makeDeck();
    shuffleDeck(deck, [](int) { return 0; });
    EXPECT_EQ(deck[0].face, "JOKER");
    EXPECT_EQ(deck[1].face, "3");
    EXPECT_EQ(deck[53].face, "joker");
}

TEST(ShuffleDeckDeathTest, GeneratorValueOutOfRangeStopsTheProgram) {
    std::vector<Card> group = cardsOf("3 4 5");
    // For an argument n the allowed values are 0 to n-1, so n and -1 are the nearest wrong ones on
    // either side.
    EXPECT_DEATH(shuffleDeck(group, [](int n) { return n; }), "outside");
    EXPECT_DEATH(shuffleDeck(group, [](int) { return -1; }), "outside");
}
