#include "game/game.h"

#include <array>
#include <cstdlib>
#include <utility>

int randomIndex(int n) { return std::rand() % n; }

bool landlordWon(const std::array<const KavPlayer*, playerCount>& players) {
    for (const KavPlayer* player : players) {
        if (player->hasNoCards()) {
            return player->getSeat() == 0;
        }
    }
    return false;
}

const KavPlayer* playerAtSeat(const std::array<const KavPlayer*, playerCount>& players, int seat) {
    for (const KavPlayer* player : players) {
        if (player->getSeat() == seat) {
            return player;
        }
    }
    return nullptr;
}

Game::Game(KavPlayer* first, KavPlayer* second, KavPlayer* third, IndexGenerator generator, std::ostream& out)
    : players{first, second, third}, generator(std::move(generator)), out(out) {}

void Game::run() {
    std::vector<Card> deck = makeDeck();
    shuffleDeck(deck, generator);
    for (int i = 0; i < cardsDealtRoundRobin; ++i) {
        players[i % playerCount]->takeCard(deck[i]);
    }
    const int landlord = generator(playerCount);
    for (int i = cardsDealtRoundRobin; i < deckSize; ++i) {
        players[landlord]->takeCard(deck[i]);
    }
    std::array<PackedCounts, seatCount> hands{};
    for (int k = 0; k < playerCount; ++k) {
        const int seat = (k + playerCount - landlord) % playerCount;
        players[k]->setSeat(seat);
        hands[static_cast<std::size_t>(seat)] = packed::packedOf(countsOf(players[k]->getHand()));
    }
    deal = DealState(hands, landlordSeat);
    out << players[landlord]->getName() << " is the landlord." << std::endl;
    if (!out) {
        return;
    }
    if (!watchers.empty()) {
        const std::vector<Card> leftover(deck.begin() + cardsDealtRoundRobin, deck.end());
        for (DealWatcher* watcher : watchers) {
            watcher->landlordChosen(*players[landlord], leftover);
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
        const PackedCounts cards = packed::packedOf(countsOf(currentCards));
        // Cards the mover does not hold cannot be played: a fault of the
        // player's, which ends the deal rather than count as anything.
        if (!deal.holds(cards)) {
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
        // Cards that make no combination still leave the hand, as they leave
        // the player's own.
        PackedPlay move = packedClassify(cards);
        move.cards = cards;
        deal.apply(move);
        players[0]->observePlay(seat, currentCards);
        players[1]->observePlay(seat, currentCards);
        if (!watchers.empty()) {
            players[2]->observePlay(seat, currentCards);
            for (DealWatcher* watcher : watchers) {
                watcher->played(*mover, currentCards);
            }
        } else {
            players[2]->observePlay(seat, std::move(currentCards));  // not needed after the last
        }

        if (deal.winner() >= 0) {
            out << (deal.winner() == landlordSeat ? "Landlord wins!" : "Farmers win!") << std::endl;
            return;
        }
    }
}

void Game::printPlay(std::vector<Card> group) {
    sortCards(group);
    if (group.empty()) {
        out << "YAO BU QI" << std::endl << std::endl;
        return;
    }
    writeFaces(out, group);
    out << std::endl << std::endl;
}
