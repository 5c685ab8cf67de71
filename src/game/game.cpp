/*
 * Plays one deal from the dealing to the last card, with bidding, doubling and take-backs where
 * they are switched on. The players keep their index, 0 to 2, throughout, while seats are counted
 * from the landlord, so the code keeps converting between the two. Each play must reach the hands,
 * the deal state and the stake together, and taking back rebuilds all three by replaying the
 * history. Watchers hear of each stage, and the deal ends early once a player leaves or the output
 * fails.
 */
#include "game/game.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <utility>

// Draws from the C library's single shared state, so the results depend on the seed and on every
// other call of rand. n must be above zero.
int randomIndex(int n) { return std::rand() % n; }

// False also when nobody has emptied their hand yet, so it means a farmers' win only after the
// deal has ended.
bool landlordWon(const std::array<const KavPlayer*, playerCount>& players) {
    for (const KavPlayer* player : players) {
        if (player->hasNoCards()) {
            return player->getSeat() == 0;
        }
    }
    return false;
}

// Null when no player has that seat, as before the seats are given.
const KavPlayer* playerAtSeat(const std::array<const KavPlayer*, playerCount>& players, int seat) {
    for (const KavPlayer* player : players) {
        if (player->getSeat() == seat) {
            return player;
        }
    }
    return nullptr;
}

// Keeps the players by pointer and the stream by reference, so they must outlive the game's use of
// them.
Game::Game(KavPlayer* first, KavPlayer* second, KavPlayer* third, IndexGenerator generator, std::ostream& out)
    : players{first, second, third}, generator(std::move(generator)), out(out) {}

// Hands out the first 51 cards only. The dealing is returned because its last three cards go to
// the landlord, who may not be known yet.
Dealing Game::dealRoundTheTable() {
    Dealing dealt = dealCards(generator);
    for (int i = 0; i < cardsDealtRoundRobin; ++i) {
        players[i % playerCount]->takeCard(dealt.deck[i]);
    }
    return dealt;
}

// Returns the landlord's index, or -1 both when everyone passed and when the deal cannot go on;
// run tells the two apart.
int Game::bidFrom(int first, bool lastDealing) {
    BidsSoFar bids;
    int highestBidder = -1;
    for (int k = 0; k < playerCount && !bids.over(); ++k) {
        KavPlayer* bidder = players[(first + k) % playerCount];
        int bid = bidder->bid(bids);
        // Checked before the bid is used, since the answer of a player who has left is no bid.
        if (bidder->hasLeft() || !out) {
            return -1;
        }
        // A bid the rules do not allow counts as a pass.
        if (!bids.allows(bid)) {
            bid = passBid;
        }
        if (bid != passBid) {
            highestBidder = (first + k) % playerCount;
        }
        bids.add(bid);
        if (bid == passBid) {
            out << bidder->getName() << " passes." << std::endl;
        } else {
            out << bidder->getName() << " bids " << bid << "." << std::endl;
        }
        for (DealWatcher* watcher : watchers) {
            watcher->bidMade(*bidder, bid);
        }
    }
    if (highestBidder >= 0) {
        worth.bid = bids.highest();
        return highestBidder;
    }
    // Without a forced landlord, players who keep passing could have the cards dealt again
    // forever.
    if (lastDealing) {
        worth.bid = lowestBid;
        out << "Everyone passed again: " << players[first]->getName() << ", who bid first, is the landlord at "
            << lowestBid << "." << std::endl;
        return first;
    }
    out << "Everyone passed: the cards are dealt again." << std::endl;
    return -1;
}

// The farmers are asked first, then the landlord if either doubled. False means that the deal must
// stop, not that nobody doubled.
bool Game::callDoubles(int landlord, const std::vector<Card>& extra) {
    for (const int seat : {1, 2, landlordSeat}) {
        if (seat == landlordSeat && worth.doubled == 0) {
            break;  // a redouble answers a double
        }
        // Turns a seat back into an index: with the landlord at index 2, seat 1 is player (2 + 1)
        // % 3 = 0.
        KavPlayer* caller = players[(landlord + seat) % playerCount];
        const bool yes = caller->doubles(extra, worth.doubled);
        if (caller->hasLeft() || !out) {
            return false;
        }
        const Call call = yes ? callOfSeat(seat) : Call::Pass;
        if (call == Call::Redouble) {
            worth.redoubled = true;
        } else if (call == Call::Double) {
            ++worth.doubled;
        }
        const bool landlordCalls = seat == landlordSeat;
        out << caller->getName()
            << (yes ? (landlordCalls ? " redoubles." : " doubles.")
                    : (landlordCalls ? " does not redouble." : " does not double."))
            << std::endl;
        for (DealWatcher* watcher : watchers) {
            watcher->callMade(*caller, call);
        }
    }
    return static_cast<bool>(out);
}

