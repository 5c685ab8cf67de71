#include "search/deal_state.h"

using namespace packed;

DealState::DealState(const std::array<PackedCounts, seatCount>& hands, int toMove)
    : hands(hands), mover(toMove), firstMover(toMove) {}

DealState::DealState(const std::array<PackedCounts, seatCount>& hands, int toMove, int lastSeat,
                     const PackedPlay& onTable)
    : hands(hands), mover(toMove), tableSeat(lastSeat), table(onTable), firstMover(toMove) {}

bool DealState::holds(PackedCounts cards) const { return containsCards(hand(mover), cards); }

std::vector<PackedPlay> DealState::legalMoves() const { return packedLegalMoves(hand(mover), leading(), table); }

void DealState::apply(const PackedPlay& move) {
    ++turnCount;
    // A farmer answering the other farmer's play: both farmers' seats are
    // not the landlord's, and the one on the table is not the mover's own.
    if (mover != landlordSeat && tableSeat > landlordSeat && tableSeat != mover) {
        ++(move.type == PatternType::None ? partnerPasses : partnerBeats);
    }
    if (move.type != PatternType::None) {
        PackedCounts& own = hands[static_cast<std::size_t>(mover)];
        own -= move.cards;
        table = packedTableReading(move);
        tableSeat = mover;
        if (own == 0) {
            won = mover;
        }
    }
    mover = nextSeatAfter(mover);
}

void DealState::trade(int seat, int other, PackedCounts cards, PackedCounts back) {
    hands[static_cast<std::size_t>(seat)] += back - cards;
    hands[static_cast<std::size_t>(other)] += cards - back;
}

SeatView DealState::view(int seat) const {
    SeatView seen;
    seen.hand = slotCountsOf(hand(seat));
    seen.seat = seat;
    for (int s = 0; s < seatCount; ++s) {
        seen.held[static_cast<std::size_t>(s)] = total(hand(s));
    }
    // Every card is in a hand or has been played: what the seat cannot see
    // is the other two hands.
    seen.unseen = slotCountsOf(hand(nextSeatAfter(seat)) + hand(nextSeatAfter(nextSeatAfter(seat))));
    seen.lastSeat = tableSeat;
    seen.lastPlay = slotCountsOf(tableSeat == -1 ? 0 : table.cards);
    seen.turn = turnsOf(seat);
    seen.partnerPasses = partnerPasses;
    seen.partnerBeats = partnerBeats;
    return seen;
}

PackedPlay greedyMove(const DealState& deal) {
    const PackedPlay& onTable = deal.onTable();
    return packedGreedyChoice(deal.hand(deal.toMove()), deal.leading(), onTable.type, onTable.mainRank, onTable.length);
}

int greedyPlayout(DealState deal) {
    return playOut(deal, [](const DealState& now) { return greedyMove(now); });
}
