#pragma once

#include <string_view>
#include <vector>

#include "cards/card.h"

// Doubling, after the bidding, once the landlord has taken the three extra
// cards: each farmer in turn may double the stake of the deal, and when one
// did, the landlord may redouble; each call doubles the stake.
enum class Call { Pass, Double, Redouble };
inline constexpr int callCount = static_cast<int>(Call::Redouble) + 1;

// The calls a deal may hold: one for each farmer, and the landlord's.
inline constexpr int mostCalls = seatCount;

// "pass", "double" or "redouble", as the records write a call.
std::string_view callWord(Call call);
// The call a word names, or -1.
int callOfWord(std::string_view word);

// Whether a typed word makes the call: its word, or the word's first letter
// ("double" or "d", "redouble" or "r").
bool isCallWord(std::string_view word, Call call);

// The call a seat makes when it answers yes: a farmer doubles, the landlord redoubles.
inline Call callOfSeat(int seat) { return seat == landlordSeat ? Call::Redouble : Call::Double; }

// The plain rule of the greedy players, by the hand strength they bid by
// (handStrength): a farmer doubles with 8 points or more in its 17 cards;
// the landlord redoubles only with 20 or more in its 20, for a strong hand
// by that count wins little more often than another once a farmer has
// doubled (deals 20001 to 30000, greedy players all: the farmers won 57 %
// of the deals a farmer doubled at 8; the landlord 41 % of those it
// redoubled at 14, 46 % at 16).
inline constexpr int farmerDoubleStrength = 8;
inline constexpr int landlordRedoubleStrength = 20;
bool greedyDoubles(const std::vector<Card>& hand, int seat);

// The searching players' rule, by their chance of winning with the seats
// known (sideChance): a farmer doubles at 65 % or more, the landlord
// redoubles at 55 % (deals 20001 to 22000, search against search: the
// doubling farmers won 60 % of those deals, the redoubling landlords 62 %;
// at 55 % the farmers won 51 %).
inline constexpr double farmerDoubleChance = 0.65;
inline constexpr double landlordRedoubleChance = 0.55;
inline constexpr int doublingPlayouts = 400;
inline bool doublesAt(double chance, int seat) {
    return chance >= (seat == landlordSeat ? landlordRedoubleChance : farmerDoubleChance);
}
