#include "players/planning_player.h"

#include <utility>

#include "search/packed_play.h"

namespace {

using namespace packed;

// The view as a deal: the seat's own hand, and the cards it cannot see split
// between the other two by how many each holds, lowest first to the next
// seat. The policy reads of them only their union and how many each holds.
DealState dealOfView(const SeatView& view) {
    const bool leading = view.lastSeat == -1 || view.lastSeat == view.seat;
    const PackedPlay onTable = leading ? PackedPlay{} : packedClassify(packedOf(view.lastPlay));
    std::array<PackedCounts, seatCount> hands{};
    const int next = nextSeatAfter(view.seat);
    const PackedCounts unseen = packedOf(view.unseen);
    hands[static_cast<std::size_t>(view.seat)] = packedOf(view.hand);
    hands[static_cast<std::size_t>(next)] = lowestCards(unseen, view.held[static_cast<std::size_t>(next)]);
    hands[static_cast<std::size_t>(nextSeatAfter(next))] = unseen - hands[static_cast<std::size_t>(next)];
    return {hands, view.seat, view.lastSeat, onTable};
}

}  // namespace

RankCounts planningChoice(const SeatView& view, PlannerRoom& room) {
    return slotCountsOf(planningPolicyMove(dealOfView(view), room).cards);
}

PlanningPlayer::PlanningPlayer(std::string name, std::ostream& out) : KavPlayer(std::move(name), out) {}

std::vector<Card> PlanningPlayer::play() {
    std::vector<Card> cards = cardsOfCounts(planningChoice(seatView(), room));
    removeSorted(cards);
    return cards;
}
