/*
 * Picks a style's play from what one seat may know, and PanelPlayer takes it out of the hand.
 * panelChoice sends a style down one of three ways: those that traitsOf describes go to traitMove
 * on a deal made up from the view, Random draws from the legal moves, and the rest go to
 * heuristicChoice, which filters that list and keeps the best by a comparison. No state is kept
 * here between turns.
 */
#include "players/panel_player.h"

#include <algorithm>
#include <random>
#include <utility>

#include "search/packed_moves.h"
#include "search/styles.h"
#include "search/traits.h"

namespace {

using namespace packed;

// Of two plays, the one a lowest-first player prefers: the lower deciding
// rank, then the lower cards.
bool lower(const PackedPlay& a, const PackedPlay& b) {
    // The larger lowestRankFirst value counts as the lower cards, hence the greater-than in the
    // tie-break.
    return a.mainRank != b.mainRank ? a.mainRank < b.mainRank : lowestRankFirst(a.cards) > lowestRankFirst(b.cards);
}

// The lead: the play taking the most cards, the lowest of those.
bool betterLead(const PackedPlay& a, const PackedPlay& b) {
    const int more = total(a.cards) - total(b.cards);
    return more != 0 ? more > 0 : lower(a, b);
}

// The best of the moves that `allowed` lets through, by `better`; a pass when none.
template <typename Allowed, typename Better>
PackedPlay bestOf(const std::vector<PackedPlay>& moves, Allowed allowed, Better better) {
    // This starts as a pass, so `found` tells whether there is a move to compare with yet. Of
    // equally good moves the first in the list stays.
    PackedPlay best;
    bool found = false;
    for (const PackedPlay& move : moves) {
        if (move.type != PatternType::None && allowed(move) && (!found || better(move, best))) {
            best = move;
            found = true;
        }
    }
    return best;
}

PackedPlay heuristicChoice(Strategy style, const SeatView& view, const std::vector<PackedPlay>& moves, bool leading) {
    const PackedCounts hand = packedOf(view.hand);
    const PackedCounts kept = style == Strategy::Cautious ? bombCards(hand) : 0;
    // Fills all four bits of each kept rank, so that the test below catches a move taking any
    // number of its cards. A kept four is 0100 and a single kicker from it 0001: those share no
    // bit, but 1111 and 0001 do. For styles that keep nothing the mask is zero.
    const PackedCounts keptRanks = atLeastOne(kept) * 0xFU;
    const auto plain = [keptRanks](const PackedPlay& move) {
        return !isBombOrRocket(move.type) && (move.cards & keptRanks) == 0;
    };
    const auto bombs = [](const PackedPlay& move) { return isBombOrRocket(move.type); };
    // The lowest bomb first, the rocket last.
    const auto lowerBomb = [](const PackedPlay& a, const PackedPlay& b) {
        // A rocket is never better than another move here, and any bomb is better than a rocket,
        // whatever their deciding ranks.
        return a.type != PatternType::Rocket && (b.type == PatternType::Rocket || a.mainRank < b.mainRank);
    };
    if (leading) {
        const PackedPlay lead = bestOf(moves, plain, betterLead);
        // A cautious hand can have no plain lead, when every card left belongs to a kept rank;
        // then a bomb or the rocket must open.
        return lead.type != PatternType::None ? lead : bestOf(moves, bombs, lowerBomb);
    }
    // The lead is dealt with above, so lastSeat is another player's seat here and can index `held`
    // further down. Testing it before the answer is sought keeps even a cheap plain play off the
    // partner's cards.
    if (sameSide(view.seat, view.lastSeat)) {
        return PackedPlay{};
    }
    const PackedPlay answer = bestOf(moves, plain, lower);
    if (answer.type != PatternType::None) {
        return answer;
    }
    // Partner watches only the owner of the play on the table. Otherwise any opponent short of
    // cards will do, even one that has passed, and so will a hand made of nothing but kept cards.
    bool bombNow = false;
    if (style == Strategy::Partner) {
        bombNow = view.held[static_cast<std::size_t>(view.lastSeat)] <= closeToTheEnd;
    } else {
        for (int seat = 0; seat < seatCount; ++seat) {
            bombNow =
                bombNow || (!sameSide(seat, view.seat) && view.held[static_cast<std::size_t>(seat)] <= aboutToGoOut);
        }
        bombNow = bombNow || kept == hand;
    }
    return bombNow ? bestOf(moves, bombs, lowerBomb) : PackedPlay{};
}

// The view as a deal whose other hands hold as many cards as the view says,
// whichever: all a trait reads of them is how many.
DealState dealOfView(const SeatView& view, const PackedPlay& onTable) {
    std::array<PackedCounts, seatCount> hands{};
    for (int seat = 0; seat < seatCount; ++seat) {
        // Both other hands are cut from the same full deck, so they can share cards with each
        // other and with the seat's own hand. Only their sizes mean anything.
        hands[static_cast<std::size_t>(seat)] =
            seat == view.seat ? packedOf(view.hand) : lowestCards(fullDeck, view.held[static_cast<std::size_t>(seat)]);
    }
    return {hands, view.seat, view.lastSeat, onTable};
}

}  // namespace

