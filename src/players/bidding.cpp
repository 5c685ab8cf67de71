/*
 * Converts bids to and from their words and picks a bid from the strength of a hand. The hand is
 * reduced to points, the points to the highest bid they reach, and that is then fitted to the bids
 * already made.
 */
#include "players/bidding.h"

#include <algorithm>

int BidsSoFar::highest() const {
    // Starting from passBid makes it the answer when nobody has bid.
    int best = passBid;
    for (int k = 0; k < count; ++k) {
        best = std::max(best, bids[static_cast<std::size_t>(k)]);
    }
    return best;
}

namespace {

// The index is the bid itself, so the order must hold.
constexpr std::array<std::string_view, highestBid + 1> bidWords{"pass", "1", "2", "3"};

}  // namespace

std::string_view bidWord(int bid) { return bidWords[static_cast<std::size_t>(std::clamp(bid, passBid, highestBid))]; }

// Needs an exact match; any other word gives -1.
int bidOfWord(std::string_view word) {
    const auto found = std::find(bidWords.begin(), bidWords.end(), word);
    return found == bidWords.end() ? -1 : static_cast<int>(found - bidWords.begin());
}

int handStrength(const std::vector<Card>& hand) {
    std::array<int, rankSlots> counts{};
    for (const Card& card : hand) {
        const int rank = rankOf(card.face);
        if (rank >= 0) {
            ++counts[static_cast<std::size_t>(rank)];
        }
    }
    constexpr int aceRank = 14;
    constexpr int twoRank = highestPlainRank;
    // Both jokers make 4 + 3 + 2 = 9 points; four twos make 8 + 4 = 12.
    int points = 4 * counts[highJokerRank] + 3 * counts[lowJokerRank] + 2 * counts[twoRank] + counts[aceRank];
    if (counts[highJokerRank] > 0 && counts[lowJokerRank] > 0) {
        points += 2;
    }
    for (int rank = lowestRank; rank <= highestPlainRank; ++rank) {
        if (counts[static_cast<std::size_t>(rank)] == copiesOfPlainFace) {
            points += 4;
        }
    }
    return points;
}

int greedyBid(const std::vector<Card>& hand, const BidsSoFar& bids) {
    constexpr std::array<int, highestBid> pointsFor{6, 8, 10};  // for 1, 2, 3
    return bidWithin(highestBidReached(handStrength(hand), pointsFor), bids);
}
