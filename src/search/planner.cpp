#include "search/planner.h"

#include <algorithm>

#include "search/packed_moves.h"
#include "search/styles.h"

namespace {

using namespace packed;

// The plays saved by runs of the mask's ranks: a run of `shortest` ranks or
// more is one play instead of one a rank.
int savedByRuns(PackedCounts mask, int shortest) {
    int saved = 0;
    while (mask != 0) {
        const int low = lowestOf(mask);
        const int length = runFrom(mask, low);
        saved += length >= shortest ? length - 1 : 0;
        mask &= ~ranksFromTo(low, low + length - 1);
    }
    return saved;
}

// The plays of a hand without bombs, the rocket or runs of singles.
int groupsLeft(PackedCounts hand) {
    const PackedCounts triples = exactlyThree(hand) & plainRanks;
    const PackedCounts pairs = exactlyTwo(hand);
    // A mask holds one a rank, so its total is its number of ranks.
    const int singles = total(exactlyOne(hand));
    // Each triple, in a run or not, takes one single or one pair along.
    const int carried = std::min(total(triples), singles + total(pairs));
    const int triplePlays = total(triples) - savedByRuns(triples & sequenceRanks, shortestAirplane);
    const int pairPlays = total(pairs) - savedByRuns(pairs & sequenceRanks, shortestPairStraight);
    return triplePlays + pairPlays + singles - carried;
}

// The fewest plays with at most `depth` runs of singles taken out first, each
// of the shortest length or as long as it goes.
int playsWithRuns(PackedCounts hand, int depth) {
    int best = groupsLeft(hand);
    if (depth == 0) {
        return best;
    }
    const PackedCounts present = atLeastOne(hand) & sequenceRanks;
    for (PackedCounts starts = runStarts(present, shortestStraight); starts != 0; starts &= starts - 1) {
        const int low = lowestOf(starts);
        const int longest = runFrom(present, low);
        best = std::min(best, 1 + playsWithRuns(hand - sequence(low, shortestStraight, 1), depth - 1));
        if (longest > shortestStraight) {
            best = std::min(best, 1 + playsWithRuns(hand - sequence(low, longest, 1), depth - 1));
        }
    }
    return best;
}

// How much worse a play is than another: the plays it leaves first, then its
// rank, so that the lowest of equals goes; a bomb or the rocket only when
// nothing else comes near; a lone low card or pair fed to a hand of one or two
// only when nothing else does.
int cost(const PackedPlay& play, PackedCounts hand, int fewest, PlannerRoom& room) {
    constexpr int perPlayLeft = 64;  // above every rank
    constexpr int bombCost = 16 * perPlayLeft;
    // A single fed to a hand of one costs the more the lower it is, the
    // higher joker too a little.
    constexpr int aboveTheHigherJoker = highestRank + 3;
    constexpr int perRankBelow = 16;
    constexpr int fedPairCost = 4 * perPlayLeft;
    int value = room.playsLeft(hand - play.cards) * perPlayLeft + play.mainRank;
    if (isBombOrRocket(play.type)) {
        value += bombCost;
    }
    if (play.type == PatternType::Single && fewest == 1) {
        value += (aboveTheHigherJoker - play.mainRank) * perRankBelow;
    }
    if (play.type == PatternType::Pair && fewest == 2) {
        value += fedPairCost;
    }
    return value;
}

// With two plays to go, a lead that leaves one and that nothing unseen beats:
// it keeps the lead for the last play. A pass when there is none.
PackedPlay unbeatenLead(const DealState& deal, PlannerRoom& room) {
    const int seat = deal.toMove();
    const PackedCounts hand = deal.hand(seat);
    const PackedCounts unseen = deal.hand(nextSeatAfter(seat)) + deal.hand(nextSeatAfter(nextSeatAfter(seat)));
    for (const PackedPlay& move : room.moves) {
        if (move.type != PatternType::None && room.playsLeft(hand - move.cards) == 1 &&
            packedGreedyChoice(unseen, false, move.type, move.mainRank, move.length).type == PatternType::None) {
            return move;
        }
    }
    return PackedPlay{};
}

}  // namespace

