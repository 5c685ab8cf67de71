/*
 * Checks the pattern value itself: how its twenty slots fill, give back and clear, and when one
 * pattern beats another. The slot tests build patterns rank by rank through filledWith; the
 * beating test classifies written groups with patternOf, so a change in classifying can fail it
 * too. The last test expects misuse to stop a debug build.
 */
#include <gtest/gtest.h>

#include "analysis/classify_pattern.h"
#include "support/notation.h"

namespace {

// What addRank returns is ignored here, so ranks past the twentieth would be dropped without
// notice.
CardPattern filledWith(const std::vector<int>& ranks) {
    CardPattern pattern;
    for (const int r : ranks) {
        pattern.addRank(r);
    }
    return pattern;
}

}  // namespace

TEST(CardPattern, DefaultIsAnEmptyNone) {
    const CardPattern pattern;
    EXPECT_EQ(pattern.type, PatternType::None);
    EXPECT_EQ(pattern.mainRank, -1);
    EXPECT_EQ(pattern.length, -1);
    for (const int slot : pattern.slots()) {
        EXPECT_EQ(slot, 0);
    }
}

TEST(CardPattern, AddRankFailsWhenFull) {
    CardPattern pattern = filledWith(std::vector<int>(20, 9));
    const auto before = pattern.slots();
    EXPECT_FALSE(pattern.addRank(3));
    EXPECT_EQ(pattern.slots(), before);
}

TEST(CardPattern, AddRanksTakesBackWhatDoesNotFit) {
    // Slots 0..17 filled, the only 7 in slot 4; slots 18 and 19 are empty.
    std::vector<int> ranks(18, 8);
    ranks[4] = 7;
    CardPattern pattern = filledWith(ranks);
    // Two of the three 7s fit, in slots 18 and 19, before the third fails. Taking back then clears
    // the first two 7s from the front, slots 4 and 18, not the slots just filled. One 7 remains as
    // before, but it has moved from slot 4 to slot 19.
    EXPECT_FALSE(pattern.addRanks(7, 3));
    int sevens = 0;
    for (int i = 0; i < 20; ++i) {
        sevens += pattern.rankAt(i) == 7;
    }
    EXPECT_EQ(sevens, 1);
    EXPECT_EQ(pattern.rankAt(4), 0);
    EXPECT_EQ(pattern.rankAt(18), 0);
    EXPECT_EQ(pattern.rankAt(19), 7);

    CardPattern full = filledWith(std::vector<int>(20, 5));
    // No 5 could be placed, so none may be taken back: the twenty already there stay.
    EXPECT_FALSE(full.addRanks(5, 2));
    EXPECT_EQ(full.slots(), filledWith(std::vector<int>(20, 5)).slots());

    CardPattern roomy = filledWith({3});
    EXPECT_TRUE(roomy.addRanks(4, 3));
    EXPECT_EQ(slotText(roomy), "3 4 4 4");
}

TEST(CardPattern, ClearRanksKeepsTheKind) {
    CardPattern straight = patternOf("3 4 5 6 7");
    straight.clearRanks();
    EXPECT_EQ(slotText(straight), "");
    EXPECT_EQ(straight.type, PatternType::Straight);
    EXPECT_EQ(straight.mainRank, 3);
    EXPECT_EQ(straight.length, 5);
}

TEST(CardPattern, BeatsAppliesItsRulesInOrder) {
    struct Case {
        std::string a;
        std::string b;
        bool beats;
    };
    // Any combination beats an empty one, and an equal one never wins. A bomb beats other kinds
    // whatever their rank, but four cards with two extras are no bomb: A A A A 3 4 loses to 5 5 5
    // 5. Straights, pair straights and plain airplanes must match in length, while the airplanes
    // with single cards here, of three and two triples, are decided by main rank, 5 over 4.
    const std::vector<Case> cases = {
        {"", "", false},
        {"", "3", false},
        {"3", "", true},
        {"joker JOKER", "", true},
        {"joker JOKER", "2 2 2 2", true},
        {"2 2 2 2", "joker JOKER", false},
        {"joker JOKER", "joker JOKER", false},
        {"5 5 5 5", "10 J Q K A", true},
        {"5 5 5 5", "3 3 4 4 5 5", true},
        {"9 9 9 9", "5 5 5 5", true},
        {"5 5 5 5", "9 9 9 9", false},
        {"5 5 5 5", "5 5 5 5", false},
        {"A A A A 3 4", "5 5 5 5", false},
        {"6 7 8 9 10", "3 4 5 6 7 8", false},
        {"4 5 6 7 8 9", "3 4 5 6 7 8", true},
        {"4 4 5 5 6 6", "3 3 4 4 5 5 6 6", false},
        {"5 5 5 6 6 6", "3 3 3 4 4 4 5 5 5", false},
        {"5 5 5 6 6 6 7 7 7 9 J K", "4 4 4 5 5 5 9 J", true},
        {"7 7", "7 7", false},
        {"8 8", "7 7", true},
        {"JOKER", "joker", true},
        {"joker", "2", true},
        {"2", "joker", false},
        {"K K K", "7 7", false},
        {"3 3 3", "A A", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(patternOf(c.a).beats(patternOf(c.b)), c.beats) << "[" << c.a << "] over [" << c.b << "]";
    }
}

TEST(CardPattern, FactoriesAndNamesOfTheKinds) {
    const CardPattern bomb = CardPattern::bomb(9);
    EXPECT_EQ(bomb.type, PatternType::Bomb);
    EXPECT_EQ(bomb.mainRank, 9);
    EXPECT_EQ(bomb.length, -1);
    EXPECT_EQ(slotText(bomb), "9 9 9 9");
    const CardPattern rocket = CardPattern::rocket();
    EXPECT_EQ(rocket.type, PatternType::Rocket);
    EXPECT_EQ(slotText(rocket), "joker JOKER");
    EXPECT_TRUE(rocket.beats(bomb));
    EXPECT_FALSE(bomb.beats(rocket));

    EXPECT_EQ(patternTypeCount, 16);
    EXPECT_EQ(patternTypeName(PatternType::None), "None");
    EXPECT_EQ(patternTypeName(PatternType::AirplaneWithOnes), "AirplaneWithOnes");
    EXPECT_EQ(patternTypeName(PatternType::Invalid), "Invalid");
    // Kinds are numbered from 0, so the count itself is the first value that is no kind.
    EXPECT_EQ(patternTypeName(static_cast<PatternType>(patternTypeCount)), "?");
}

TEST(CardPatternDeathTest, ASlotOutsideThePatternIsAProgrammingError) {
    // EXPECT_DEBUG_DEATH looks for the death and its message only in debug builds; with NDEBUG
    // defined it merely runs the statement.
    const CardPattern pattern;
    EXPECT_DEBUG_DEATH(static_cast<void>(pattern.rankAt(CardPattern::slotCount)), "slot");
    EXPECT_DEBUG_DEATH(static_cast<void>(faceOfRank(belowEveryRank)), "rank");
}
