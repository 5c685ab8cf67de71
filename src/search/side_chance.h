#pragma once

#include <cstdint>

#include "search/packed_counts.h"

// The chance that a seat's side wins a deal whose seats are known, before
// the first play: the seat's own hand, and the landlord's three extra cards,
// which every seat has seen. The cards it cannot see are dealt at random to
// the other seats (the landlord's hand holds the extra cards and 17 others)
// and each deal is played out from the landlord's lead, each seat in a
// style drawn for the playout when `mixedStyles`, else greedily. The same
// seed gives the same chance; nothing is allocated.
double sideChance(PackedCounts own, int seat, PackedCounts extra, int playouts, std::uint64_t seed, bool mixedStyles);
