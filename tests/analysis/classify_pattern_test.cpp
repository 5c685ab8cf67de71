/*
 * Runs one shared table of written groups through classification and compares kind, main rank,
 * length and slot order. The first test takes each group as written, and the second repeats it
 * with the cards in two other orders, so a new row is covered by both. The last test looks at the
 * rank table instead, because classifyPattern works on the caller's counts and leaves some of them
 * changed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/classify_pattern.h"
#include "support/notation.h"

namespace {

using T = PatternType;

// For a run, length is the number of consecutive ranks, not of cards: 3 3 4 4 5 5 has length 3,
// and four triples in a row have length 4. Kinds without a run have -1. The main rank is that of
// the lowest card of the run, or of the triple or four that carries the extras.
struct Case {
    std::string group;
    PatternType type;
    int mainRank;
    int length;
    std::string slots;  // the recognised combination's ranks, in slot order
};

// Slots hold the main cards first and the extras after them from the lowest up, so 3 5 5 5 becomes
// 5 5 5 3. Dropping a triple, traced on 3 3 3 3 4 4 4 5 5 5 6 6 6 9 9: four triples from 3 leave 3
// 9 9, too few for four extras; three triples from 4 leave 3 3 3 3 9 9, which are three pairs.
const std::vector<Case> cases = {
    {"", T::None, -1, -1, ""},
    {"joker JOKER", T::Rocket, -1, -1, "joker JOKER"},
    {"joker", T::Single, 16, -1, "joker"},
    {"joker 5", T::Invalid, 0, 0, ""},
    {"5 5", T::Pair, 5, -1, "5 5"},
    {"5 6", T::Invalid, 0, 0, ""},
    {"5 5 5", T::Triple, 5, -1, "5 5 5"},
    {"5 5 6", T::Invalid, 0, 0, ""},
    {"2 2 2 2", T::Bomb, 15, -1, "2 2 2 2"},
    {"3 5 5 5", T::TripleWithOne, 5, -1, "5 5 5 3"},
    {"5 5 5 JOKER", T::TripleWithOne, 5, -1, "5 5 5 JOKER"},
    {"3 4 5 5", T::Invalid, 0, 0, ""},
    {"3 3 5 5", T::Invalid, 0, 0, ""},
    {"3 3 5 5 5", T::TripleWithPair, 5, -1, "5 5 5 3 3"},
    {"3 3 3 5 5", T::TripleWithPair, 3, -1, "3 3 3 5 5"},
    {"5 5 5 8 9", T::Invalid, 0, 0, ""},
    {"5 5 5 5 9", T::Invalid, 0, 0, ""},
    {"3 4 4 4 4", T::Invalid, 0, 0, ""},
    {"10 J Q K A", T::Straight, 10, 5, "10 J Q K A"},
    {"3 4 5 6 7 8 9 10 J Q K A", T::Straight, 3, 12, "3 4 5 6 7 8 9 10 J Q K A"},
    {"J Q K A 2", T::Invalid, 0, 0, ""},
    {"3 4 5 6 7 9", T::Invalid, 0, 0, ""},
    // The straight rule pre-empts: a lowest card that starts five singles
    // makes the group a straight or nothing.
    {"3 4 5 6 6 6 7 7 7 8 8 8", T::Invalid, 0, 0, ""},
    {"3 3 4 5 6 7", T::Invalid, 0, 0, ""},
    {"3 3 4 4 5 5", T::PairStraight, 3, 3, "3 3 4 4 5 5"},
    {"3 3 4 4 5 5 6 6", T::PairStraight, 3, 4, "3 3 4 4 5 5 6 6"},
    {"K K A A 2 2", T::Invalid, 0, 0, ""},
    {"3 3 4 4 5 5 7 7", T::Invalid, 0, 0, ""},
    {"K K K A A A", T::Airplane, 13, 2, "K K K A A A"},
    {"A A A 2 2 2", T::Invalid, 0, 0, ""},
    {"3 3 3 4 4 4 5 5 5 6 6 6", T::Airplane, 3, 4, "3 3 3 4 4 4 5 5 5 6 6 6"},
    {"9 9 9 9 3 4", T::FourWithTwo, 9, -1, "9 9 9 9 3 4"},
    {"9 9 9 9 3 3", T::FourWithTwo, 9, -1, "9 9 9 9 3 3"},
    {"9 9 9 9 joker JOKER", T::FourWithTwo, 9, -1, "9 9 9 9 joker JOKER"},
    {"3 3 3 3 4 4", T::FourWithTwo, 3, -1, "3 3 3 3 4 4"},
    {"5 5 5 5 3 3 9 9", T::FourWithTwoPairs, 5, -1, "5 5 5 5 3 3 9 9"},
    {"3 3 3 3 5 5 5 5", T::Invalid, 0, 0, ""},
    {"5 5 5 5 3 3 9 J", T::Invalid, 0, 0, ""},
    // Four plus four of consecutive ranks is taken as an airplane first.
    {"3 3 3 3 4 4 4 4", T::AirplaneWithOnes, 3, 2, "3 3 3 4 4 4 3 4"},
    {"3 3 3 4 4 4 5 5 5 6 7 8", T::AirplaneWithOnes, 3, 3, "3 3 3 4 4 4 5 5 5 6 7 8"},
    {"8 8 8 9 9 9 joker JOKER", T::AirplaneWithOnes, 8, 2, "8 8 8 9 9 9 joker JOKER"},
    {"8 8 8 9 9 9 3 3", T::AirplaneWithOnes, 8, 2, "8 8 8 9 9 9 3 3"},
    {"6 6 6 7 7 7 8 8 8 3 4 5", T::Invalid, 0, 0, ""},
    // A triple never serves as extra cards.
    {"3 3 3 4 4 4 5 5 5 7 7 7", T::Invalid, 0, 0, ""},
    {"3 3 3 4 4 4 7 7 8 8", T::AirplaneWithPairs, 3, 2, "3 3 3 4 4 4 7 7 8 8"},
    {"3 3 3 4 4 4 7 7 7 7", T::AirplaneWithPairs, 3, 2, "3 3 3 4 4 4 7 7 7 7"},
    {"3 3 3 3 4 4 4 7 7 7", T::Invalid, 0, 0, ""},
    {"3 3 3 4 4 4 5 5 5 7 7 7 7 9 9", T::AirplaneWithPairs, 3, 3, "3 3 3 4 4 4 5 5 5 7 7 7 7 9 9"},
    {"3 3 3 4 4 4 5 5 5 7 7 9 9 9 9", T::AirplaneWithPairs, 3, 3, "3 3 3 4 4 4 5 5 5 7 7 9 9 9 9"},
    {"3 3 3 4 4 4 5 5 5 7", T::Invalid, 0, 0, ""},
    // Airplanes that drop their lowest triple until one fits.
    {"3 3 3 3 4 4 4 5 5 5 6 6 6 9 9", T::AirplaneWithPairs, 4, 3, "4 4 4 5 5 5 6 6 6 3 3 3 3 9 9"},
    {"3 3 3 3 4 4 4 5 5 5 6 6 6 7 7 7 9 9 9 9", T::AirplaneWithPairs, 4, 4, "4 4 4 5 5 5 6 6 6 7 7 7 3 3 3 3 9 9 9 9"},
    {"3 3 3 4 4 4 5 5 5 6 6 6 8 8 9 9 10 10 J J", T::AirplaneWithPairs, 3, 4,
     "3 3 3 4 4 4 5 5 5 6 6 6 8 8 9 9 10 10 J J"},
    {"3 3 3 4 4 4 5 5 5 6 6 6 7 7 7 8", T::Invalid, 0, 0, ""},
};

}  // namespace

TEST(ClassifyPattern, RecognisesEveryKindInItsDecisionOrder) {
    for (const Case& c : cases) {
        const CardPattern pattern = patternOf(cardsOf(c.group));
        EXPECT_EQ(pattern.type, c.type) << "[" << c.group << "]";
        // An invalid group is judged by its kind alone, so the zeros and empty slots in those rows
        // are placeholders that are not compared.
        if (c.type == T::Invalid) {
            continue;
        }
        EXPECT_EQ(pattern.mainRank, c.mainRank) << "[" << c.group << "]";
        EXPECT_EQ(pattern.length, c.length) << "[" << c.group << "]";
        EXPECT_EQ(slotText(pattern), c.slots) << "[" << c.group << "]";
    }
}

TEST(ClassifyPattern, TheOrderOfTheCardsDoesNotMatter) {
    for (const Case& c : cases) {
        std::vector<Card> group = cardsOf(c.group);
        const CardPattern sorted = patternOf(group);
        std::reverse(group.begin(), group.end());
        const CardPattern reversed = patternOf(group);
        if (!group.empty()) {
            // The group is already reversed here, so this gives a third order that is neither
            // rising nor falling for longer groups: 3 4 5 6 7 was turned into 7 6 5 4 3 and now
            // becomes 5 4 3 7 6.
            std::rotate(group.begin(), group.begin() + static_cast<long>(group.size() / 2), group.end());
        }
        const CardPattern rotated = patternOf(group);
        for (const CardPattern& other : {reversed, rotated}) {
            EXPECT_EQ(other.type, sorted.type) << "[" << c.group << "]";
            // As above, only the kind counts for an invalid group; otherwise even the slots must
            // agree, so the order of the input may not show in the result.
            if (sorted.type != T::Invalid) {
                EXPECT_EQ(other.mainRank, sorted.mainRank) << "[" << c.group << "]";
                EXPECT_EQ(other.length, sorted.length) << "[" << c.group << "]";
                EXPECT_EQ(other.slots(), sorted.slots()) << "[" << c.group << "]";
            }
        }
    }
}

TEST(ClassifyPattern, AirplaneWithExtraCardsLeavesItsTriplesTakenOut) {
    RankTable table = tableOf("3 3 3 4 4 4 5 5 5 6 7 8");
    // The counts below mean something only if this kind was found, hence ASSERT. A caller that
    // still needs the full counts has to copy the table before classifying.
    ASSERT_EQ(classifyPattern(table).type, T::AirplaneWithOnes);
    EXPECT_EQ(table[3].count, 0);
    EXPECT_EQ(table[4].count, 0);
    EXPECT_EQ(table[5].count, 0);
    // Extras are read but not taken out: the 6 is still counted although it fills a slot.
    EXPECT_EQ(table[6].count, 1);

    // A try that falls short puts the counts back before the next one.
    table = tableOf("3 3 3 3 4 4 4 5 5 5 6 6 6 7 7 7 9 9 9 9");
    ASSERT_EQ(classifyPattern(table).type, T::AirplaneWithPairs);
    // The try from 3 takes out five triples, and the five cards left, 3 9 9 9 9, are not accepted
    // as extras. Its three 3s go back, making four again, before the try from 4 succeeds with 3 3
    // 3 3 9 9 9 9 as four pairs and keeps its own triples out.
    EXPECT_EQ(table[3].count, 4);
    EXPECT_EQ(table[4].count, 0);
}
