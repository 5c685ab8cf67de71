#include "game/game.h"

#include <cstdlib>
#include <utility>

int randomIndex(int n) { return std::rand() % n; }

Game::Game(KavPlayer* first, KavPlayer* second, KavPlayer* third, IndexGenerator generator, std::ostream& out)
    : players{first, second, third}, generator(std::move(generator)), out(out) {}

void Game::run() {
    std::vector<Card> deck = makeDeck();
    shuffleDeck(deck, generator);
    for (int i = 0; i <= 50; ++i) {
        players[i % 3]->takeCard(deck[i]);
    }
    const int landlord = generator(3);
    for (int i = 51; i <= 53; ++i) {
        players[landlord]->takeCard(deck[i]);
    }
    for (int k = 0; k < 3; ++k) {
        players[k]->setSeat((k + 3 - landlord) % 3);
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
        const int seat = (current + 3 - landlord) % 3;
        players[0]->observePlay(seat, currentCards);
        players[1]->observePlay(seat, currentCards);
        players[2]->observePlay(seat, std::move(currentCards));  // not needed after the last

        if (mover->hasNoCards()) {
            out << (current == landlord ? "Landlord wins!" : "Farmers win!") << std::endl;
            return;
        }
        current = (current + 1) % 3;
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
