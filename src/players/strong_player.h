#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "players/kav_player.h"
#include "players/strategy.h"
#include "search/strong_search.h"

// What a seat knows of a deal, kept as a DealState, so that the state's
// view(seat) is the seat's view: its own hand exactly, and the cards it
// cannot see split between the other two hands in some way that gives each
// as many as it holds, split anew whenever one of them plays cards the
// picture gave the other.
class SeatKnowledge {
public:
    // The deal begins: the seat's whole hand, its seat.
    void begin(const std::vector<Card>& hand, int seat);
    // A seat played the group (empty: it passed).
    void observe(int seat, const std::vector<Card>& group);
    SeatView view() const { return deal.view(own); }

private:
    DealState deal;
    int own = 0;
};

// A computer player that plays the strong strategy, in the roles it is told
// to; in the others it plays the greedy strategy of KavPlayer, which touches
// none of the working storage shared by the whole run, so that deals can be
// played on several threads.
class StrongPlayer : public KavPlayer {
public:
    // Each searching decision is told to `decisions`, when given.
    StrongPlayer(std::string name, std::ostream& out, StrongSettings settings, bool asLandlord = true,
                 bool asFarmer = true, DecisionSink* decisions = nullptr);

    void setSeat(int seat) override;
    void observePlay(int seat, std::vector<Card> group) override;
    std::vector<Card> play() override;
    // Bids by its chance of winning as the landlord: the highest bid whose
    // chance it reaches.
    int bid(const BidsSoFar& bids) override;
    // Its chance of winning as the landlord with the 17 cards it holds, as
    // its bid weighs it: the share of its bid's playouts won (the cards it
    // cannot see dealt from the deal and the count of bids made before), and
    // that share with the easy players' count of the hand calibrated on deals
    // played (what it wins against farmers of its own strength).
    double playoutShareAsLandlord(int bidsBefore) const;
    double chanceAsLandlord(int bidsBefore) const;
    // Doubles, or redoubles, by its chance of winning with the seats known,
    // from playouts of the cards it cannot see, in the roles it searches in.
    bool doubles(const std::vector<Card>& extra, int doubledSoFar) override;

    const SearchStats& lastSearch() const { return stats; }
    bool thinks() const { return getSeat() == landlordSeat ? asLandlord : asFarmer; }

private:
    StrongSettings settings;
    bool asLandlord;
    bool asFarmer;
    SeatKnowledge knowledge;
    // What it makes of the others' styles, built only in the deals where its
    // search infers them.
    std::optional<StyleBeliefs> beliefs;
    int playsWeighed = 0;
    SearchStats stats;
    DecisionSink* decisions;

    bool infersStyles() const { return settings.model.styles == PlayoutStyles::Inferred && thinks(); }
};
