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

// What a share of those playouts won means at the table: the chance that a
// strategy wins as the landlord against farmers of its own strength, fitted
// on deals it played (a logistic model of the playouts' share and of the
// easy players' count of the hand). The playouts' farmers are weaker than
// those at the table, so the share alone runs above the real chance, and
// the count tells what the playouts miss.
struct BidCalibration {
    double bias = 0;
    double perShareLogit = 1;  // times the log-odds of the share
    double perCountPoint = 0;  // times the count's points

    double chance(double playoutShare, int countPoints) const;
};

// How a searching strategy bids: the deals it plays out for the estimate,
// what their share means, and the chance (so calibrated) each bid 1, 2, 3
// asks for. The chances were chosen for the points they win, on the deals
// the calibrations were fitted on: a strategy alone, bidding so, against two
// of itself bidding by the easy players' count.
struct BidModel {
    static constexpr int defaultPlayouts = 400;

    int playouts = defaultPlayouts;
    BidCalibration calibration{};
    std::array<double, 3> chances{0.44, 0.50, 0.54};
};
