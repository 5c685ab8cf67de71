#pragma once

#include <array>
#include <vector>

#include "cards/card.h"
#include "players/kav_player.h"

// The deal: the first 51 cards of the deck go round the table one at a time,
// 17 to each player; the landlord takes the 3 left over.
inline constexpr int playerCount = seatCount;
inline constexpr int cardsDealtRoundRobin = deckSize - leftoverCards;

// One dealing, as the game deals and the replay deals again: the deck
// shuffled by the generator (called with 2, 3, ..., 54), then one draw of a
// player's index (the landlord, or with bidding the first bidder). Position
// i of the deck goes to player index i % 3, the last three are left over.
struct Dealing {
    std::vector<Card> deck;
    int drawn = 0;

    // The 17 cards of the player index, in the order they were dealt.
    std::vector<Card> hand(int index) const;
    std::vector<Card> leftover() const;
};

Dealing dealCards(const IndexGenerator& generator);
