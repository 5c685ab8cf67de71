#include "game/game.h"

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
    for (int k = 0; k < playerCount; ++k) {
        players[k]->setSeat((k + playerCount - landlord) % playerCount);
    }
    out << players[landlord]->getName() << " is the landlord." << std::endl;
    if (!out) {
        return;
    }

    int current = landlord;
    while (true) {
        KavPlayer* mover = players[current];
        std::vector<Card> currentCards = mover->play();
        if (mover->hasLeft()) {
            return;
        }
        out << mover->getName() << " plays:";
        printPlay(currentCards);
        // Once the table can no longer be shown, no further turn is played.
        if (!out) {
            return;
        }
        const int seat = (current + playerCount - landlord) % playerCount;
        players[0]->observePlay(seat, currentCards);
        players[1]->observePlay(seat, currentCards);
        players[2]->observePlay(seat, std::move(currentCards));  // not needed after the last

        if (mover->hasNoCards()) {
            out << (current == landlord ? "Landlord wins!" : "Farmers win!") << std::endl;
            return;
        }
        current = (current + 1) % playerCount;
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
