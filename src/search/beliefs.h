#pragma once

#include <array>
#include <cstdint>

#include "search/deal_state.h"
#include "search/traits.h"

// What a seat has come to believe of the others' ways of playing: for each
// seat, a weight for each profile of the trait family, by how likely that
// profile makes the plays and passes the seat was seen to make this deal.
// The likelihood of a play is found on deals of the cards the believer
// cannot see, each giving the seat that played the cards it played.
struct StyleBeliefs {
    // Deals of the unseen cards that judge one play.
    static constexpr int dealsAPlay = 12;
    // The chance that a seat makes a play its profile would not: no profile
    // is ruled out by one play, for none is any seat's exact way of playing.
    static constexpr float slip = 0.08F;
    // Before any play, each trait's greedy setting is believed this likely.
    static constexpr float greedySetting = 0.8F;
    // A seat is foretold well once this many of its plays were weighed and
    // the weights gave them this chance on average: the heuristic players
    // reach it in most deals, the searching ones in few.
    static constexpr int trustedAfter = 3;
    static constexpr float trustedChance = 0.65F;

    // The weights of each seat's profiles, summing to one.
    std::array<std::array<float, profileCount>, seatCount> weights{};
    // The plays weighed, by seat, and the sum of the chances the weights
    // gave each before it was made: how well the family foretells the seat.
    std::array<int, seatCount> weighed{};
    std::array<float, seatCount> foretold{};

    StyleBeliefs();

    // `actor` makes `played` (0: passes) in the position `before` shows the
    // believer; `seed` draws the deals of what it cannot see.
    void observe(const SeatView& before, int actor, PackedCounts played, std::uint64_t seed);

    // Whether the family has foretold the seat's plays well enough to be
    // trusted with them: enough plays weighed, and a high enough mean chance.
    bool foretells(int seat) const;

    // A profile for the seat, drawn by its weights from a number in [0, 1).
    int draw(int seat, double uniform) const;
};

// The weights of each seat's profiles summed in their order, for drawing
// profiles again and again from the same beliefs (a search draws them for
// every deal it samples): each draw a binary search of the sums instead of a
// walk through every profile.
class ProfileDraws {
public:
    explicit ProfileDraws(const StyleBeliefs& beliefs);
    // As StyleBeliefs::draw: the first profile whose sum passes `uniform`.
    int draw(int seat, double uniform) const;

private:
    std::array<std::array<double, profileCount>, seatCount> sums{};
};
