#include "search/traits.h"

namespace {

using namespace packed;

// Every card of the ranks in the mask (one bit a rank).
constexpr PackedCounts cardsOfRanks(PackedCounts ranks) { return ranks * 0xFU; }

constexpr int highestOf(PackedCounts mask) {
    return mask == 0 ? -1 : lowestRank + (63 - __builtin_clzll(mask)) / bitsPerRank;
}

PackedPlay greedyLead(PackedCounts cards) { return packedGreedyChoice(cards, true, PatternType::None, -1, -1); }

// Every card of one rank held, played alone.
PackedPlay rankAlone(PackedCounts hand, int rank) { return packedClassify(hand & cardsOfRanks(one(rank))); }

PackedPlay leadOf(const StyleTraits& traits, PackedCounts hand) {
    PackedCounts usable = hand;
    if (traits.keepsBombsWhole && bombCards(hand) != hand) {
        usable -= bombCards(hand);
    }
    if (traits.holdsTopCards && (usable & ~topCards) != 0 && total(hand) > closeToTheEnd) {
        usable &= ~topCards;
    }
    switch (traits.lead) {
        case LeadTrait::Lowest:
            return rankAlone(usable, lowestOf(atLeastOne(usable)));
        case LeadTrait::Strongest: {
            const int highest = highestOf(atLeastOne(usable) & sequenceRanks);
            return highest < 0 ? greedyLead(usable) : rankAlone(usable, highest);
        }
        default:
            return greedyLead(usable);
    }
}

// The ranks held exactly as often as a single, pair or triple on the table
// takes; every rank for the other kinds.
PackedCounts setsOfTheTablesSize(PackedCounts hand, PatternType table) {
    switch (table) {
        case PatternType::Single:
            return exactlyOne(hand);
        case PatternType::Pair:
            return exactlyTwo(hand);
        case PatternType::Triple:
            return exactlyThree(hand);
        default:
            return everyRank;
    }
}

PackedPlay answerOf(const StyleTraits& traits, const DealState& deal, PackedCounts hand) {
    const PackedPlay& table = deal.onTable();
    const auto greedyFrom = [&table](PackedCounts cards) {
        return packedGreedyChoice(cards, false, table.type, table.mainRank, table.length);
    };
    // The other side's shortest hand, counted only when a trait asks: most
    // answers of most profiles are the greedy one.
    int fewest = -1;
    const auto fewestHeld = [&fewest, &deal] {
        fewest = fewest < 0 ? fewestOfTheOtherSide(deal) : fewest;
        return fewest;
    };
    const auto nearTheEnd = [&] { return total(hand) <= closeToTheEnd || fewestHeld() <= closeToTheEnd; };
    PackedCounts usable = hand;
    if (traits.keepsBombsWhole) {
        usable -= bombCards(hand);
    }
    if (traits.holdsTopCards && !nearTheEnd()) {
        usable &= ~topCards;
    }
    if (traits.keepsSetsWhole) {
        usable &= cardsOfRanks(setsOfTheTablesSize(hand, table.type));
    }
    PackedPlay play = greedyFrom(usable);
    // What it keeps back it plays once a hand is close to its end.
    if (play.type == PatternType::None && usable != hand && nearTheEnd()) {
        play = greedyFrom(hand);
    }
    if (isBombOrRocket(play.type) && !isBombOrRocket(table.type) && traits.bombsWithin < anyHand &&
        fewestHeld() > traits.bombsWithin) {
        return PackedPlay{};
    }
    return play;
}

bool sameTraits(const StyleTraits& a, const StyleTraits& b) {
    return a.beatsPartnerWithin == b.beatsPartnerWithin && a.bombsWithin == b.bombsWithin &&
           a.keepsBombsWhole == b.keepsBombsWhole && a.keepsSetsWhole == b.keepsSetsWhole &&
           a.holdsTopCards == b.holdsTopCards && a.lead == b.lead;
}

}  // namespace

PackedPlay traitMove(const StyleTraits& traits, const DealState& deal) {
    const int seat = deal.toMove();
    const PackedCounts hand = deal.hand(seat);
    if (deal.leading()) {
        return leadOf(traits, hand);
    }
    if (sameSide(seat, deal.lastSeat()) && total(hand) > traits.beatsPartnerWithin) {
        return PackedPlay{};
    }
    return answerOf(traits, deal, hand);
}

int profileOf(const StyleTraits& traits) {
    for (int p = 0; p < profileCount; ++p) {
        if (sameTraits(profileTraits(p), traits)) {
            return p;
        }
    }
    return -1;
}
