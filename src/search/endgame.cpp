#include "search/endgame.h"

#include <algorithm>

#include "search/packed_moves.h"

namespace {

using namespace packed;

// Who is to move, and, when following, the play to beat and its seat: what
// besides the hands tells one position from another.
std::uint32_t tableKey(const DealState& deal) {
    const auto mover = static_cast<std::uint32_t>(deal.toMove());
    if (deal.leading()) {
        return mover;
    }
    const PackedPlay& play = deal.onTable();
    return mover | static_cast<std::uint32_t>(deal.lastSeat() + 1) << 2U | static_cast<std::uint32_t>(play.type) << 4U |
           static_cast<std::uint32_t>(play.mainRank + 1) << 9U | static_cast<std::uint32_t>(play.length + 1) << 14U;
}

std::uint64_t hashOf(const DealState& deal) {
    std::uint64_t hash = tableKey(deal) * 0x9e3779b97f4a7c15ULL;
    for (int seat = 0; seat < seatCount; ++seat) {
        hash = (hash ^ deal.hand(seat)) * 0xbf58476d1ce4e5b9ULL;
        hash ^= hash >> 29U;
    }
    return hash;
}

int cardsOf(const PackedPlay& play) { return play.type == PatternType::None ? -1 : total(play.cards); }

}  // namespace

EndgameSearch::EndgameSearch(int tableBits)
    : entries(std::size_t{1} << static_cast<unsigned>(tableBits)), triedLists(std::size_t{1} << triedBits) {
    generated.reserve(mostPlaysOfAHand);
}

int EndgameSearch::landlordWins(const DealState& deal, int nodes) {
    // Each turn plays a card or passes, and no more than two pass in a row:
    // the lists of every depth the search can reach are made before it
    // starts, so that it allocates nothing once a position as large has been
    // searched.
    const auto cards = static_cast<std::size_t>(total(deal.hand(0) + deal.hand(1) + deal.hand(2)));
    while (movesAt.size() < 3 * cards + 1) {
        movesAt.emplace_back().reserve(mostTriedPlays);
    }
    nodesLeft = nodes;
    return solve(deal, 0);
}

EndgameSearch::Entry& EndgameSearch::slotOf(const DealState& deal) {
    return entries[static_cast<std::size_t>(hashOf(deal)) & (entries.size() - 1)];
}

// The plays worth trying from the position: of the groups of one kind,
// deciding rank and length, the one with the lightest extras; those that take
// most cards first, the pass last.
std::size_t EndgameSearch::tried(const DealState& deal, std::size_t depth) {
    while (movesAt.size() <= depth) {  // not reached: the depths were made beforehand
        movesAt.emplace_back().reserve(mostTriedPlays);
    }
    std::vector<PackedPlay>& moves = movesAt[depth];
    const PackedCounts hand = deal.hand(deal.toMove());
    // What the plays depend on besides the hand: the table's shape, or the lead.
    constexpr std::uint32_t leadShape = ~std::uint32_t{0};
    const PackedPlay& table = deal.onTable();
    const std::uint32_t shape = deal.leading() ? leadShape : shapeOf(table);
    TriedPlays& known =
        triedLists[static_cast<std::size_t>(((hand ^ shape) * 0x9e3779b97f4a7c15ULL) >> (64U - triedBits))];
    if (known.hand == hand && known.table == shape) {
        moves.assign(known.plays.begin(), known.plays.begin() + known.count);
        return moves.size();
    }
    packedLegalMoves(hand, deal.leading(), table, generated);
    keepLightestOfEachShape(generated, moves);
    sortPlaysStably(moves, [](const PackedPlay& a, const PackedPlay& b) { return cardsOf(a) > cardsOf(b); });
    if (moves.size() <= TriedPlays::most) {
        known.hand = hand;
        known.table = shape;
        known.count = static_cast<std::uint32_t>(moves.size());
        std::copy(moves.begin(), moves.end(), known.plays.begin());
    }
    return moves.size();
}

int EndgameSearch::solve(const DealState& deal, std::size_t depth) {
    if (deal.winner() >= 0) {
        return deal.winner() == landlordSeat ? 1 : 0;
    }
    Entry& entry = slotOf(deal);
    const std::uint32_t key = tableKey(deal);
    const std::array<PackedCounts, seatCount> hands{deal.hand(0), deal.hand(1), deal.hand(2)};
    if (entry.landlordWins >= 0 && entry.table == key && entry.hands == hands) {
        return entry.landlordWins;
    }
    if (--nodesLeft < 0) {
        return -1;
    }
    // The side to move wins when one of its plays wins; a play that empties
    // the hand is the first one tried, since it takes every card.
    const int moverWins = deal.toMove() == landlordSeat ? 1 : 0;
    int value = 1 - moverWins;
    // A list is read by index, as a deeper search may add depths.
    const std::size_t count = tried(deal, depth);
    for (std::size_t i = 0; i < count && value != moverWins; ++i) {
        DealState next = deal;
        next.apply(movesAt[depth][i]);
        const int outcome = solve(next, depth + 1);
        if (outcome < 0) {
            return -1;
        }
        value = outcome == moverWins ? moverWins : value;
    }
    // The entry may have been taken by a position met deeper down.
    Entry& settled = slotOf(deal);
    settled = Entry{hands, key, static_cast<std::int8_t>(value)};
    return value;
}
