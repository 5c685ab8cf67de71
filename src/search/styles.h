#pragma once

#include <array>
#include <cstdint>

#include "search/deal_state.h"

// Ways of playing besides the greedy strategy, each a choice from what the
// seat to move may know: its hand, the table and who made it, and how many
// cards each seat holds. Cheap enough to play whole deals out with.
enum class Style {
    Greedy,    // the computer players' greedy strategy
    Partner,   // the greedy strategy that lets its partner's plays stand and
               // bombs only when the table's owner is close to going out
    Cautious,  // keeps its bombs and the rocket whole, and plays them only
               // when a player of the other side is about to go out
};

inline constexpr int styleCount = static_cast<int>(Style::Cautious) + 1;

// Cards in a hand close to its end, against which a bomb is worth it, and
// in one about to go out, which any card that beats is played against.
inline constexpr int closeToTheEnd = 4;
inline constexpr int aboutToGoOut = 2;

// The style's play for the seat to move.
PackedPlay styleMove(Style style, const DealState& deal);
// Every style's play, by style, the greedy choice worked out once.
std::array<PackedPlay, styleCount> everyStyleMove(const DealState& deal);

// Whether the two seats play on the same side.
constexpr bool sameSide(int seat, int other) { return (seat == landlordSeat) == (other == landlordSeat); }

// The cards held by the seat of the other side that holds fewest, seen from
// the seat to move.
int fewestOfTheOtherSide(const DealState& deal);

// Plays the deal out, each seat in its own style; returns the seat that
// empties its hand first, or -1 when none does within the guard on turns.
int stylePlayout(DealState deal, const std::array<Style, seatCount>& styles);
