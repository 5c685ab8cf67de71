#include "analysis/pattern_to_cards.h"

std::vector<Card> patternToCards(CardPattern pattern) {
    static std::vector<Card> working;
    working.clear();
    if (pattern.type == PatternType::None) {
        return working;
    }
    for (const int rank : pattern.slots()) {
        if (rank >= lowestRank && rank <= highestRank) {
            working.emplace_back(std::string(faceOfRank(rank)));
        }
    }
    sortCards(working);
    return working;
}
