/*
 * Makes a whole dealing from one generator, whose calls must keep their order, the shuffle first
 * and then the draw, for the same seed to give the same dealing.
 */
#include "game/dealer.h"

#include <cstddef>

Dealing dealCards(const IndexGenerator& generator) {
    Dealing dealt;
    dealt.deck = makeDeck();
    shuffleDeck(dealt.deck, generator);
    dealt.drawn = generator(playerCount);
    return dealt;
}

std::vector<Card> Dealing::hand(int index) const {
    std::vector<Card> cards;
    // Index 1 takes positions 1, 4, 7 and so on up to 49, which makes 17 cards.
    for (int i = index; i < cardsDealtRoundRobin; i += playerCount) {
        cards.push_back(deck[static_cast<std::size_t>(i)]);
    }
    return cards;
}

std::vector<Card> Dealing::leftover() const { return {deck.begin() + cardsDealtRoundRobin, deck.end()}; }
