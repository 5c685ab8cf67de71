/*
 * Checks which cards bombCards picks out of a hand, then plays random deals to the end with every
 * style and with the planner. In each deal one strategy moves for all three seats, and each move
 * is checked against the state before it is applied.
 */
#include "search/styles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "search/planner.h"
#include "support/positions.h"

// A joker without the other is no rocket and a triple is no bomb, so "4 4 4 5 5 JOKER" gives 0.
TEST(Styles, BombCardsAreTheCardsOfTheBombsAndTheRocket) {
    EXPECT_EQ(packed::bombCards(packedCards("3 3 3 3 5 9 9 9 9 K joker JOKER")),
              packedCards("3 3 3 3 9 9 9 9 joker JOKER"));
    EXPECT_EQ(packed::bombCards(packedCards("2 2 2 2 A A A joker")), packedCards("2 2 2 2"));
    EXPECT_EQ(packed::bombCards(packedCards("4 4 4 5 5 JOKER")), 0U);
}

TEST(Styles, EveryStyleAndThePlannerPlayOnlyHeldCardsAndEndTheDeal) {
    std::mt19937 engine(99);
    PlannerRoom room;
    // The styles by number, and after them the planner.
    const int planner = styleCount;
    for (int n = 0; n < 300; ++n) {
        const std::array<PackedCounts, seatCount> hands = randomDeal(engine);
        // The bound is inclusive because the planner takes the number just past the last style.
        // Each strategy starts from the same hands.
        for (int style = 0; style <= planner; ++style) {
            DealState deal(hands);
            // The turn limit keeps a strategy that never finishes from hanging the test; the
            // winner check after the loop then reports it.
            for (int turn = 0; turn < mostPlayoutTurns && deal.winner() < 0; ++turn) {
                const PackedPlay move =
                    style == planner ? plannerMove(deal, room) : styleMove(static_cast<Style>(style), deal);
                if (move.type == PatternType::None) {
                    ASSERT_FALSE(deal.leading()) << "style " << style << " passed on a lead";
                } else {
                    // What the rules make of the play is the table's business:
                    // the greedy strategy may play a group they read as none.
                    ASSERT_TRUE(deal.holds(move.cards)) << "style " << style << " plays cards it does not hold";
                }
                if (style == planner) {
                    // Only the planner is held to the legal moves, compared by cards alone. The
                    // list must be taken before the move is applied.
                    const std::vector<PackedPlay> legal = deal.legalMoves();
                    ASSERT_TRUE(std::any_of(legal.begin(), legal.end(), [&move](const PackedPlay& p) {
                        return p.cards == move.cards;
                    })) << "the planner made a play the rules refuse";
                }
                deal.apply(move);
            }
            EXPECT_GE(deal.winner(), 0) << "style " << style << " never ended deal " << n;
        }
    }
}