int playsLeft(PackedCounts hand) {
    int plays = 0;
    if ((atLeastOne(hand) & jokers) == jokers) {
        ++plays;
        hand -= jokers;
    }
    const PackedCounts bombs = exactlyFour(hand) & plainRanks;
    plays += total(bombs);
    hand -= bombs * 4U;
    constexpr int runsTriedInTurn = 2;
    return plays + playsWithRuns(hand, runsTriedInTurn);
}

PlannerRoom::PlannerRoom()
    : reckoned(std::size_t{1} << reckonedBits, ~PackedCounts{0}),
      leads(std::size_t{1} << slotBits, Lead{~PackedCounts{0}, {}}),
      answers(std::size_t{1} << answerBits, Answer{~PackedCounts{0}, 0, {}}) {
    moves.reserve(mostPlaysOfAHand);
}

namespace {

constexpr unsigned countBits = 60;  // below them, the fifteen ranks' counts
constexpr PackedCounts handBits = (PackedCounts{1} << countBits) - 1;

std::size_t slotOf(PackedCounts key, unsigned slotBits) {
    return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ULL) >> (64U - slotBits));
}

// The cheapest play of the room's moves, a pass when there is none.
PackedPlay cheapest(PackedCounts hand, int fewest, PlannerRoom& room) {
    PackedPlay best{};
    int lowestCost = 0;
    for (const PackedPlay& move : room.moves) {
        if (move.type == PatternType::None) {
            continue;
        }
        const int c = cost(move, hand, fewest, room);
        if (best.type == PatternType::None || c < lowestCost) {
            best = move;
            lowestCost = c;
        }
    }
    return best;
}

// The whole hand when one play empties it, else a pass.
PackedPlay goingOut(PackedCounts hand, const std::vector<PackedPlay>& moves) {
    for (const PackedPlay& move : moves) {
        if (move.cards == hand) {
            return move;
        }
    }
    return PackedPlay{};
}

PackedPlay plannedLead(const DealState& deal, PlannerRoom& room) {
    const PackedCounts hand = deal.hand(deal.toMove());
    const int fewest = fewestOfTheOtherSide(deal);
    const bool twoToGo = room.playsLeft(hand) == 2;
    // Short of two plays to go, the lead follows from the hand and from
    // whether the other side holds one card, two or more, and the same hands
    // come back playout after playout.
    constexpr int fewestThatMatters = 3;
    const PackedCounts key = hand | static_cast<PackedCounts>(std::min(fewest, fewestThatMatters)) << countBits;
    PlannerRoom::Lead& known = room.leads[slotOf(key, PlannerRoom::slotBits)];
    if (!twoToGo && known.key == key) {
        return known.play;
    }
    packedLegalMoves(hand, true, PackedPlay{}, room.moves);
    PackedPlay lead = goingOut(hand, room.moves);
    if (lead.type == PatternType::None && twoToGo) {
        lead = unbeatenLead(deal, room);
    }
    if (lead.type == PatternType::None) {
        lead = cheapest(hand, fewest, room);
    }
    if (!twoToGo) {
        known = PlannerRoom::Lead{key, lead};
    }
    return lead;
}

// Whether one play of the whole hand could beat the table: it must be of the
// table's kind, and so as many cards, unless it is a bomb or the rocket. A
// table known by its kind alone (the position a search starts from) may be
// beaten by anything.
bool mayGoOutOver(PackedCounts hand, const PackedPlay& table) {
    return table.cards == 0 || total(hand) == total(table.cards) || hand == bombCards(hand);
}

// The cheapest play of the room's moves, when it is worth making against the
// other side; else a pass.
PackedPlay answerOf(PackedCounts hand, int fewest, bool ownerClose, PlannerRoom& room) {
    const PackedPlay best = cheapest(hand, fewest, room);
    if (best.type == PatternType::None) {
        return best;
    }
    const int after = room.playsLeft(hand - best.cards);
    if (isBombOrRocket(best.type)) {
        return ownerClose || after <= 1 ? best : PackedPlay{};
    }
    return after < room.playsLeft(hand) || ownerClose || fewest <= aboutToGoOut ? best : PackedPlay{};
}

