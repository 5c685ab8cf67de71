#pragma once

#include <array>
#include <cstdint>

#include "search/packed_counts.h"

// The chance that a seat holding `dealt`, its 17 cards, wins the deal as the
// landlord: the 37 cards it cannot see are dealt at random, the landlord's
// three extra cards and the two farmers' hands together, and each deal is
// played out from the landlord's lead, each seat in a style drawn for the
// playout when `mixedStyles`, else greedily. The same seed gives the same
// chance; nothing is allocated.
double landlordChance(PackedCounts dealt, int playouts, std::uint64_t seed, bool mixedStyles);

// What a searching player weighs of its 17 cards when it bids: the log-odds
// of the share of its bid playouts won, and what those playouts miss, their
// farmers being weaker than those at the table: the high cards one by one,
// the bombs, the sets, and the planner's count of the plays the hand needs.
enum class BidSign { ShareOdds, HighJokers, LowJokers, Twos, Aces, Kings, Bombs, Triples, Pairs, Plays };
inline constexpr int bidSignCount = static_cast<int>(BidSign::Plays) + 1;
using BidSigns = std::array<double, bidSignCount>;

BidSigns bidSignsOf(PackedCounts dealt, double playoutShare);

// What the signs mean at the table: the chance that a strategy wins as the
// landlord against farmers of its own strength, a logistic model fitted on
// deals it played. Without a fit, the share itself.
struct BidCalibration {
    double bias = 0;
    std::array<double, bidSignCount> weights{1};  // times each sign, in the order of BidSign

    double chance(const BidSigns& signs) const;
};

// How a searching strategy bids: the deals it plays out for the estimate,
// what its signs mean, and the chance at which it takes the landlord's seat.
// It bids 3 there and passes below: the bid multiplies what the deal is
// worth, won or lost, and leaves the chance of winning it as it is, so a
// seat worth taking is worth the most at the highest bid, which also keeps
// it from being outbid. The chance to take the seat at was chosen for the
// points it wins on the deals the calibration was fitted on: the strategy
// alone, bidding so, against two of itself bidding by the easy players'
// count.
struct BidModel {
    static constexpr int defaultPlayouts = 400;

    int playouts = defaultPlayouts;
    BidCalibration calibration{};
    double takesAt = 0.5;
};
