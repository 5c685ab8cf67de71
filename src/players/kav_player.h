#pragma once

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/rank_table.h"
#include "cards/card.h"
#include "players/bidding.h"
#include "players/doubling.h"
#include "players/play_validation.h"

// The most cards a hand holds: the landlord's 17 and the three left over.
inline constexpr int fullHand = landlordHandSize;

// A player at the table: its name, its seat counted from the landlord, its
// hand kept strongest first, and the deal it sits at, which the referee holds
// and follows: the play on the table and who made it are read from there,
// and so is all that its seat may know when it must decide. This class is
// also the computer opponent; the human derives from it. Every text it
// writes goes to the output stream it was made with.
class KavPlayer {
public:
    explicit KavPlayer(std::string name, std::ostream& out = std::cout);
    virtual ~KavPlayer() = default;
    KavPlayer(const KavPlayer&) = default;
    KavPlayer& operator=(const KavPlayer&) = default;
    KavPlayer(KavPlayer&&) = default;
    KavPlayer& operator=(KavPlayer&&) = default;

    virtual void takeCards(std::vector<Card> group);
    virtual void takeCard(Card card);
    virtual void setSeat(int seat);
    virtual void showHand();
    // Told of every play (an empty group for a pass) once it is shown, just
    // before the deal it sits at follows it: the deal still stands as the
    // mover saw it. The deal keeps the play; the player itself keeps nothing.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): overrides keep or pass on the group they are given
    virtual void observePlay(int /*seat*/, std::vector<Card> /*group*/) {}
    // Chooses this turn's play, takes its cards out of the hand and returns
    // them; an empty group is a pass.
    virtual std::vector<Card> play();
    // Bids for the landlord's seat on the 17 cards dealt: 1 to 3, above the
    // bids so far, or passBid. The computer bids by the plain rule of hand
    // strength.
    virtual int bid(const BidsSoFar& bids) { return greedyBid(hand, bids); }
    // With doubling, once the seats are known and the landlord holds the
    // three extra cards `extra`: whether to double the stake (a farmer) or
    // to redouble it after `doubledSoFar` doubles (the landlord). The
    // computer calls by the plain rule of hand strength.
    virtual bool doubles(const std::vector<Card>& /*extra*/, int /*doubledSoFar*/) { return greedyDoubles(hand, seat); }
    // Gives the cards back when everyone passed and the cards are dealt again.
    void giveBackCards() { hand.clear(); }
    // Holds the hand again as it was once the seats were given: the deal is
    // about to be followed again from its start.
    void startAgain(std::vector<Card> seatedHand);

    // The deal it sits at, held by the referee, which gives it before the
    // seats: until then, or away from a table, nothing is on the table.
    void sitAt(const DealState& deal) { sittingAt = &deal; }
    const DealState* dealSatAt() const { return sittingAt; }
    // What its seat may know of that deal: the searching players' view.
    SeatView seatView() const { return sittingAt->view(seat); }

    std::string getName() const { return name; }
    bool hasNoCards() const { return hand.empty(); }
    // True when the hand holds every card of the group, counted by rank.
    bool holdsAll(const std::vector<Card>& group) const;
    // Takes one hand card out per card of the group; cards the hand lacks are ignored.
    void removeCards(std::vector<Card> group);
    // The rules check of a proposed play, as a verdict; writes nothing.
    PlayVerdict judgePlay(const std::vector<Card>& group) const;
    // The rules check of a proposed play; writes at most one reason line.
    bool isValidPlay(const std::vector<Card>& group) const;
    // True once the player can no longer act, which ends the deal unfinished.
    bool hasLeft() const { return left; }
    // True when the play just returned is none: the player asked instead to
    // take back its last play.
    bool asksTakeBack() const { return takeBack; }

    // Counts the group into the one table shared by every caller; the result
    // is good until the next call.
    static RankTable* tallyCards(const std::vector<Card>& group);

    int getSeat() const { return seat; }
    const std::vector<Card>& getHand() const { return hand; }
    // The seat that made the play on the table, -1 before the first; the
    // cards of that play, strongest first.
    int getLastSeat() const { return sittingAt != nullptr ? sittingAt->lastSeat() : -1; }
    std::vector<Card> getLastPlay() const;
    // Leading when nobody has played yet or both others passed after our play.
    bool leads() const { return getLastSeat() == -1 || getLastSeat() == seat; }

protected:
    void leaveDeal() { left = true; }
    void askTakeBack(bool asked) { takeBack = asked; }
    // removeCards for a group already sorted strongest first, without a copy.
    void removeSorted(const std::vector<Card>& group);
    std::ostream& output() const { return *out; }

private:
    std::string name;
    std::ostream* out;
    int seat = 0;
    std::vector<Card> hand;
    const DealState* sittingAt = nullptr;
    bool left = false;
    bool takeBack = false;
};
