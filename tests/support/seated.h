#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "analysis/rank_counts.h"
#include "players/kav_player.h"
#include "search/deal_state.h"
#include "search/packed_play.h"
#include "support/notation.h"

// The deal a player alone sits at, as the referee holds it in the player's
// turn: its hand at its seat, to move; the play `onTable` on the table, made
// by `lastSeat` (-1 for none); the rest of the deck, less that play, in the
// other two hands, lowest first to the next seat.
inline DealState dealFor(const KavPlayer& player, int lastSeat = -1, const std::vector<Card>& onTable = {}) {
    const int seat = player.getSeat();
    const PackedCounts own = packed::packedOf(countsOf(player.getHand()));
    const PackedCounts played = packed::packedOf(countsOf(onTable));
    PackedCounts rest = packed::fullDeck - own;
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        const int gone = std::min(packed::countOf(rest, rank), packed::countOf(played, rank));
        rest -= packed::one(rank) * static_cast<unsigned>(gone);
    }
    std::array<PackedCounts, seatCount> hands{};
    const int next = nextSeatAfter(seat);
    hands[static_cast<std::size_t>(seat)] = own;
    hands[static_cast<std::size_t>(next)] = packed::lowestCards(rest, farmerHandSize);
    hands[static_cast<std::size_t>(nextSeatAfter(next))] = rest - hands[static_cast<std::size_t>(next)];
    PackedPlay table;
    if (lastSeat >= 0) {
        table = packedClassify(played);
        table.cards = played;
    }
    return {hands, seat, lastSeat, table};
}

inline DealState dealFor(const KavPlayer& player, int lastSeat, const std::string& onTable) {
    return dealFor(player, lastSeat, cardsOf(onTable));
}
