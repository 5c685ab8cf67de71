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

// What a share of those playouts won means at the table: the share of deals
// a strategy was measured to win as the landlord, against farmers of its own
// strength, at the playout shares 0, 1/10, ..., 1, and on the line through
// the two nearest between them. The playouts' own farmers are weaker than
// those at the table, so the share they give runs above the real chance.
inline constexpr int calibrationPoints = 11;
struct BidCalibration {
    std::array<double, calibrationPoints> measured{0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1};

    double chance(double playoutShare) const;
};

// How a searching strategy bids: the deals it plays out for the estimate,
// what their share means, and the chance (so calibrated) each bid 1, 2, 3
// asks for.
struct BidModel {
    static constexpr int defaultPlayouts = 400;

    int playouts = defaultPlayouts;
    BidCalibration calibration{};
    std::array<double, 3> chances{0.15, 0.25, 0.35};
};
