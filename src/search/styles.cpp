#include "search/styles.h"

namespace {

using namespace packed;

PackedPlay partnerMove(const DealState& deal) {
    const int seat = deal.toMove();
    if (!deal.leading() && sameSide(seat, deal.lastSeat())) {
        return PackedPlay{};
    }
    const PackedPlay greedy = greedyMove(deal);
    // A bomb or the rocket over anything else only against a hand close to its end.
    if (!deal.leading() && isBombOrRocket(greedy.type) && !isBombOrRocket(deal.onTable().type) &&
        total(deal.hand(deal.lastSeat())) > closeToTheEnd) {
        return PackedPlay{};
    }
    return greedy;
}

PackedPlay cautiousMove(const DealState& deal) {
    const int seat = deal.toMove();
    if (!deal.leading() && sameSide(seat, deal.lastSeat())) {
        return PackedPlay{};
    }
    const PackedCounts hand = deal.hand(seat);
    const PackedCounts kept = bombCards(hand);
    const PackedPlay& table = deal.onTable();
    // First without the bombs and the rocket.
    if (kept != hand) {
        const PackedPlay play =
            packedGreedyChoice(hand - kept, deal.leading(), table.type, table.mainRank, table.length);
        if (play.type != PatternType::None && !isBombOrRocket(play.type)) {
            return play;
        }
    }
    if (deal.leading() || kept == hand || fewestOfTheOtherSide(deal) <= aboutToGoOut) {
        return greedyMove(deal);
    }
    return PackedPlay{};
}

}  // namespace

int fewestOfTheOtherSide(const DealState& deal) {
    int fewest = landlordHandSize;
    for (int seat = 0; seat < seatCount; ++seat) {
        if (!sameSide(seat, deal.toMove())) {
            fewest = std::min(fewest, total(deal.hand(seat)));
        }
    }
    return fewest;
}

PackedPlay styleMove(Style style, const DealState& deal) {
    switch (style) {
        case Style::Partner:
            return partnerMove(deal);
        case Style::Cautious:
            return cautiousMove(deal);
        default:
            return greedyMove(deal);
    }
}

int stylePlayout(DealState deal, const std::array<Style, seatCount>& styles) {
    return playOut(deal, [&styles](const DealState& now) {
        return styleMove(styles[static_cast<std::size_t>(now.toMove())], now);
    });
}
