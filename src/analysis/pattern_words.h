#pragma once

#include <string>
#include <vector>

#include "analysis/card_pattern.h"
#include "cards/card.h"

// A kind of combination in words ("pair", "airplane"), and the extra cards it
// carries (" with two pairs"), as the notes and the records name them.
const char* kindWord(PatternType type);
const char* kickerWords(PatternType type);

// A combination named in words: "pair of 9", "straight from 8 to Q", "rocket".
std::string describePattern(const CardPattern& pattern);

// The play on the table as the rules judge what may beat it, in words: a
// group they read as no combination (four plus four, which only a computer
// may play) is named by its cards, with what can beat it.
std::string describeTable(const std::vector<Card>& onTable);
