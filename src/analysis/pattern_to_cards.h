#pragma once

#include <vector>

#include "analysis/card_pattern.h"
#include "cards/card.h"

// The cards of a pattern's filled slots, strongest first; none for a None
// pattern. Builds them in one working group kept for the whole run and
// returns a copy of it, so it is not reentrant (nor safe on two threads).
std::vector<Card> patternToCards(CardPattern pattern);
