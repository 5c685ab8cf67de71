/*
 * Chooses a play for the seat to move in one of three styles, and plays whole deals out with a
 * style for each seat. The partner and cautious styles pass at once on a partner's play; otherwise
 * they adjust the greedy choice, taken as a callable so that styleMove works it out only when
 * needed. An empty PackedPlay is a pass.
 */
#include "search/styles.h"

namespace {

using namespace packed;

bool partnersPlayStands(const DealState& deal) { return !deal.leading() && sameSide(deal.toMove(), deal.lastSeat()); }

// The partner style's play, given the greedy one when it may be needed:
// `greedy` is called at most once.
template <typename Greedy>
PackedPlay partnerMove(const DealState& deal, Greedy greedy) {
    if (partnersPlayStands(deal)) {
        return PackedPlay{};
    }
    const PackedPlay play = greedy();
    // A bomb or the rocket over anything else only against a hand close to its end.
    if (!deal.leading() && isBombOrRocket(play.type) && !isBombOrRocket(deal.onTable().type) &&
        total(deal.hand(deal.lastSeat())) > closeToTheEnd) {
        // Over a pair, a bomb is held back while the pair's owner has 5 cards left, and played at
        // 4.
        return PackedPlay{};
    }
    return play;
}

template <typename Greedy>
PackedPlay cautiousMove(const DealState& deal, Greedy greedy) {
    if (partnersPlayStands(deal)) {
        return PackedPlay{};
    }
    const PackedCounts hand = deal.hand(deal.toMove());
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
    // The whole hand decides when leading, when it is nothing but bombs, or when an opponent is
    // down to 2 cards.
    if (deal.leading() || kept == hand || fewestOfTheOtherSide(deal) <= aboutToGoOut) {
        return greedy();
    }
    return PackedPlay{};
}

}  // namespace

int fewestOfTheOtherSide(const DealState& deal) {
    int fewest = landlordHandSize;
    for (int seat = 0; seat < seatCount; ++seat) {
        if (!sameSide(seat, deal.toMove())) {
            // With farmers at 7 and 3 cards the landlord gets 3; a farmer gets the landlord's
            // count.
            fewest = std::min(fewest, total(deal.hand(seat)));
        }
    }
    return fewest;
}

PackedPlay styleMove(Style style, const DealState& deal) {
    const auto greedy = [&deal] { return greedyMove(deal); };
    switch (style) {
        case Style::Partner:
            return partnerMove(deal, greedy);
        case Style::Cautious:
            return cautiousMove(deal, greedy);
        default:
            return greedy();
    }
}

std::array<PackedPlay, styleCount> everyStyleMove(const DealState& deal) {
    const PackedPlay greedy = greedyMove(deal);
    const auto known = [&greedy] { return greedy; };
    // The order must match the Style enumerators, since the result is read by style.
    return {greedy, partnerMove(deal, known), cautiousMove(deal, known)};
}

int stylePlayout(DealState deal, const std::array<Style, seatCount>& styles) {
    return playOut(deal, [&styles](const DealState& now) {
        return styleMove(styles[static_cast<std::size_t>(now.toMove())], now);
    });
}
