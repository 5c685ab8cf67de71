#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "search/deal_state.h"

// An exact search of a deal's last cards with every hand in view: both
// sides play perfectly, the farmers as one. Positions it has settled are kept
// by a hash of the whole position and reused, for a decision meets the same
// positions again from other candidates and other sampled deals.
class EndgameSearch {
public:
    static constexpr int defaultTableBits = 14;
    explicit EndgameSearch(int tableBits = defaultTableBits);

    // 1 when the landlord wins from the position, 0 when the farmers do, -1
    // when telling would take more than `nodes` positions not yet settled.
    // Extra cards are tried only as the lightest of each kind, deciding rank
    // and length, as the strong search's candidates are.
    int landlordWins(const DealState& deal, int nodes);

private:
    struct Entry {
        std::array<PackedCounts, seatCount> hands{};
        std::uint32_t table = 0;        // who is to move, and what it must beat from whom
        std::int8_t landlordWins = -1;  // -1 while empty
    };

    // The plays tried from a hand against a table's shape, kept: the same
    // hands and tables come back from position to position far more often
    // than whole positions do.
    struct TriedPlays {
        static constexpr std::size_t most = 40;
        PackedCounts hand = ~PackedCounts{0};
        std::uint32_t table = 0;
        std::uint32_t count = 0;
        std::array<PackedPlay, most> plays{};
    };
    static constexpr unsigned triedBits = 10;

    int solve(const DealState& deal, std::size_t depth);
    Entry& slotOf(const DealState& deal);
    std::size_t tried(const DealState& deal, std::size_t depth);

    // Room made beforehand: the plays tried from a position of the last
    // cards are a few dozen.
    static constexpr std::size_t mostTriedPlays = 64;

    std::vector<Entry> entries;
    std::vector<TriedPlays> triedLists;
    // The plays tried at each depth, kept so that a search allocates nothing
    // once it has been as deep before.
    std::vector<std::vector<PackedPlay>> movesAt;
    std::vector<PackedPlay> generated;
    int nodesLeft = 0;
};
