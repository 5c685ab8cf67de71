#pragma once

#include <array>
#include <vector>

#include "cards/card.h"

// Counts of one rank, with flags and run lengths derived by analyseRanks.
struct RankInfo {
    int count = 0;
    bool hasPair = false;
    bool hasTriple = false;
    bool hasFour = false;
    int singleRun = 0;  // run of ranks holding >= 1 card starting here; 0 when shorter than 5
    int pairRun = 0;    // run of ranks holding >= 2 cards starting here; 0 when shorter than 3
    int tripleRun = 0;  // run of ranks holding >= 3 cards starting here; 0 when shorter than 2
};

// One entry per rank slot, indexed by rank; entries 3..17 are the faces, entry 0
// holds the total after analyseRanks, entries 1 and 2 stay empty.
using RankTable = std::array<RankInfo, rankSlots>;

// Resets every entry and counts the group by rank. A card whose text is no
// face is skipped.
void countCards(RankTable& table, const std::vector<Card>& group);

// Derives the flags, the runs of ranks 3..13 and the total in entry 0 from
// the counts. Repeated calls give the same result.
void analyseRanks(RankTable& table);
