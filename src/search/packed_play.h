#pragma once

#include <array>
#include <cstdint>

#include "analysis/card_pattern.h"
#include "search/packed_counts.h"

// A play on packed counts: the kind, its deciding rank and length as a
// CardPattern has them, and the cards it takes. A pass is of kind None.
// Sixteen bytes, so that it travels in two registers.
struct PackedPlay {
    PatternType type = PatternType::None;
    std::int8_t mainRank = -1;
    std::int8_t length = -1;
    PackedCounts cards = 0;
};
static_assert(sizeof(PackedPlay) == 16, "a play fits in two registers");

// A play's kind, deciding rank and length in one word (fourteen bits): all
// that tells which plays beat it.
constexpr std::uint32_t shapeOf(const PackedPlay& play) {
    return static_cast<std::uint32_t>(play.type) | static_cast<std::uint32_t>(play.mainRank + 1) << 4U |
           static_cast<std::uint32_t>(play.length + 1) << 9U;
}

// The greedy choice of the computer players, on packed counts: exactly what
// greedyChoice answers for the same hand, table and lead, kickers included,
// with none of its tables.
PackedPlay packedGreedyChoice(PackedCounts hand, bool leading, PatternType onTable, int onTableRank, int onTableLength);

// What the rules check makes of a group of these counts: the kind, deciding
// rank and length that classifyPattern gives it (its slots aside).
PackedPlay packedClassify(PackedCounts cards);

// What the others read on the table after a play that packedGreedyChoice
// made: packedClassify of its cards, without classifying again the kinds
// whose cards can make nothing else.
PackedPlay packedTableReading(const PackedPlay& play);
