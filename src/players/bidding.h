#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card.h"

// Bidding for the landlord's seat: each seat bids once, in turn, 1, 2 or 3,
// higher than the highest bid so far, or passes; a 3 ends the bidding.
inline constexpr int passBid = 0;
inline constexpr int lowestBid = 1;
inline constexpr int highestBid = 3;
// How often the cards are dealt when everyone passes: on the last dealing
// the seat that bid first becomes the landlord at the lowest bid.
inline constexpr int dealingsBeforeForcedBid = 3;

// The bids of one dealing, in the order they were made.
struct BidsSoFar {
    std::array<int, seatCount> bids{};
    int count = 0;

    int highest() const;
    // Whether a seat may bid `bid` now: a pass always, else a bid above the highest.
    bool allows(int bid) const { return bid == passBid || (bid > highest() && bid <= highestBid); }
    void add(int bid) { bids[static_cast<std::size_t>(count++)] = bid; }
    bool over() const { return count == seatCount || highest() == highestBid; }
};

// "1", "2", "3" or "pass", as the protocol and the records write a bid.
std::string_view bidWord(int bid);
// The bid a word names, or -1.
int bidOfWord(std::string_view word);

// The plain rule of hand strength the greedy players bid by: the high joker
// counts 4, the low joker 3, each 2 counts 2, each ace 1 and each four of a
// kind 4 more (the jokers together, the rocket, 2 more); a hand of 10
// points or more bids 3, of 8 or more 2, of 6 or more 1.
int handStrength(const std::vector<Card>& hand);
int greedyBid(const std::vector<Card>& hand, const BidsSoFar& bids);

// The highest bid whose threshold (for 1, 2, 3) the measure reaches, or passBid.
template <typename Measure>
int highestBidReached(Measure measure, const std::array<Measure, highestBid>& needed) {
    int reached = passBid;
    for (int bid = lowestBid; bid <= highestBid; ++bid) {
        if (measure >= needed[static_cast<std::size_t>(bid - lowestBid)]) {
            reached = bid;
        }
    }
    return reached;
}

// The bid a seat makes from its own measure of a hand, the bid it would
// make on a table with no bids yet: the highest bid it allows, else a pass.
inline int bidWithin(int wanted, const BidsSoFar& bids) { return wanted > bids.highest() ? wanted : passBid; }
