#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cards/card.h"

// A multiset of ranks in one machine word: the count of rank r (0 to 4) in the
// four bits from 4 * (r - lowestRank). Playing cards is a subtraction, and
// the ranks that hold at least one, two or three cards, or exactly four, are
// each a mask of one bit per rank (the lowest bit of its four), so "the
// lowest rank above r that holds a pair" is a mask and a bit scan.
using PackedCounts = std::uint64_t;

namespace packed {

inline constexpr int bitsPerRank = 4;
inline constexpr int rankCount = highestRank - lowestRank + 1;
// The lowest bit of every rank's four.
inline constexpr PackedCounts everyRank = 0x0111111111111111ULL;
static_assert(rankCount * bitsPerRank <= 64 && (everyRank >> (bitsPerRank * rankCount)) == 0 &&
                  (everyRank >> (bitsPerRank * (rankCount - 1))) == 1,
              "one bit per rank, fifteen ranks");

constexpr int shiftOf(int rank) { return bitsPerRank * (rank - lowestRank); }

// One card of the rank.
constexpr PackedCounts one(int rank) { return PackedCounts{1} << static_cast<unsigned>(shiftOf(rank)); }

constexpr int countOf(PackedCounts counts, int rank) {
    return static_cast<int>((counts >> static_cast<unsigned>(shiftOf(rank))) & 0xFU);
}

// The ranks from `low` to `high`, as a mask.
constexpr PackedCounts ranksFromTo(int low, int high) {
    return low > high ? 0
                      : (everyRank >> static_cast<unsigned>(shiftOf(highestRank) - shiftOf(high))) & ~(one(low) - 1);
}

// The ranks above `rank` (every rank when it is below them all).
constexpr PackedCounts ranksAbove(int rank) {
    return rank < lowestRank ? everyRank : everyRank & ~((one(rank) << static_cast<unsigned>(bitsPerRank)) - 1);
}

inline constexpr PackedCounts plainRanks = ranksFromTo(lowestRank, highestPlainRank);
// The two jokers: the rocket.
inline constexpr PackedCounts jokers = one(lowJokerRank) | one(highJokerRank);
// The 54 cards.
inline constexpr PackedCounts fullDeck = plainRanks * static_cast<unsigned>(copiesOfPlainFace) + jokers;
// The ranks that sequences are made of: "3" to "A".
inline constexpr PackedCounts sequenceRanks = ranksFromTo(lowestRank, highestPlainRank - 1);

// The masks of the ranks holding at least one, two or three cards, exactly
// one, three or four.
constexpr PackedCounts atLeastOne(PackedCounts c) { return (c | (c >> 1U) | (c >> 2U)) & everyRank; }
constexpr PackedCounts atLeastTwo(PackedCounts c) { return ((c >> 1U) | (c >> 2U)) & everyRank; }
constexpr PackedCounts atLeastThree(PackedCounts c) { return ((c & (c >> 1U)) | (c >> 2U)) & everyRank; }
constexpr PackedCounts exactlyOne(PackedCounts c) { return c & ~((c >> 1U) | (c >> 2U)) & everyRank; }
constexpr PackedCounts exactlyTwo(PackedCounts c) { return (c >> 1U) & ~c & ~(c >> 2U) & everyRank; }
constexpr PackedCounts exactlyThree(PackedCounts c) { return c & (c >> 1U) & everyRank; }
constexpr PackedCounts exactlyFour(PackedCounts c) { return (c >> 2U) & everyRank; }

// The lowest rank of the mask, or -1 for none.
constexpr int lowestOf(PackedCounts mask) { return mask == 0 ? -1 : lowestRank + __builtin_ctzll(mask) / bitsPerRank; }

// The ranks of the mask at which a run of `length` ranks of the mask begins.
constexpr PackedCounts runStarts(PackedCounts mask, int length) {
    // Runs of `covered` ranks, doubled while that stays within the length,
    // then the last stretch: a few steps for any length.
    PackedCounts starts = mask;
    int covered = 1;
    while (2 * covered <= length) {
        starts &= starts >> static_cast<unsigned>(bitsPerRank * covered);
        covered *= 2;
    }
    if (covered < length) {
        starts &= starts >> static_cast<unsigned>(bitsPerRank * (length - covered));
    }
    return starts;
}

// The length of the run of the mask's ranks that begins at `rank`.
constexpr int runFrom(PackedCounts mask, int rank) {
    const PackedCounts missing = ~(mask >> static_cast<unsigned>(shiftOf(rank))) & everyRank;
    return missing == 0 ? rankCount : __builtin_ctzll(missing) / bitsPerRank;
}

// The longest run of the mask's ranks.
constexpr int longestRunOf(PackedCounts mask) {
    int length = 0;
    for (PackedCounts starts = mask; starts != 0; starts &= mask >> static_cast<unsigned>(bitsPerRank * length)) {
        ++length;
    }
    return length;
}

// `times` cards of each of `length` ranks from `rank` up.
constexpr PackedCounts sequence(int rank, int length, int times) {
    return ranksFromTo(rank, rank + length - 1) * static_cast<unsigned>(times);
}

// The number of cards.
constexpr int total(PackedCounts c) {
    const PackedCounts pairs = (c & 0x0F0F0F0F0F0F0F0FULL) + ((c >> 4U) & 0x0F0F0F0F0F0F0F0FULL);
    return static_cast<int>((pairs * 0x0101010101010101ULL) >> 56U);
}

// The cards of the hand's bombs and of its rocket.
constexpr PackedCounts bombCards(PackedCounts hand) {
    const PackedCounts rocket = (atLeastOne(hand) & jokers) == jokers ? jokers : 0;
    return (exactlyFour(hand) & plainRanks) * 4U + rocket;
}

// The counts with their ranks in the other order, "3" in the highest four
// bits: comparing these compares groups by their counts read from "3" up.
constexpr PackedCounts lowestRankFirst(PackedCounts c) {
    const PackedCounts swapped = ((c & 0x0F0F0F0F0F0F0F0FULL) << 4U) | ((c >> 4U) & 0x0F0F0F0F0F0F0F0FULL);
    return __builtin_bswap64(swapped) >> static_cast<unsigned>(bitsPerRank);
}

// Whether the counts hold the cards: subtracting rank by rank borrows from
// a rank's top bit, never used by a count, only where they hold fewer.
constexpr bool containsCards(PackedCounts counts, PackedCounts cards) {
    constexpr PackedCounts noBorrow = everyRank * 8U;
    return (((counts | noBorrow) - cards) & noBorrow) == noBorrow;
}

// The lowest `count` cards of the counts.
constexpr PackedCounts lowestCards(PackedCounts counts, int count) {
    PackedCounts taken = 0;
    for (int rank = lowestRank; rank <= highestRank && count > 0; ++rank) {
        const int take = countOf(counts, rank) < count ? countOf(counts, rank) : count;
        taken += one(rank) * static_cast<unsigned>(take);
        count -= take;
    }
    return taken;
}

// The counts of a rank table's slots, packed, and back.
inline PackedCounts packedOf(const std::array<int, rankSlots>& counts) {
    PackedCounts packedCounts = 0;
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        packedCounts += one(rank) * static_cast<unsigned>(counts[static_cast<std::size_t>(rank)]);
    }
    return packedCounts;
}

inline std::array<int, rankSlots> slotCountsOf(PackedCounts counts) {
    std::array<int, rankSlots> slots{};
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        slots[static_cast<std::size_t>(rank)] = countOf(counts, rank);
    }
    return slots;
}

}  // namespace packed
