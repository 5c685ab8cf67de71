#pragma once

#include "analysis/card_pattern.h"
#include "analysis/rank_table.h"

// The computer's greedy choice for a hand that analyseRanks has analysed.
// Leading, the most elaborate combination the hand holds, longest first, that
// is neither a bomb nor the rocket (failing all, the lowest bomb, else the
// rocket); following, the lowest combination that beats the one on the table,
// else the lowest bomb, else the rocket. None is a pass. The hand is not
// changed.
CardPattern greedyChoice(const RankTable& hand, bool leading, const CardPattern& onTable);
