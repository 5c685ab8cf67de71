#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "players/kav_player.h"
#include "players/strategy.h"
#include "search/planner.h"
#include "search/strong_search.h"

// A computer player that plays the strong strategy, in the roles it is told
// to, on the view of its seat that the deal it sits at gives; in the others
// it plays the greedy strategy of KavPlayer, which touches none of the
// working storage shared by the whole run, so that deals can be played on
// several threads.
class StrongPlayer : public KavPlayer {
public:
    // Each searching decision is told to `decisions`, when given.
    StrongPlayer(std::string name, std::ostream& out, StrongSettings settings, bool asLandlord = true,
                 bool asFarmer = true, DecisionSink* decisions = nullptr);

    void setSeat(int seat) override;
    void observePlay(int seat, std::vector<Card> group) override;
    std::vector<Card> play() override;
    // Bids by its chance of winning as the landlord: 3 when the chance
    // reaches the one its strategy takes the seat at, else a pass.
    int bid(const BidsSoFar& bids) override;
    // Its chance of winning as the landlord with the 17 cards it holds, as
    // its bid weighs it: the share of its bid's playouts won (the cards it
    // cannot see dealt from the deal and the count of bids made before), and
    // that share with the signs of its cards calibrated on deals played
    // (what it wins against farmers of its own strength).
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
    // What it makes of the others' styles, built only in the deals where its
    // search infers them.
    std::optional<StyleBeliefs> beliefs;
    int playsWeighed = 0;
    SearchStats stats;
    DecisionSink* decisions;
    // Its playouts' planner's room, kept from decision to decision when its
    // search spends only on doubt (made at its first decision).
    std::optional<PlannerRoom> planner;

    bool infersStyles() const { return settings.model.styles == PlayoutStyles::Inferred && thinks(); }
};
