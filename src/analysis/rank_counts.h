#pragma once

#include <array>
#include <vector>

#include "analysis/card_pattern.h"
#include "analysis/rank_table.h"
#include "cards/card.h"

// How many cards of each rank a group holds: a hand or a play by ranks alone,
// indexed by rank as a rank table is.
using RankCounts = std::array<int, rankSlots>;

RankCounts countsOf(const std::vector<Card>& group);
// The cards of the counts, strongest first.
std::vector<Card> cardsOfCounts(const RankCounts& counts);
int cardCount(const RankCounts& counts);
// The cards that a found pattern's slots name, by rank.
RankCounts countsOfSlots(const CardPattern& pattern);
// A rank table holding these counts, not yet analysed.
RankTable tableOfCounts(const RankCounts& counts);
// What the rules check makes of a group of these counts.
CardPattern classifyCounts(const RankCounts& counts);
