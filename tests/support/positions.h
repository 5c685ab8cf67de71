#pragma once

#include <string>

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
    return DealState({packedCards(landlord), packedCards(first), packedCards(second)}, toMove, lastSeat,
                     lastSeat < 0 ? PackedPlay{} : packedClassify(packedCards(onTable)));
}
