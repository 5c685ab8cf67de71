#pragma once

#include <cstdint>

#include "search/packed_counts.h"

// The chance that a seat holding `dealt`, its 17 cards, wins the deal as the
// landlord: the 37 cards it cannot see are dealt at random, the landlord's
// three extra cards and the two farmers' hands together, and each deal is
// played out from the landlord's lead, each seat in a style drawn for the
// playout when `mixedStyles`, else greedily. The same seed gives the same
// chance; nothing is allocated.
double landlordChance(PackedCounts dealt, int playouts, std::uint64_t seed, bool mixedStyles);
