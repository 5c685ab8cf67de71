#pragma once

#include <array>
#include <iostream>
#include <vector>

#include "cards/card.h"
#include "game/dealer.h"
#include "game/stake.h"
#include "players/deal_watcher.h"
#include "players/kav_player.h"
#include "search/deal_state.h"

// Once a deal has been played to its end: whether the player who emptied
// their hand is the landlord.
bool landlordWon(const std::array<const KavPlayer*, playerCount>& players);

// The player at the seat, or nothing.
const KavPlayer* playerAtSeat(const std::array<const KavPlayer*, playerCount>& players, int seat);

// rand() % n, for n > 0.
int randomIndex(int n);

// Plays one deal among three players, which it does not own. Their positions
// 0, 1, 2 are the player indices; players only ever see their seat, counted
// from the landlord. The deal itself is a DealState: it says whose turn it is
// and follows every play the players make.
class Game {
public:
    Game(KavPlayer* first, KavPlayer* second, KavPlayer* third, IndexGenerator generator = randomIndex,
         std::ostream& out = std::cout);

    // Deals, draws the landlord (or the seat that bids first) and runs the
    // turns until the player who just acted has no cards, has left the deal,
    // or the output stream has failed.
    void run();

    // The landlord's seat goes to the highest bidder: the draw names the
    // player who bids first, the others follow in turn; when all pass the
    // cards are dealt again from the next random numbers.
    void bidForLandlord() { bidding = true; }
    // With the bidding, and once the landlord has taken the extra cards,
    // each farmer in turn may double the stake, and when one did the
    // landlord may redouble.
    void doubleAfterBidding() {
        bidding = true;
        doubling = true;
    }
    // What the deal is worth: the winning bid (1 without bidding), the bombs
    // and the rocket played, and a clean sweep once the deal is won.
    const Stake& stake() const { return worth; }
    // Whether the seats are given: the landlord is known and the play began.
    bool seated() const { return seatsGiven; }
    // A player that asks to take back its last play (asksTakeBack) has it
    // taken back with the plays after it, and plays again: the deal and every
    // player's knowledge of it are followed again from the start up to that
    // play. Without this, such a player is only asked again.
    void offerTakeBacks() { takeBacks = true; }

    // Writes a play strongest first, or "YAO BU QI" for a pass, then an empty line.
    void printPlay(std::vector<Card> group);

    // The deal as it stands, by seat: whose turn it is, the hands, the table.
    // Why the deal was stopped by a player's fault (a play of cards it does
    // not hold), or empty.
    const std::string& fault() const { return failure; }
    const DealState& state() const { return deal; }

    void addWatcher(DealWatcher* watcher) { watchers.push_back(watcher); }

private:
    // Deals the 51 cards round the table and draws a player's index.
    Dealing dealRoundTheTable();
    // The bidding from the player the draw names; the landlord's index, or
    // -1 when everyone passed and the cards must be dealt again (or the
    // output failed, which `out` tells).
    int bidFrom(int first, bool lastDealing);
    // The calls of the doubling, from the player who is the landlord:
    // false when a player left the deal or the output failed.
    bool callDoubles(int landlord, const std::vector<Card>& extra);
    // Counts a play into the stake.
    void countIntoStake(const PackedPlay& move, int seat);
    // Takes back the mover's last play and those after it; nothing when it
    // has made none.
    void takeBack(const KavPlayer& mover);

    DealState deal;
    bool bidding = false;
    bool doubling = false;
    bool seatsGiven = false;
    Stake worth;
    bool takeBacks = false;
    // With takebacks: each player's hand once the seats were given, and the
    // plays since.
    std::array<std::vector<Card>, playerCount> seatedHands;
    std::vector<PlayMade> history;
    std::array<int, seatCount> playsMade{};
    std::string failure;
    std::vector<DealWatcher*> watchers;
    KavPlayer* players[playerCount];
    IndexGenerator generator;
    std::ostream& out;
};
