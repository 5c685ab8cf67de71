#pragma once

#include <array>
#include <map>
#include <string>

#include "game/review.h"
#include "game/stake.h"
#include "record/deal_record.h"

// What a recorded deal was worth: the stake the game counted, from its bids,
// calls and plays (1 without bidding).
Stake stakeOfRecord(const DealRecord& record);

// How Alice and Bob played, as the record's first comment names it ("easy",
// "partner"), or "unknown".
std::string opponentsOf(const DealRecord& record);

// The person's deals, wins and points of one kind.
struct DealTally {
    int deals = 0;
    int wins = 0;
    long long points = 0;
};

// How the landlord's seat was given: drawn, bid for, bid for with doubling.
enum class SeatGiven { Drawn, Bidding, Doubling };
inline constexpr int seatGivenCount = static_cast<int>(SeatGiven::Doubling) + 1;

// The person's statistics over recorded deals, in the order they are added.
struct PersonStatistics {
    int deals = 0;        // the person's deals read, finished or not
    int unfinished = 0;   // of which not played to their end, counted nowhere else
    int othersDeals = 0;  // deals with no person's seat (an arena's), left out
    DealTally all;
    std::array<DealTally, 2> byRole{};  // as the landlord, as a farmer
    std::map<std::string, DealTally> byOpponents;
    std::array<DealTally, seatGivenCount> bySeatGiven{};
    int longestWinningRun = 0;
    int winningRun = 0;
    // Where the deals were reviewed: their count and the review's ratings summed.
    int reviewedDeals = 0;
    ReviewRating reviews;

    void add(const DealRecord& record);
};

// The statistics as a plain table, one line a row, and as one JSON object.
std::string statisticsTable(const PersonStatistics& statistics);
std::string statisticsJson(const PersonStatistics& statistics);
