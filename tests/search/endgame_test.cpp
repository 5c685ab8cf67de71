/*
 * Checks the exact endgame solver in three ways: positions whose winner is worked out by hand,
 * random small deals compared with an exhaustive search, and a run cut short by its node budget.
 * The solver answers 1 when the landlord wins, 0 when the farmers do and -1 when the budget runs
 * out. The exhaustive search tries every legal play by plain recursion over copies of the deal, so
 * it can confirm the solver's narrower choice of plays.
 */
#include "search/endgame.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>

#include "support/positions.h"

namespace {

// Whether the landlord wins with perfect play, found by trying every legal
// play, extra cards and all, each position once.
class ReferenceSearch {
public:
    // Both farmers count as one side: either one going out makes the result false. The recursion
    // ends because a play uses up cards and two passes in a row hand the lead back.
    bool landlordWins(const DealState& deal) {
        if (deal.winner() >= 0) {
            return deal.winner() == landlordSeat;
        }
        // A leader may play anything, so -1 and 0 stand in for the last seat and table, and
        // positions differing only there share an entry. When following, the last seat also tells
        // how many passes came before.
        const auto key =
            std::make_tuple(deal.hand(0), deal.hand(1), deal.hand(2), deal.toMove(),
                            deal.leading() ? -1 : deal.lastSeat(), deal.leading() ? 0 : deal.onTable().cards);
        const auto known = settled.find(key);
        if (known != settled.end()) {
            return known->second;
        }
        const bool landlordMoves = deal.toMove() == landlordSeat;
        // Starts as a loss for the side to move: false for the landlord, true for a farmer. One
        // play that leads to the mover's own win flips it and ends the loop.
        bool value = !landlordMoves;
        for (const PackedPlay& play : deal.legalMoves()) {
            DealState next = deal;
            next.apply(play);
            if (landlordWins(next) == landlordMoves) {
                value = landlordMoves;
                break;
            }
        }
        settled[key] = value;
        return value;
    }

private:
    std::map<std::tuple<PackedCounts, PackedCounts, PackedCounts, int, int, PackedCounts>, bool> settled;
};

}  // namespace

TEST(EndgameSearch, SettlesPositionsMadeByHand) {
    struct Case {
        const char* why;
        DealState deal;
        int landlordWins;
    };
    const std::vector<Case> cases{
        {"the landlord goes out at once", position("9 9", "A", "2"), 1},
        {"a single 2 stops the landlord's singles, and the farmer goes out", position("3 4", "2 5", "6"), 0},
        {"the landlord leads the pair no farmer beats, then goes out", position("3 8 8", "2 4", "A 5"), 1},
        {"the farmer leads the 2 nobody beats, then goes out", position("K", "2 3", "A", 1), 0},
        {"the four as a bomb leaves the 3 to the farmers' singles; three 8s with the 3, then the last 8, win",
         position("3 8 8 8 8", "4", "5"), 1},
        {"nobody beats the farmer's 2, and its last card goes out", position("A A", "5", "3", 0, 2, "2"), 0},
        {"only the rocket over the bomb keeps the farmers from going out",
         position("JOKER joker 2", "4", "5 5 5 5 6", 0, 2, "5 5 5 5"), 1},
    };
    // A new search for each case keeps positions settled earlier from answering for it.
    for (const Case& c : cases) {
        EndgameSearch search;
        EXPECT_EQ(search.landlordWins(c.deal, 100000), c.landlordWins) << c.why;
    }
}

TEST(EndgameSearch, AgreesWithTryingEveryPlayOnRandomEndgames) {
    // Random positions of up to 15 cards, rich in pairs and triples so that
    // extra cards and sequences come into play; the search tries only the
    // lightest extras, which must not change who wins.
    std::mt19937 engine(2024);
    for (int n = 0; n < 400; ++n) {
        std::vector<int> cards;
        for (int rank = lowestRank; rank <= highestRank; ++rank) {
            const int copies = rank >= lowJokerRank ? 1 : 4;
            for (int k = 0; k < copies; ++k) {
                cards.push_back(rank);
            }
        }
        std::shuffle(cards.begin(), cards.end(), engine);
        // A narrow band of ranks makes the groups.
        const int low = lowestRank + static_cast<int>(engine() % 8U);
        std::vector<int> near;
        for (const int rank : cards) {
            if (rank >= low && rank < low + 6) {
                near.push_back(rank);
            }
        }
        std::array<PackedCounts, seatCount> hands{};
        // Runs on across the seats, so no card is dealt twice.
        std::size_t next = 0;
        for (int seat = 0; seat < seatCount; ++seat) {
            const int size = 1 + static_cast<int>(engine() % 5U);
            for (int k = 0; k < size && next < near.size(); ++k) {
                hands[static_cast<std::size_t>(seat)] += packed::one(near[next++]);
            }
        }
        const int toMove = static_cast<int>(engine() % 3U);
        const DealState deal(hands, toMove);
        EndgameSearch search;
        ReferenceSearch reference;
        const int outcome = search.landlordWins(deal, 1000000);
        // Without this stop, a -1 would pass for a farmers' win in the comparison below.
        ASSERT_GE(outcome, 0);
        EXPECT_EQ(outcome == 1, reference.landlordWins(deal))
            << "hands " << textOf(cardsOfCounts(packed::slotCountsOf(hands[0]))) << " / "
            << textOf(cardsOfCounts(packed::slotCountsOf(hands[1]))) << " / "
            << textOf(cardsOfCounts(packed::slotCountsOf(hands[2]))) << ", seat " << toMove << " leads";
    }
}

TEST(EndgameSearch, GivesUpPastItsNodesAndKeepsWhatItSettled) {
    const DealState deal = position("3 3 4 4 5 5 6 6 9 9 J", "7 7 8 8 10 10 Q", "K K A A 2 J Q");
    EndgameSearch search;
    EXPECT_EQ(search.landlordWins(deal, 3), -1);
    const int outcome = search.landlordWins(deal, 1000000);
    // Has to be a real verdict, or the zero-budget check could match -1 with -1.
    ASSERT_GE(outcome, 0);
    // Settled once, the position is told again without a node to spare.
    EXPECT_EQ(search.landlordWins(deal, 0), outcome);
    // A search that was never cut short must agree, which shows that the abandoned attempt left no
    // false result behind.
    EXPECT_EQ(EndgameSearch().landlordWins(deal, 1000000), outcome);
}
