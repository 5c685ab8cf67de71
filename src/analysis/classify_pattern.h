#pragma once

#include <vector>

#include "analysis/card_pattern.h"
#include "analysis/rank_table.h"
#include "cards/card.h"

// Recognises the combination that the counted group forms: None for no
// cards, Invalid for a group that is no combination. Runs analyseRanks on
// the table first; while it tries an airplane with extra cards it lowers the
// airplane's counts and leaves them lowered when that try decides the result.
CardPattern classifyPattern(RankTable& table);

// The combination that a card group forms, counted in a table of its own.
CardPattern classifyCards(const std::vector<Card>& group);
