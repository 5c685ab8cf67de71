/*
 * Compares the chance sideChance gives a strong and a weak hand at each of the three seats, with
 * `mixed` off and on. Repeating a call with the same arguments must give the same number, and
 * hands the deck cannot supply must give 0.
 */
#include "search/side_chance.h"

#include <gtest/gtest.h>

#include "analysis/rank_counts.h"
#include "support/notation.h"

namespace {

PackedCounts packedCards(const char* faces) { return packed::packedOf(countsOf(cardsOf(faces))); }

}  // namespace

TEST(SideChance, AStrongHandWinsFarMoreOftenThanAWeakOneAndTheSameSeedGivesTheSameChance) {
    // The landlord's hands already contain these three cards, while a farmer's 17 must leave them
    // free in the deck.
    const PackedCounts extra = packedCards("3 4 5");
    const struct {
        int seat;
        const char* strong;  // the landlord's 20 cards, the extra three among them; a farmer's 17
        const char* weak;
    } cases[] = {
        {landlordSeat, "JOKER joker 2 2 2 2 A A A A K K K K Q Q Q 5 4 3", "3 3 4 4 5 6 6 7 8 8 9 10 10 J Q K 5 4 3 9"},
        {1, "JOKER joker 2 2 2 2 A A A A K K K K Q Q Q", "3 3 4 6 6 7 7 8 8 9 9 10 10 J Q K 6"},
        {2, "JOKER joker 2 2 2 2 A A A A K K K K Q Q Q", "3 3 4 6 6 7 7 8 8 9 9 10 10 J Q K 6"},
    };
    for (const auto& c : cases) {
        for (const bool mixed : {false, true}) {
            const double strong = sideChance(packedCards(c.strong), c.seat, extra, 400, 7, mixed);
            const double weak = sideChance(packedCards(c.weak), c.seat, extra, 400, 7, mixed);
            EXPECT_GE(strong, 0.85) << c.seat;
            EXPECT_GE(strong - weak, 0.3) << c.seat;
            // Exact equality of doubles is meant: a repeated call may not differ even by rounding.
            EXPECT_EQ(sideChance(packedCards(c.weak), c.seat, extra, 400, 7, mixed), weak) << c.seat;
        }
    }
    // No hand of the deck: too few cards for the seat, or a fifth 3 with the extra cards.
    EXPECT_EQ(sideChance(packedCards("3 4 5"), landlordSeat, extra, 400, 7, false), 0);
    // Seventeen cards is the right size for a farmer, so only the 3s, four held and one in
    // `extra`, rule this hand out.
    EXPECT_EQ(sideChance(packedCards("3 3 3 3 4 6 6 7 7 8 8 9 9 10 10 J Q"), 1, extra, 400, 7, false), 0);
}
