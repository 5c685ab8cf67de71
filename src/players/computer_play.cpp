#include "analysis/beating_search.h"
#include "analysis/classify_pattern.h"
#include "analysis/pattern_to_cards.h"
#include "players/kav_player.h"

namespace {

bool acceptableLead(PatternType type) {
    return type != PatternType::Bomb && type != PatternType::Rocket && type != PatternType::None;
}

int minimumLength(PatternType kind, int previous) {
    switch (kind) {
        case PatternType::Straight:
            return 5;
        case PatternType::PairStraight:
            return 3;
        case PatternType::Airplane:
        case PatternType::AirplaneWithOnes:
        case PatternType::AirplaneWithPairs:
            return 2;
        default:
            return previous;
    }
}

// Tries every kind from the most elaborate down, longest first, against a
// target that any rank beats, and takes the first answer that is neither a
// bomb, the rocket nor nothing. Each try searches its own copy of the table.
CardPattern chooseLead(const RankTable& hand) {
    CardPattern target;
    target.mainRank = 2;
    CardPattern recv;
    int minimum = 2;
    for (int kind = static_cast<int>(PatternType::AirplaneWithPairs); kind >= static_cast<int>(PatternType::Single);
         --kind) {
        target.type = static_cast<PatternType>(kind);
        minimum = minimumLength(target.type, minimum);
        for (int length = 12; length >= minimum; --length) {
            target.length = length;
            RankTable copy = hand;
            recv = findBeatingPattern(copy, target);
            if (acceptableLead(recv.type)) {
                return recv;
            }
        }
    }
    return recv;
}

}  // namespace

std::vector<Card> KavPlayer::play() {
    RankTable table;
    countCards(table, hand);
    analyseRanks(table);
    CardPattern chosen;
    if (leads()) {
        chosen = chooseLead(table);
    } else {
        const CardPattern target = classifyPattern(*tallyCards(lastPlay));
        chosen = findBeatingPattern(table, target);
    }
    std::vector<Card> cards = patternToCards(chosen);
    removeCards(cards);
    return cards;
}