PackedPlay plannedAnswer(const DealState& deal, PlannerRoom& room) {
    const int seat = deal.toMove();
    const PackedCounts hand = deal.hand(seat);
    // A partner's play stands unless the hand goes out over it; most often
    // it cannot, and the plays need not be listed to know it.
    if (sameSide(seat, deal.lastSeat()) && !mayGoOutOver(hand, deal.onTable())) {
        return PackedPlay{};
    }
    const bool partner = sameSide(seat, deal.lastSeat());
    const int fewest = fewestOfTheOtherSide(deal);
    const bool ownerClose = total(deal.hand(deal.lastSeat())) <= closeToTheEnd;
    // Besides the hand and the table's shape, the answer to the other side
    // follows from the shortest hand of that side and whether the table's
    // owner is close to its end: the same come back playout after playout.
    constexpr int fewestThatMatters = 3;
    const PackedCounts key = hand | static_cast<PackedCounts>(std::min(fewest, fewestThatMatters)) << countBits |
                             static_cast<PackedCounts>(ownerClose ? 1 : 0) << (countBits + 2U);
    const std::uint32_t table = shapeOf(deal.onTable());
    PlannerRoom::Answer& known = room.answers[slotOf(key ^ table, PlannerRoom::answerBits)];
    if (!partner && known.key == key && known.table == table) {
        return known.play;
    }
    packedLegalMoves(hand, false, deal.onTable(), room.moves);
    const PackedPlay out = goingOut(hand, room.moves);
    if (out.type != PatternType::None || partner) {
        return out;
    }
    const PackedPlay answer = answerOf(hand, fewest, ownerClose, room);
    known = PlannerRoom::Answer{key, table, answer};
    return answer;
}

}  // namespace

int PlannerRoom::playsLeft(PackedCounts hand) {
    PackedCounts& slot = reckoned[slotOf(hand, reckonedBits)];
    if ((slot & handBits) != hand) {
        // No hand holds more than fifteen plays, one a rank at most.
        slot = hand | static_cast<PackedCounts>(::playsLeft(hand)) << countBits;
    }
    return static_cast<int>(slot >> countBits);
}

PackedPlay plannerMove(const DealState& deal, PlannerRoom& room) {
    return deal.leading() ? plannedLead(deal, room) : plannedAnswer(deal, room);
}

namespace {

// The lowest play of the kind among the room's moves, or a pass.
PackedPlay lowestOfKind(const std::vector<PackedPlay>& moves, PatternType kind) {
    PackedPlay lowest{};
    for (const PackedPlay& move : moves) {
        if (move.type == kind && (lowest.type == PatternType::None || move.mainRank < lowest.mainRank)) {
            lowest = move;
        }
    }
    return lowest;
}

}  // namespace

PackedPlay planningPolicyMove(const DealState& deal, PlannerRoom& room) {
    const int seat = deal.toMove();
    const PackedPlay planned = plannerMove(deal, room);
    if (!deal.leading() || seat == landlordSeat) {
        return planned;
    }
    const int partner = seatCount - seat;  // the farmers sit at 1 and 2
    const int partnerHolds = total(deal.hand(partner));
    const PackedCounts hand = deal.hand(seat);
    if (partnerHolds > aboutToGoOut || planned.cards == hand || room.playsLeft(hand) <= 2) {
        return planned;
    }
    packedLegalMoves(hand, true, PackedPlay{}, room.moves);
    const PackedPlay pair = partnerHolds == 2 ? lowestOfKind(room.moves, PatternType::Pair) : PackedPlay{};
    const PackedPlay fed = pair.type != PatternType::None ? pair : lowestOfKind(room.moves, PatternType::Single);
    return fed.type != PatternType::None ? fed : planned;
}