// Passes and groups that are no combination count neither as plays nor towards the stake. The
// plays by seat decide the sweep when the deal ends.
void Game::countIntoStake(const PackedPlay& move, int seat) {
    if (move.type == PatternType::None || move.type == PatternType::Invalid) {
        return;
    }
    ++playsMade[static_cast<std::size_t>(seat)];
    if (move.type == PatternType::Bomb) {
        ++worth.bombs;
    } else if (move.type == PatternType::Rocket) {
        worth.rocket = true;
    }
}

void Game::run() {
    Dealing dealt = dealRoundTheTable();
    int landlord = dealt.drawn;
    if (bidding) {
        for (int dealing = 1;; ++dealing) {
            const int bidder = bidFrom(landlord, dealing == dealingsBeforeForcedBid);
            if (bidder >= 0) {
                landlord = bidder;
                break;
            }
            // Sorts out what -1 meant: with the output good and everybody present, everyone passed
            // and the cards are dealt again.
            if (!out || std::any_of(std::begin(players), std::end(players),
                                    [](const KavPlayer* player) { return player->hasLeft(); })) {
                return;
            }
            for (KavPlayer* player : players) {
                // The hands must be emptied first, or the new cards would be added to the old
                // ones.
                player->giveBackCards();
            }
            for (DealWatcher* watcher : watchers) {
                watcher->dealtAgain();
            }
            // The new dealing also draws a new first bidder.
            dealt = dealRoundTheTable();
            landlord = dealt.drawn;
        }
    }
    for (int i = cardsDealtRoundRobin; i < deckSize; ++i) {
        players[landlord]->takeCard(dealt.deck[i]);
    }
    std::array<PackedCounts, seatCount> hands{};
    for (int k = 0; k < playerCount; ++k) {
        // Adding playerCount keeps the left side of % from going negative: with the landlord at
        // index 1, player 0 gets (0 + 3 - 1) % 3 = 2.
        hands[static_cast<std::size_t>((k + playerCount - landlord) % playerCount)] =
            packed::packedOf(countsOf(players[k]->getHand()));
    }
    // Built only after the landlord took the leftover cards, so that its 20 cards are all counted.
    deal = DealState(hands, landlordSeat);
    // Each player sits at the deal before it learns its seat, so that a
    // player seating another through itself can seat it there too.
    for (int k = 0; k < playerCount; ++k) {
        players[k]->sitAt(deal);
        players[k]->setSeat((k + playerCount - landlord) % playerCount);
    }
    seatsGiven = true;
    if (takeBacks) {
        for (int k = 0; k < playerCount; ++k) {
            // By player index, not by seat, and with the leftover cards included: the hands that
            // takeBack starts again from.
            seatedHands[static_cast<std::size_t>(k)] = players[k]->getHand();
        }
    }
    out << players[landlord]->getName() << " is the landlord." << std::endl;
    if (!out) {
        return;
    }
    if (!watchers.empty() || doubling) {
        const std::vector<Card> leftover = dealt.leftover();
        for (DealWatcher* watcher : watchers) {
            watcher->landlordChosen(*players[landlord], leftover);
        }
        if (doubling && !callDoubles(landlord, leftover)) {
            return;
        }
    }

    while (true) {
        const int seat = deal.toMove();
        const int current = (seat + landlord) % playerCount;
        KavPlayer* mover = players[current];
        for (DealWatcher* watcher : watchers) {
            watcher->aboutToPlay(*mover);
        }
        std::vector<Card> currentCards = mover->play();
        if (mover->hasLeft()) {
            return;
        }
        if (mover->asksTakeBack()) {
            if (takeBacks) {
                takeBack(*mover);
            }
            // The mover is read anew from the deal, which takeBack may have moved back. With
            // nothing to take back, the same player is asked again.
            continue;
        }
        // Cards the mover does not hold cannot be played: a fault of the
        // player's, which ends the deal rather than count as anything. The
        // rules' other refusals are the players' to make: the greedy players
        // make plays that do not beat the table, and groups that are no
        // combination, which still leave the hand.
        const Judgement judged = judgePlay(deal, currentCards);
        if (judged.verdict == PlayVerdict::NotHeld) {
            sortCards(currentCards);
            failure = mover->getName() + " played cards it does not hold: " + joinFaces(currentCards);
            return;
        }
        out << mover->getName() << " plays:";
        printPlay(currentCards);
        // Once the table can no longer be shown, no further turn is played.
        if (!out) {
            return;
        }
        // Every player is told, then the deal follows the play: a player
        // told of it still sees the deal as the mover did.
        for (KavPlayer* player : players) {
            player->observePlay(seat, currentCards);
        }
        countIntoStake(judged.play, seat);
        deal.apply(judged.play);
        for (DealWatcher* watcher : watchers) {
            watcher->played(*mover, currentCards);
        }
        if (takeBacks) {
            // The cards are moved out, so this has to stay the last use of currentCards in the
            // turn.
            history.push_back({mover, std::move(currentCards)});
        }

        if (deal.winner() >= 0) {
            const int landlordPlays = playsMade[landlordSeat];
            const int farmerPlays = playsMade[1] + playsMade[2];
            // A sweep is a win in which the losing side hardly played: no play at all by the
            // farmers, or only one by the landlord.
            worth.sweep = deal.winner() == landlordSeat ? farmerPlays == 0 : landlordPlays == 1;
            out << (deal.winner() == landlordSeat ? "Landlord wins!" : "Farmers win!") << std::endl;
            return;
        }
    }
}

