#pragma once

#include <cstdint>
#include <vector>

#include "search/deal_state.h"

// How many plays a hand still needs to empty: the rocket and each bomb one,
// runs of five singles or more, of three pairs or more and of two triples or
// more one each, and each triple taking a single or a pair along. A quick
// reckoning, not a search of every way to split the hand.
int playsLeft(PackedCounts hand);

// The planner's room to work in: the plays of a hand, and the plays left
// of hands already reckoned, for the same hands come back turn after turn
// and playout after playout. Made once, it lets the planner allocate nothing.
struct PlannerRoom {
    PlannerRoom();
    // playsLeft, reckoned once for each hand that stays in the room.
    int playsLeft(PackedCounts hand);

    // A lead chosen before, for a hand in the low sixty bits of the key and
    // the cards of the other side's shortest hand, up to three, in the top four.
    struct Lead {
        PackedCounts key;
        PackedPlay play;
    };
    // An answer chosen before, for a hand in the low sixty bits of the key,
    // whether the table's owner is close to its end and the other side's
    // shortest hand (up to three) in the top four, and the table's shape.
    struct Answer {
        PackedCounts key;
        std::uint32_t table;
        PackedPlay play;
    };
    // The sizes of the rooms, as powers of two: the hands reckoned and the
    // answers come back more often than the leads, and each one recomputed
    // costs a few hundred instructions; larger rooms save few more
    // instructions and cost the processor's caches.
    static constexpr unsigned slotBits = 12;
    static constexpr unsigned answerBits = 13;
    static constexpr unsigned reckonedBits = 14;
    std::vector<PackedPlay> moves;
    // Each slot a hand in its low sixty bits and its plays left in the top four.
    std::vector<PackedCounts> reckoned;
    std::vector<Lead> leads;
    std::vector<Answer> answers;
};

// The planner: a seat that plays to need as few plays as it can, from what
// it may know (its hand, the table, the cards held by each seat, and the
// unseen cards as one heap). It goes out when one play does it; lets its
// partner's plays stand; leads what leaves its hand the fewest plays, the
// lowest first, keeping its bombs and its lone low cards against a hand of
// one; with two plays to go, leads first the one nothing unseen beats; and
// answers the other side only with a play that does not cost it a play,
// unless that side is close to going out.
PackedPlay plannerMove(const DealState& deal, PlannerRoom& room);

// The planning policy, a player of its own: the planner's play, except that
// a farmer that leads while its partner holds one card or two, and can
// neither go out nor keep the lead to its end, feeds it: its lowest single
// to a hand of one, its lowest pair to a hand of two (its lowest single
// when it holds no pair).
PackedPlay planningPolicyMove(const DealState& deal, PlannerRoom& room);
