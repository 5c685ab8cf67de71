#include "analysis/pattern_to_cards.h"

#include <array>

namespace {

// The one working group of patternToCards, for the whole run; at namespace
// scope it is ready before main, with no guard on every call.
std::vector<Card> working;

}  // namespace

std::vector<Card> patternToCards(CardPattern pattern) {
    working.clear();
    if (pattern.type == PatternType::None) {
        return working;
    }
    // Counted by rank and written from the highest rank down: the group comes
    // out strongest first, as sorting it would leave it.
    std::array<int, highestRank + 1> counts{};
    for (const int rank : pattern.slots()) {
        if (rank >= lowestRank && rank <= highestRank) {
            ++counts[rank];
        }
    }
    for (int rank = highestRank; rank >= lowestRank; --rank) {
        for (int n = counts[rank]; n > 0; --n) {
            working.emplace_back(std::string(faceOfRank(rank)));
        }
    }
    return working;
}
