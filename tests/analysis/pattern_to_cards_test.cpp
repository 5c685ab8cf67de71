/*
 * Checks how a pattern's slots become cards: the kind decides whether there are any, empty slots
 * are passed over, and the cards come out by strength, not in slot order. Patterns are put
 * together by hand, so the conversion is tested without classifying.
 */
#include <gtest/gtest.h>

#include "analysis/pattern_to_cards.h"
#include "support/notation.h"

namespace {

// Kind and ranks are set independently and need not agree, which allows a None with filled slots
// or a Single with none.
CardPattern withSlots(PatternType type, const std::vector<int>& ranks) {
    CardPattern pattern;
    pattern.type = type;
    for (const int r : ranks) {
        pattern.addRank(r);
    }
    return pattern;
}

}  // namespace

TEST(PatternToCards, BuildsTheSlotsStrongestFirst) {
    struct Case {
        CardPattern pattern;
        std::string cards;
    };
    // A None gives no cards even with two 5s in its slots. The joker in the fifth slot comes out
    // ahead of the four 9s.
    const std::vector<Case> cases = {
        {withSlots(PatternType::None, {5, 5}), ""},
        {withSlots(PatternType::Rocket, {16, 17}), "JOKER joker"},
        {withSlots(PatternType::FourWithTwo, {9, 9, 9, 9, 16, 3}), "joker 9 9 9 9 3"},
        {withSlots(PatternType::Single, {}), ""},
        {withSlots(PatternType::Straight, {10, 11, 12, 13, 14}), "A K Q J 10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textOf(patternToCards(c.pattern)), c.cards);
    }
}

TEST(PatternToCards, SkipsEmptySlotsBetweenFilledOnes) {
    // Slots 5, 6, 5, sixteen 7s, then 6 into the last slot: the second 6 does
    // not fit, so the first 6 is taken back and slot 1 stays empty.
    CardPattern pattern = withSlots(PatternType::Invalid, {5, 6, 5});
    for (int i = 0; i < 16; ++i) {
        pattern.addRank(7);
    }
    EXPECT_FALSE(pattern.addRanks(6, 2));
    ASSERT_EQ(pattern.rankAt(1), 0);
    EXPECT_EQ(textOf(patternToCards(pattern)), "7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 6 5 5");
}

TEST(PatternToCards, EachCallReturnsItsOwnGroup) {
    const std::vector<Card> first = patternToCards(withSlots(PatternType::Pair, {8, 8}));
    const std::vector<Card> second = patternToCards(withSlots(PatternType::Single, {3}));
    // Read only after the second call, so a result buffer shared between calls would show here.
    EXPECT_EQ(textOf(first), "8 8");
    EXPECT_EQ(textOf(second), "3");
}
