#pragma once

#include <string_view>
#include <vector>

#include "cards/card.h"
#include "search/deal_state.h"

// What the rules check says of a proposed play.
enum class PlayVerdict {
    Accepted,
    NotHeld,       // the hand lacks some of the cards
    WrongType,     // the cards are no combination
    NotBigEnough,  // they do not beat the play on the table
    MustPlay,      // a pass while leading
};

inline constexpr int playVerdictCount = static_cast<int>(PlayVerdict::MustPlay) + 1;

// The reason line the rules check writes for a verdict; empty when it writes none.
std::string_view verdictReason(PlayVerdict verdict);

// A proposed play as the rules check judged it: the verdict, and the play as
// the table reads it, its cards included (of kind None for a pass, Invalid
// for cards that make no combination). Unless the verdict is NotHeld, the
// play is what applying the cards to the deal takes.
struct Judgement {
    PlayVerdict verdict = PlayVerdict::NotHeld;
    PackedPlay play;
};

// The rules check of a play proposed by the seat to move in `deal`, from
// what that seat sees of it: its hand, and the play on the table that it
// must beat unless it leads. The reasons in this order, the first that
// holds deciding: the hand lacks a card (any text that is no face, or more of
// a rank than a hand can hold, included), the cards are no combination, a
// pass while leading, a play that does not beat the one on the table.
Judgement judgePlay(const DealState& deal, const std::vector<Card>& group);
Judgement judgePlay(const DealState& deal, PackedCounts cards);
