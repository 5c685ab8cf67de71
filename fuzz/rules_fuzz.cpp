// Checks the rules engine on a hand and a group drawn from the deck.
#include <cstdlib>

#include "analysis/beating_search.h"
#include "analysis/classify_pattern.h"
#include "analysis/pattern_to_cards.h"
#include "fuzz_input.h"
#include "support/notation.h"

namespace {

// Counts the filled slots by rank into a vector laid out like that of ranksOf, so the two can be
// compared with ==. Slots of 3, 3, 3, 4 give three at rank 3 and one at rank 4; empty slots are
// not counted.
std::vector<int> slotRanks(const CardPattern& pattern) {
    std::vector<int> ranks(rankSlots, 0);
    for (const int rank : pattern.slots()) {
        if (rank != 0) {
            require(rank >= lowestRank && rank <= highestRank);
            ++ranks[rank];
        }
    }
    return ranks;
}

// The loop is bounded by `part` alone, so `whole` must be at least as long; here both hold
// rankSlots entries.
bool within(const std::vector<int>& part, const std::vector<int>& whole) {
    for (size_t r = 0; r < part.size(); ++r) {
        if (part[r] > whole[r]) {
            return false;
        }
    }
    return true;
}

CardPattern classified(const std::vector<Card>& group) {
    const CardPattern pattern = patternOf(group);
    if (group.empty()) {
        require(pattern.type == PatternType::None);
    } else if (pattern.type != PatternType::Invalid) {
        require(pattern.type != PatternType::None);
        // The slots must account for the whole group, so a kicker left out or entered twice fails
        // even when the type is right.
        require(slotRanks(pattern) == ranksOf(group));
    }
    return pattern;
}

void checkCards(const CardPattern& pattern) {
    const std::vector<Card> cards = patternToCards(pattern);
    if (pattern.type == PatternType::None) {
        require(cards.empty());
        return;
    }
    require(ranksOf(cards) == slotRanks(pattern));
    for (size_t i = 1; i < cards.size(); ++i) {
        // Equal neighbours pass; a card followed by a greater one fails.
        require(!(cards[i - 1] < cards[i]));
    }
}

void checkSearch(const RankTable& hand, const std::vector<int>& held, const CardPattern& target) {
    // The search may lower the counts it is given. Working on a copy keeps the hand as counted for
    // the second search.
    RankTable copy = hand;
    const CardPattern found = findBeatingPattern(copy, target);
    require(within(slotRanks(found), held));
    require(found.type == target.type || found.type == PatternType::Bomb || found.type == PatternType::Rocket ||
            found.type == PatternType::None);
    // None is left out because beats answers false for a pattern of that type.
    if (found.type == target.type && found.type != PatternType::None) {
        require(found.beats(target));
    }
    checkCards(found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    std::vector<Card> deck = makeDeck();
    const std::vector<Card> hand = input.drawCards(deck, 20);
    // Both draws remove their cards from the same deck, so the group holds no card of the hand.
    const std::vector<Card> group = input.drawCards(deck, 20);

    classified(hand);
    const CardPattern target = classified(group);

    RankTable handTable;
    countCards(handTable, hand);
    const std::vector<int> held = ranksOf(hand);
    checkSearch(handTable, held, target);

    // The kind of target a leading computer player tries.
    const CardPattern lead = CardPattern::of(static_cast<PatternType>(input.next() % patternTypeCount), belowEveryRank,
                                             input.next() % (longestSequence + 1));
    checkSearch(handTable, held, lead);
    return 0;
}
