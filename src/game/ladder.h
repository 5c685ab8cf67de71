#pragma once

#include <cstddef>
#include <vector>

// One match of a ladder: the landlord's wins over so many deals, the
// competitors given by their places in the ladder.
struct LadderMatch {
    std::size_t landlord = 0;
    std::size_t farmers = 0;
    int deals = 0;
    int landlordWins = 0;
};

// A competitor's rating on the Elo scale, beside the anchor's 0, with the
// half-width of its 95 % interval.
struct Rating {
    double elo = 0;
    double margin = 0;
};

struct LadderFit {
    std::vector<Rating> ratings;  // by place in the ladder
    Rating landlordEdge;          // what the landlord's seat is worth
};

// Fits every match at once, as a Bradley–Terry model with a landlord's edge:
// the landlord `l` beats the farmers `f` with the chance
// 1 / (1 + 10^(-(R_l - R_f + E) / 400)), the ratings R and the edge E of
// the greatest likelihood, with `anchor`'s rating held at 0. Each match
// counts half a win and half a loss more than it had, so that a competitor
// that won or lost everything still has a finite rating. The intervals come
// from the curvature of the likelihood at its peak.
LadderFit fitLadder(std::size_t competitors, const std::vector<LadderMatch>& matches, std::size_t anchor);
