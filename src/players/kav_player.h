#pragma once

#include <string>
#include <vector>

#include "analysis/rank_table.h"
#include "cards/card.h"

// A player at the table: its name, its seat counted from the landlord, its
// hand kept strongest first, and its memory of the last non-empty play. This
// class is also the computer opponent; the human derives from it.
//
// The destructor is not virtual: players are always destroyed through their
// own type.
class KavPlayer {
public:
    explicit KavPlayer(std::string name);

    virtual void takeCards(std::vector<Card> group);
    virtual void takeCard(Card card);
    virtual void setSeat(int seat);
    virtual void showHand();
    // Records a non-empty play and who made it; a pass changes nothing.
    virtual void observePlay(int seat, std::vector<Card> group);
    // Chooses this turn's play, takes its cards out of the hand and returns
    // them; an empty group is a pass.
    virtual std::vector<Card> play();

    std::string getName() const { return name; }
    bool hasNoCards() const { return hand.empty(); }
    // True when the hand holds every card of the group, counted by rank.
    bool holdsAll(const std::vector<Card>& group) const;
    // Takes one hand card out per card of the group.
    void removeCards(std::vector<Card> group);
    // The rules check of a proposed play; writes at most one reason line.
    bool isValidPlay(const std::vector<Card>& group) const;
    // True once the player can no longer act, which ends the deal unfinished.
    bool hasLeft() const { return left; }

    // Counts the group into the one table shared by every caller; the result
    // is good until the next call.
    static RankTable* tallyCards(const std::vector<Card>& group);

    int getSeat() const { return seat; }
    const std::vector<Card>& getHand() const { return hand; }
    int getLastSeat() const { return lastSeat; }
    const std::vector<Card>& getLastPlay() const { return lastPlay; }

protected:
    // Leading when nobody has played yet or both others passed after our play.
    bool leads() const { return lastSeat == -1 || lastSeat == seat; }
    void leaveDeal() { left = true; }

    std::string name;
    int seat = 0;
    std::vector<Card> hand;
    int lastSeat = -1;
    std::vector<Card> lastPlay;

private:
    bool left = false;
};
