#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "record/deal_record.h"

// A duel plays every deal twice, strategy A as the landlord against B's
// farmers and then B against A's, so that the cards favour neither. Each
// game is worth its stake, 1 doubled for each bomb and for the rocket
// played, to the side that wins it and minus that to the other.

// How one game of a duel went.
struct DuelGame {
    bool aLandlord = false;  // A held the landlord's seat
    bool landlordWon = false;
    int stake = 1;

    bool aWon() const { return aLandlord == landlordWon; }
    // A's side's points: the stake won or lost.
    int aPoints() const { return aWon() ? stake : -stake; }
};

// The stake of a game without bidding: 1, doubled for each bomb and for the rocket.
int duelStake(int bombs, bool rocket);

// A sum of values and of their squares, for a mean and its interval.
struct Moments {
    long long n = 0;
    double sum = 0;
    double squares = 0;

    void add(double value);
    void merge(const Moments& other);
    double mean() const { return n == 0 ? 0 : sum / static_cast<double>(n); }
    // The half-width of the 95 % interval of the mean.
    double margin() const;
};

// The duel's counts. Every sum is of halves and whole numbers, so any
// order of the same deals gives the same report to the last digit: records
// of parts of a duel merge into the report of the whole.
struct DuelTally {
    Moments winShare;  // by deal: A's wins of its two games, halved (WP)
    Moments points;    // by deal: A's points of its two games, halved (ADP)
    // By A's role, 0 the landlord, 1 the farmers: each game's win and points.
    std::array<Moments, 2> roleWins{};
    std::array<Moments, 2> rolePoints{};

    // The two games of one deal.
    void addDeal(const DuelGame& first, const DuelGame& second);
    void merge(const DuelTally& other);
};

// The report's lines of a duel: WP and ADP with their intervals, then each
// of A's roles apart.
void printDuel(std::ostream& out, const DuelTally& tally);

// The comments that mark a game of a duel in its record: which strategy is
// A, which is B, and whose is the landlord's seat. Each name is the rest of
// its line.
std::vector<std::string> duelComments(const std::string& a, const std::string& b, bool aLandlord);

// The duel read back from records: the tally of every deal whose two games
// are there, the strategies' names, and what could not be used.
struct DuelRecords {
    DuelTally tally;
    std::string a;
    std::string b;
    int unpaired = 0;   // deals with one of their games missing, or a game unfinished
    std::string error;  // records of different duels, or a deal of no duel; empty when none
};

DuelRecords duelOfRecords(const std::vector<DealRecord>& deals);
