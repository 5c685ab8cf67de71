#include "search/information_set_tree.h"

#include <gtest/gtest.h>

#include <random>

#include "search/endgame.h"
#include "support/positions.h"

namespace {

// Whether every hand of `now` is part of the same seat's hand in `start`.
bool handsOnlyShrank(const DealState& start, const DealState& now) {
    for (int seat = 0; seat < seatCount; ++seat) {
        for (int rank = lowestRank; rank <= highestRank; ++rank) {
            if (packed::countOf(now.hand(seat), rank) > packed::countOf(start.hand(seat), rank)) {
                return false;
            }
        }
    }
    return true;
}

// Walks the tree from `start`, its first play `first`, plays the rest out
// greedily and counts the outcome; returns the winner.
int walkOnce(InformationSetTree& tree, const DealState& start, const PackedPlay& first,
             const std::array<std::int16_t, seatCount>* profiles = nullptr) {
    DealState deal = start;
    tree.descend(deal, first, profiles);
    const int winner = deal.winner() >= 0 ? deal.winner() : greedyPlayout(deal);
    tree.record(winner);
    return winner;
}

}  // namespace

TEST(InformationSetTree, TheOthersFindTheAnswerThatBeatsAPlayTheGreedyAnswersLetThrough) {
    // The landlord leads its 3. Played out greedily the farmers beat each
    // other's cards and the landlord goes out; with every hand in view the
    // farmers win. The tree, walked in this one deal, must find their answer.
    const DealState start({packedCards("3 6 8"), packedCards("3 4 5 10"), packedCards("4 7 10")});
    const PackedPlay lead = packedClassify(packedCards("3"));
    DealState greedy = start;
    greedy.apply(lead);
    ASSERT_EQ(greedyPlayout(greedy), landlordSeat);
    EndgameSearch exact;
    ASSERT_EQ(exact.landlordWins(greedy, 100000), 0);

    InformationSetTree tree(landlordSeat, 3000);
    int landlordWinsLate = 0;
    for (int walk = 0; walk < 3000; ++walk) {
        const int winner = walkOnce(tree, start, lead);
        landlordWinsLate += walk >= 2800 && winner == landlordSeat ? 1 : 0;
    }
    EXPECT_LT(landlordWinsLate, 20) << "of the last 200 walks";

    // Farmers given the greedy profile play its answers in the tree, whatever
    // did better: only the landlord's own trials lose it the deal now.
    InformationSetTree told(landlordSeat, 3000);
    const std::array<std::int16_t, seatCount> greedyFarmers{-1, 0, 0};
    int toldLandlordWinsLate = 0;
    for (int walk = 0; walk < 3000; ++walk) {
        const int winner = walkOnce(told, start, lead, &greedyFarmers);
        toldLandlordWinsLate += walk >= 2800 && winner == landlordSeat ? 1 : 0;
    }
    EXPECT_GT(toldLandlordWinsLate, 180) << "of the last 200 walks";
}

TEST(InformationSetTree, AFullTreeStillWalksOnlyHeldCardsToTheEnd) {
    std::mt19937 engine(11);
    std::vector<int> deck;
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        for (int n = 0; n < (rank >= lowJokerRank ? 1 : 4); ++n) {
            deck.push_back(rank);
        }
    }
    std::shuffle(deck.begin(), deck.end(), engine);
    std::array<PackedCounts, seatCount> hands{};
    for (std::size_t i = 0; i < deck.size(); ++i) {
        hands[i < landlordHandSize ? 0 : i < landlordHandSize + farmerHandSize ? 1 : 2] += packed::one(deck[i]);
    }
    const DealState start(hands);
    std::vector<PackedPlay> firsts = start.legalMoves();
    firsts.resize(std::min<std::size_t>(firsts.size(), 8));
    // More walks than the tree has room for nodes: the last ones end at its edge.
    constexpr int walks = InformationSetTree::mostNodes + 5000;
    InformationSetTree tree(landlordSeat, walks);
    for (int walk = 0; walk < walks; ++walk) {
        DealState deal = start;
        tree.descend(deal, firsts[static_cast<std::size_t>(walk) % firsts.size()]);
        ASSERT_TRUE(handsOnlyShrank(start, deal)) << "walk " << walk;
        const int winner = deal.winner() >= 0 ? deal.winner() : greedyPlayout(deal);
        ASSERT_GE(winner, 0) << "walk " << walk;
        tree.record(winner);
    }
}
