#include <gtest/gtest.h>

#include "analysis/beating_search.h"
#include "analysis/classify_pattern.h"
#include "support/notation.h"

namespace {

using T = PatternType;

struct Case {
    std::string hand;
    std::string target;  // the combination on the table
    PatternType type;
    int mainRank;
    int length;
    std::string slots;
};

}  // namespace

TEST(FindBeatingPattern, AnswersEachKindWithTheLowestThatBeatsIt) {
    const std::vector<Case> cases = {
        // Singles come only from ranks held once: pairs are never split.
        {"3 10 10 J", "9", T::Single, 11, -1, "J"},
        {"5 5 K K 7 7 7 7", "4", T::Bomb, 7, -1, "7 7 7 7"},
        {"8 8 8 3 4", "5 5", T::Pair, 8, -1, "8 8"},
        {"2 joker JOKER", "A A", T::Rocket, 16, -1, "joker JOKER"},
        {"4 4 4 8 8 8 9", "5 5 5", T::Triple, 8, -1, "8 8 8"},
        {"5 5 5 5 3", "9 9 9", T::Bomb, 5, -1, "5 5 5 5"},
        {"4 5 6 7 8 9 10", "3 4 5 6 7", T::Straight, 4, 5, "4 5 6 7 8"},
        {"3 4 5 6 7 8 9 10 J Q K A", "10 J Q K A", T::None, -1, -1, ""},
        {"3 4 5 6 7 8 9 10 J Q K A 5 5 5", "10 J Q K A", T::Bomb, 5, -1, "5 5 5 5"},
        {"6 6 7 7 8 8 9 9", "3 3 4 4 5 5", T::PairStraight, 6, 3, "6 6 7 7 8 8"},
        {"8 8 8 9 9 9 10 10 10", "3 3 3 4 4 4", T::Airplane, 8, 2, "8 8 8 9 9 9"},
        // The kicker rules K1 to K6 are those written in beating_search.h.
        // K1: one card, never a joker, a pair or a four; another triple may be split.
        {"7 7 7 7 3 3", "5 5 5 3", T::TripleWithOne, 7, -1, "7 7 7 7"},
        {"7 7 7 9 9 9", "5 5 5 3", T::TripleWithOne, 7, -1, "7 7 7 9"},
        {"7 7 7 4 4 joker", "5 5 5 3", T::None, -1, -1, ""},
        // K2: the lowest rank with two cards left, a triple included.
        {"8 8 8 5 5 5 9", "3 3 3 4 4", T::TripleWithPair, 5, -1, "5 5 5 8 8"},
        // K3 and K4: the lowest cards, both possibly of one rank, jokers included.
        {"9 9 9 9 joker JOKER", "5 5 5 5 3 4", T::FourWithTwo, 9, -1, "9 9 9 9 joker JOKER"},
        {"9 9 9 9 4 4 K", "5 5 5 5 3 4", T::FourWithTwo, 9, -1, "9 9 9 9 4 4"},
        {"9 9 9 9 6 6 6 6", "5 5 5 5 3 3 4 4", T::FourWithTwoPairs, 6, -1, "6 6 6 6 9 9 9 9"},
        // K5 and K6: no jokers; a fourth card of an airplane rank qualifies.
        {"5 5 5 6 6 6 6 2", "3 3 3 4 4 4 8 9", T::AirplaneWithOnes, 5, 2, "5 5 5 6 6 6 6 2"},
        {"5 5 5 6 6 6 9 9 9 9", "3 3 3 4 4 4 7 7 8 8", T::AirplaneWithPairs, 5, 2, "5 5 5 6 6 6 9 9 9 9"},
        {"5 5 5 6 6 6 joker JOKER", "3 3 3 4 4 4 7 8", T::Rocket, 16, -1, "joker JOKER"},
        // The fallback sees the counts that the failed attempt took.
        {"9 9 9 9", "5 5 5 5 3 4", T::None, -1, -1, ""},
        {"7 7 7 7", "3 3 3 4 4", T::None, -1, -1, ""},
        {"7 7 7 7 joker JOKER 3", "3 3 3 4 4", T::Rocket, 16, -1, "joker JOKER"},
        // Bombs answer a bomb only when higher; then the rocket; the rocket nothing.
        {"7 7 7 7 Q Q Q Q", "9 9 9 9", T::Bomb, 12, -1, "Q Q Q Q"},
        {"7 7 7 7 joker JOKER", "9 9 9 9", T::Rocket, 16, -1, "joker JOKER"},
        {"7 7 7 7", "9 9 9 9", T::None, -1, -1, ""},
        {"2 2 2 2 joker JOKER", "joker JOKER", T::None, -1, -1, ""},
        // A target that is no combination goes to the fallback at once.
        {"3 3 3 3 joker JOKER", "3 4", T::Bomb, 3, -1, "3 3 3 3"},
        {"3 3 3 3 joker JOKER", "", T::Bomb, 3, -1, "3 3 3 3"},
    };
    for (const Case& c : cases) {
        RankTable table = tableOf(c.hand);
        const CardPattern found = findBeatingPattern(table, patternOf(c.target));
        const std::string what = "hand [" + c.hand + "] against [" + c.target + "]";
        EXPECT_EQ(found.type, c.type) << what;
        EXPECT_EQ(found.mainRank, c.mainRank) << what;
        EXPECT_EQ(found.length, c.length) << what;
        EXPECT_EQ(slotText(found), c.slots) << what;
    }
}

TEST(FindBeatingPattern, EmptyHandFindsNothingForAnyTarget) {
    for (const std::string target :
         {"", "3", "3 3", "3 3 3", "3 3 3 4", "3 3 3 4 4", "3 4 5 6 7", "3 3 4 4 5 5", "3 3 3 3 4 5", "3 3 3 3 4 4 5 5",
          "3 3 3 4 4 4", "3 3 3 4 4 4 5 6", "3 3 3 4 4 4 5 5 6 6", "3 3 3 3", "joker JOKER", "3 4"}) {
        RankTable table{};
        EXPECT_EQ(findBeatingPattern(table, patternOf(target)).type, T::None) << target;
    }
}

TEST(FindBeatingPattern, LeadingTargetIsBeatenByEveryRankAndUsesExactlyItsLength) {
    CardPattern target;
    target.mainRank = 2;
    target.type = T::Straight;
    target.length = 6;
    RankTable table = tableOf("3 4 5 6 7 8 9 10");
    const CardPattern found = findBeatingPattern(table, target);
    EXPECT_EQ(found.type, T::Straight);
    EXPECT_EQ(found.length, 6);
    EXPECT_EQ(slotText(found), "3 4 5 6 7 8");
}