// Undoes the mover's latest play and everything after it, then rebuilds the deal from the seated
// hands. Does nothing when the mover has not played.
void Game::takeBack(const KavPlayer& mover) {
    const auto last =
        std::find_if(history.rbegin(), history.rend(), [&mover](const PlayMade& play) { return play.mover == &mover; });
    if (last == history.rend()) {
        return;
    }
    // base() points one past the play found, hence the step back. With plays by A, B, C, A, B and
    // A taking back, the last two go and three stay.
    history.erase(std::prev(last.base()), history.end());
    std::array<PackedCounts, seatCount> hands{};
    for (int k = 0; k < playerCount; ++k) {
        players[k]->startAgain(seatedHands[static_cast<std::size_t>(k)]);
        hands[static_cast<std::size_t>(players[k]->getSeat())] = packed::packedOf(countsOf(players[k]->getHand()));
    }
    deal = DealState(hands, landlordSeat);
    for (KavPlayer* player : players) {
        player->setSeat(player->getSeat());
    }
    // Only what the plays add is reset. The bid and the doubles were settled before the first play
    // and stay.
    worth.bombs = 0;
    worth.rocket = false;
    playsMade = {};
    // The plays kept, as the deal first saw them: each leaves its mover's
    // hand, counts into the stake and the deal, and is seen by every player.
    for (const PlayMade& play : history) {
        const int seat = play.mover->getSeat();
        for (KavPlayer* player : players) {
            if (player == play.mover) {
                // Nobody is asked to play during the replay, so the cards have to be taken from
                // the mover's hand here.
                player->removeCards(play.cards);
            }
        }
        for (KavPlayer* player : players) {
            player->observePlay(seat, play.cards);
        }
        // Judged against the deal as it stands at this point of the replay, so it must come before
        // apply.
        const PackedPlay move = judgePlay(deal, play.cards).play;
        countIntoStake(move, seat);
        deal.apply(move);
    }
    for (DealWatcher* watcher : watchers) {
        watcher->takenBack(mover, history);
    }
}

// Takes a copy, so that sorting for display leaves the order of the caller's cards alone. An empty
// group is a pass.
void Game::printPlay(std::vector<Card> group) {
    sortCards(group);
    if (group.empty()) {
        out << "YAO BU QI" << std::endl << std::endl;
        return;
    }
    writeFaces(out, group);
    out << std::endl << std::endl;
}
