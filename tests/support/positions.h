#pragma once

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "search/deal_state.h"
#include "search/packed_play.h"
#include "support/notation.h"

// Cards written as the person types them, as packed counts.
inline PackedCounts packedCards(const std::string& text) {
    return text.empty() ? 0 : packed::packedOf(countsOf(cardsOf(text)));
}

// A position made by hand: the three hands by seat, the seat to move, and
// who made which play on the table (-1 for none).
inline DealState position(const std::string& landlord, const std::string& first, const std::string& second,
                          int toMove = 0, int lastSeat = -1, const std::string& onTable = "") {
    PackedPlay table;
    if (lastSeat >= 0) {
        table = packedClassify(packedCards(onTable));
        table.cards = packedCards(onTable);
    }
    return DealState({packedCards(landlord), packedCards(first), packedCards(second)}, toMove, lastSeat, table);
}

// A shuffled deck dealt as the game deals it: 20 cards to the landlord,
// 17 to each farmer.
inline std::array<PackedCounts, seatCount> randomDeal(std::mt19937& engine) {
    std::vector<int> deck;
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        for (int k = 0; k < (rank >= lowJokerRank ? 1 : copiesOfPlainFace); ++k) {
            deck.push_back(rank);
        }
    }
    std::shuffle(deck.begin(), deck.end(), engine);
    std::array<PackedCounts, seatCount> hands{};
    for (std::size_t i = 0; i < deck.size(); ++i) {
        const std::size_t seat = i < landlordHandSize ? 0 : 1 + (i - landlordHandSize) % 2;
        hands[seat] += packed::one(deck[i]);
    }
    return hands;
}
