#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "players/kav_player.h"
#include "players/legal_moves.h"

// How hard the strong strategy thinks, and the deal it plays (its random
// choices are drawn from the deal number and the turn, so a deal replays).
struct StrongSettings {
    static constexpr int defaultPlayouts = 1200;

    std::uint64_t dealNumber = 0;
    int playouts = defaultPlayouts;  // playouts per decision
};

// Everything played so far in a deal, as anyone at the table has seen it.
struct PlayRecord {
    RankCounts played{};
    std::array<int, 3> playedBySeat{};

    void add(int seat, const std::vector<Card>& group);
};

// What one player may know when it chooses: its own hand, its seat, the
// plays made, and so how many cards each seat holds and which cards it cannot
// see. Nothing of the other hands.
struct TableView {
    RankCounts hand{};
    int seat = 0;
    std::array<int, 3> held{};  // cards held, by seat
    RankCounts unseen{};        // in the other two hands, split unknown
    int lastSeat = -1;          // who made the play on the table; -1 for none
    RankCounts lastPlay{};
    int turn = 0;  // decisions this player has made in the deal
};

TableView viewOf(const KavPlayer& player, const PlayRecord& record, int turn);

// Statistics of one decision, for the arena.
struct SearchStats {
    int candidates = 0;
    int playouts = 0;
};

// The strong choice, by determinized Monte Carlo search: the unseen cards
// are dealt to the other two players in many ways consistent with the view,
// each candidate play is played out from each such deal by all three players
// with the greedy strategy, and the candidate that wins most often for the
// chooser's side is taken. Candidates are the legal plays with the lowest
// extra cards for each main part, and the pass; the playouts go to them by
// successive halving, every candidate of a round meeting the same deals.
// It makes at most `settings.playouts` playouts: a round starts only when the
// budget left gives each remaining candidate one, so with fewer playouts than
// candidates it plays the greedy choice.
RankCounts strongChoice(const TableView& view, const StrongSettings& settings, SearchStats* stats = nullptr);

// Plays out a deal from the given hands with the greedy strategy for all
// three seats: `toMove` is to play, `lastSeat` made the play `onTable` (-1
// for none). Returns the seat that empties its hand first.
int greedyPlayout(std::array<RankCounts, 3> hands, int toMove, int lastSeat, CardPattern onTable);

// A computer player that plays the strong strategy, in the roles it is told
// to; in the others it plays the greedy strategy of KavPlayer, choosing
// exactly as KavPlayer does but from counts of its own, so that it touches
// none of the working storage shared by the whole run and deals can be played
// on several threads.
class StrongPlayer : public KavPlayer {
public:
    StrongPlayer(std::string name, std::ostream& out, StrongSettings settings, bool asLandlord = true,
                 bool asFarmer = true);

    void observePlay(int seat, std::vector<Card> group) override;
    std::vector<Card> play() override;

    const SearchStats& lastSearch() const { return stats; }
    bool thinks() const { return getSeat() == 0 ? asLandlord : asFarmer; }

private:
    StrongSettings settings;
    bool asLandlord;
    bool asFarmer;
    PlayRecord record;
    int turn = 0;
    SearchStats stats;
};