// Fields that a case does not set keep the defaults of StyleTraits. An empty result tells
// panelChoice to choose from the list of legal moves instead.
std::optional<StyleTraits> traitsOf(Strategy style) {
    StyleTraits traits;
    switch (style) {
        case Strategy::Hoarder:
            traits.beatsPartnerWithin = closeToTheEnd;
            traits.bombsWithin = aboutToGoOut;
            traits.keepsBombsWhole = true;
            traits.keepsSetsWhole = true;
            traits.holdsTopCards = true;
            traits.lead = LeadTrait::Lowest;
            return traits;
        case Strategy::Bomber:
            traits.lead = LeadTrait::Strongest;
            return traits;
        case Strategy::Steady:
            traits.beatsPartnerWithin = steadyBeatsPartnerWithin;
            traits.bombsWithin = steadyBombsWithin;
            traits.keepsSetsWhole = true;
            traits.holdsTopCards = true;
            traits.lead = LeadTrait::Lowest;
            return traits;
        default:
            return std::nullopt;
    }
}

RankCounts panelChoice(Strategy style, const SeatView& view, std::uint64_t deal) {
    const bool leading = view.lastSeat == -1 || view.lastSeat == view.seat;
    const PackedPlay onTable = leading ? PackedPlay{} : packedClassify(packedOf(view.lastPlay));
    if (const std::optional<StyleTraits> traits = traitsOf(style)) {
        return slotCountsOf(traitMove(*traits, dealOfView(view, onTable)).cards);
    }
    const std::vector<PackedPlay> moves = packedLegalMoves(packedOf(view.hand), leading, onTable);
    if (style == Strategy::Random) {
        // A new engine is seeded on each call, so the draw depends on the deal number, seat and
        // turn and not on earlier draws. The C++ standard fixes the numbers mt19937_64 gives for a
        // seed, so a replay needs only the same moves in the same order. The remainder needs at
        // least one move.
        std::mt19937_64 engine(deal * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(view.seat) * 1000003U +
                               static_cast<std::uint64_t>(view.turn));
        return slotCountsOf(moves[static_cast<std::size_t>(engine() % moves.size())].cards);
    }
    return slotCountsOf(heuristicChoice(style, view, moves, leading).cards);
}

PanelPlayer::PanelPlayer(std::string name, std::ostream& out, Strategy style, std::uint64_t deal)
    : KavPlayer(std::move(name), out), style(style), deal(deal) {}

// The player must have been given its deal by sitAt and its seat first, as seatView reads both. A
// pass gives an empty group, which leaves the hand as it is.
std::vector<Card> PanelPlayer::play() {
    std::vector<Card> cards = cardsOfCounts(panelChoice(style, seatView(), deal));
    removeSorted(cards);
    return cards;
}
