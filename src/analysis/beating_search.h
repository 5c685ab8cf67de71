#pragma once

#include "analysis/card_pattern.h"
#include "analysis/rank_table.h"

// Searches the counted hand for the lowest combination of the target's kind
// that beats it; failing that, the lowest bomb, then the rocket, else None.
// Reads only the target's type, mainRank and length. Lowers the counts of
// the cards it takes, so a caller searching one hand twice gives each search
// its own copy of the table.
CardPattern findBeatingPattern(RankTable& table, CardPattern target);

// The same search on a table that analyseRanks has analysed and whose counts
// have not changed since: the analysis is not repeated, and the answer is the
// same as findBeatingPattern's.
CardPattern findBeatingPatternAnalysed(RankTable& table, CardPattern target);
