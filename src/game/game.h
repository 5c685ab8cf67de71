#pragma once

#include <array>
#include <iostream>
#include <vector>

#include "cards/card.h"
#include "players/kav_player.h"
#include "search/deal_state.h"

// The deal: the first 51 cards of the deck go round the table one at a time,
// 17 to each player; the landlord takes the 3 left over.
inline constexpr int playerCount = seatCount;
inline constexpr int cardsDealtRoundRobin = deckSize - leftoverCards;

// Once a deal has been played to its end: whether the player who emptied
// their hand is the landlord.
bool landlordWon(const std::array<const KavPlayer*, playerCount>& players);

// The player at the seat, or nothing.
const KavPlayer* playerAtSeat(const std::array<const KavPlayer*, playerCount>& players, int seat);

// rand() % n, for n > 0.
int randomIndex(int n);

// Told of a deal as it goes, to show it somewhere other than the game's own
// stream; it changes nothing in the deal.
class DealWatcher {
public:
    // The landlord is drawn and has taken the cards left over.
    virtual void landlordChosen(const KavPlayer& landlord, const std::vector<Card>& leftover) = 0;
    // The player is about to choose a play.
    virtual void aboutToPlay(const KavPlayer& mover) = 0;
    // The play (empty for a pass) has been shown and seen by everyone.
    virtual void played(const KavPlayer& mover, const std::vector<Card>& cards) = 0;

protected:
    ~DealWatcher() = default;
};

// Plays one deal among three players, which it does not own. Their positions
// 0, 1, 2 are the player indices; players only ever see their seat, counted
// from the landlord. The deal itself is a DealState: it says whose turn it is
// and follows every play the players make.
class Game {
public:
    Game(KavPlayer* first, KavPlayer* second, KavPlayer* third, IndexGenerator generator = randomIndex,
         std::ostream& out = std::cout);

    // Deals, draws the landlord and runs the turns until the player who just
    // acted has no cards, has left the deal, or the output stream has failed.
    void run();

    // Writes a play strongest first, or "YAO BU QI" for a pass, then an empty line.
    void printPlay(std::vector<Card> group);

    // The deal as it stands, by seat: whose turn it is, the hands, the table.
    // Why the deal was stopped by a player's fault (a play of cards it does
    // not hold), or empty.
    const std::string& fault() const { return failure; }
    const DealState& state() const { return deal; }

    void addWatcher(DealWatcher* watcher) { watchers.push_back(watcher); }

private:
    DealState deal;
    std::string failure;
    std::vector<DealWatcher*> watchers;
    KavPlayer* players[playerCount];
    IndexGenerator generator;
    std::ostream& out;
};
