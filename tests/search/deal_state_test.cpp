#include "search/deal_state.h"

#include <gtest/gtest.h>

#include "analysis/classify_pattern.h"
#include "support/positions.h"

namespace {

PackedPlay playOf(const std::string& text) { return packedClassify(packedCards(text)); }

}  // namespace

TEST(DealState, FollowsTurnsTheTableAndTheEnd) {
    DealState deal({packedCards("3 3 9"), packedCards("4 4 K"), packedCards("5 5 6 7 8")});
    EXPECT_EQ(deal.toMove(), landlordSeat);
    EXPECT_TRUE(deal.leading());
    EXPECT_TRUE(deal.holds(packedCards("3 3")));
    EXPECT_FALSE(deal.holds(packedCards("3 3 3")));
    EXPECT_FALSE(deal.holds(packedCards("4")));

    deal.apply(playOf("3 3"));
    EXPECT_EQ(deal.toMove(), 1);
    EXPECT_FALSE(deal.leading());
    EXPECT_EQ(deal.lastSeat(), 0);
    EXPECT_EQ(deal.onTable().type, PatternType::Pair);
    // Following a pair of 3: the pairs that beat it, then the pass.
    const std::vector<PackedPlay> moves = deal.legalMoves();
    ASSERT_EQ(moves.size(), 2U);
    EXPECT_EQ(moves[0].cards, packedCards("4 4"));
    EXPECT_EQ(moves[1].type, PatternType::None);

    deal.apply(PackedPlay{});  // seat 1 passes
    deal.apply(playOf("5 5"));
    deal.apply(PackedPlay{});  // seat 0 passes
    deal.apply(PackedPlay{});  // seat 1 passes
    EXPECT_TRUE(deal.leading()) << "both others passed: seat 2 leads again";
    EXPECT_EQ(deal.turnsOf(0), 2);
    EXPECT_EQ(deal.turnsOf(2), 1);
    EXPECT_EQ(deal.winner(), -1);

    // What seat 1 may know: its hand, the counts, the cards it cannot see
    // (those of the other hands: the rest of the deck has been played).
    const SeatView view = deal.view(1);
    EXPECT_EQ(view.hand, countsOf(cardsOf("4 4 K")));
    EXPECT_EQ(view.held, (std::array<int, seatCount>{1, 3, 3}));
    EXPECT_EQ(view.unseen, countsOf(cardsOf("9 6 7 8")));
    EXPECT_EQ(view.lastSeat, 2);
    EXPECT_EQ(view.lastPlay, countsOf(cardsOf("5 5")));
    EXPECT_EQ(view.turn, 2);

    deal.apply(playOf("6 7 8"));  // no combination, but held: the table reads it so
    EXPECT_EQ(deal.onTable().type, PatternType::Invalid);
    deal.apply(playOf("9"));
    EXPECT_EQ(deal.winner(), 0);
}

TEST(DealState, AGreedyPlayoutEndsWithTheSeatThatEmptiesItsHand) {
    const std::array<PackedCounts, seatCount> hands{packedCards("3 4 5 6 7 9 9"), packedCards("K"),
                                                    packedCards("8 8 10")};
    // Seat 1 leads its only card and wins at once.
    EXPECT_EQ(greedyPlayout(DealState(hands, 1)), 1);
    // Seat 0 leads the straight, nobody beats it, then its pair goes out.
    EXPECT_EQ(greedyPlayout(DealState(hands, 0)), 0);
}
