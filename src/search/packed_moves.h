#pragma once

#include <cstddef>
#include <vector>

#include "search/packed_play.h"

// Room enough for the plays of any hand: the most found for a hand of twenty
// cards is 556.
inline constexpr std::size_t mostPlaysOfAHand = 1024;

// Every play that the rules check would accept from a hand of these counts,
// once for each distinct multiset of ranks, kickers included, each with what
// the rules make of it: leading, every combination; following, every one that
// beats `onTable`, then the pass. The plays come kind by kind, in no order a
// caller should rely on.
std::vector<PackedPlay> packedLegalMoves(PackedCounts hand, bool leading, const PackedPlay& onTable);
// The same plays, written over `plays`: no allocation once it has room.
void packedLegalMoves(PackedCounts hand, bool leading, const PackedPlay& onTable, std::vector<PackedPlay>& plays);

// Whether the play may be played over the other.
constexpr bool playBeats(const PackedPlay& play, const PackedPlay& other) {
    return kindBeats(play.type, play.mainRank, play.length, other.type, other.mainRank, other.length);
}

// Of two groups of the same kind, deciding rank and length, whether the
// first has the lighter extra cards: the lower sum of ranks, then the fewer
// low cards.
bool lighterExtras(PackedCounts cards, PackedCounts other);

// Of the plays, the one with the lightest extras of each kind, deciding rank
// and length, written over `kept` in the order their shapes first come: no
// allocation once it has room.
void keepLightestOfEachShape(const std::vector<PackedPlay>& plays, std::vector<PackedPlay>& kept);

// Sorts the plays stably, those `before` others first: an insertion sort,
// for the lists sorted are short, and it asks for none of the buffer a
// library's stable sort does.
template <typename Before>
void sortPlaysStably(std::vector<PackedPlay>& plays, Before before) {
    for (std::size_t i = 1; i < plays.size(); ++i) {
        const PackedPlay play = plays[i];
        std::size_t j = i;
        for (; j > 0 && before(play, plays[j - 1]); --j) {
            plays[j] = plays[j - 1];
        }
        plays[j] = play;
    }
}

// Whether the two plays are of one kind, deciding rank and length.
constexpr bool sameShape(const PackedPlay& play, const PackedPlay& other) {
    return play.type == other.type && play.mainRank == other.mainRank && play.length == other.length;
}
