#pragma once

#include <array>
#include <vector>

#include "analysis/card_pattern.h"
#include "analysis/rank_table.h"
#include "cards/card.h"

// How many cards of each rank a group holds: a hand or a play by ranks alone.
using RankCounts = std::array<int, rankSlots>;

RankCounts countsOf(const std::vector<Card>& group);
// The cards of the counts, strongest first.
std::vector<Card> cardsOf(const RankCounts& counts);
int cardCount(const RankCounts& counts);
// The cards that a found pattern's slots name, by rank.
RankCounts countsOfSlots(const CardPattern& pattern);
// A rank table holding these counts, not yet analysed.
RankTable tableOfCounts(const RankCounts& counts);
// What the rules check makes of a group of these counts.
CardPattern classifyCounts(const RankCounts& counts);

// A play: the cards it takes and what the rules check makes of them (None
// for the pass).
struct Move {
    RankCounts cards{};
    CardPattern pattern;
};

// Every play that the rules check would accept from a hand of these counts,
// once for each distinct multiset of ranks, kickers included: leading, every
// combination; following, every one that beats `onTable`, and the pass
// (last).
std::vector<Move> legalMoves(const RankCounts& hand, bool leading, const CardPattern& onTable);
