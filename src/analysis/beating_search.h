#pragma once

#include "analysis/card_pattern.h"
#include "analysis/rank_table.h"

// Searches the counted hand for the lowest combination of the target's kind
// that beats it; failing that, the lowest bomb, then the rocket, else None.
// Reads only the target's type, mainRank and length. Lowers the counts of
// the cards it takes, so a caller searching one hand twice gives each search
// its own copy of the table.
//
// The main part is the lowest rank that qualifies. The extra cards (kickers)
// are then taken from what the main part leaves, lowest ranks first:
//   K1  TripleWithOne: one card of a rank that holds exactly one or three
//       cards (so another triple may be split), never a joker, never a card
//       of a pair or a four.
//   K2  TripleWithPair: two cards of the lowest rank that holds at least two,
//       a triple's included.
//   K3  FourWithTwo: the two lowest cards, both possibly of one rank, jokers
//       included.
//   K4  FourWithTwoPairs: the two lowest pairs, both possibly of one rank.
//   K5  AirplaneWithOnes: one card per triple, the lowest, jokers excluded; a
//       fourth card of an airplane rank qualifies.
//   K6  AirplaneWithPairs: one pair per triple, the lowest, jokers excluded;
//       a fourth card of an airplane rank cannot pair.
// When the kickers cannot be found, the fallback sees the counts as the
// failed attempt left them.
CardPattern findBeatingPattern(RankTable& table, CardPattern target);

// The same search on a table that analyseRanks has analysed and whose counts
// have not changed since: the analysis is not repeated, and the answer is the
// same as findBeatingPattern's.
CardPattern findBeatingPatternAnalysed(RankTable& table, CardPattern target);
