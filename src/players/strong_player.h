#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "players/kav_player.h"
#include "players/strategy.h"
#include "search/strong_search.h"

// Everything played so far in a deal, as anyone at the table has seen it.
struct PlayRecord {
    RankCounts played{};
    std::array<int, seatCount> playedBySeat{};
    int partnerPasses = 0;
    int partnerBeats = 0;

    // The seat's play, made over the play of `tableSeat` (-1 or the seat
    // itself when it led).
    void add(int seat, const std::vector<Card>& group, int tableSeat = -1);
};

SeatView viewOf(const KavPlayer& player, const PlayRecord& record, int turn);

// A computer player that plays the strong strategy, in the roles it is told
// to; in the others it plays the greedy strategy of KavPlayer, choosing
// exactly as KavPlayer does but from counts of its own, so that it touches
// none of the working storage shared by the whole run and deals can be played
// on several threads.
class StrongPlayer : public KavPlayer {
public:
    // Each searching decision is told to `decisions`, when given.
    StrongPlayer(std::string name, std::ostream& out, StrongSettings settings, bool asLandlord = true,
                 bool asFarmer = true, DecisionSink* decisions = nullptr);

    void observePlay(int seat, std::vector<Card> group) override;
    std::vector<Card> play() override;

    const SearchStats& lastSearch() const { return stats; }
    bool thinks() const { return getSeat() == landlordSeat ? asLandlord : asFarmer; }

private:
    StrongSettings settings;
    bool asLandlord;
    bool asFarmer;
    PlayRecord record;
    int turn = 0;
    SearchStats stats;
    DecisionSink* decisions;
};
