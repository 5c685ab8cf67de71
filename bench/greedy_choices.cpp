// The greedy choice of many random states, leading and following, made by the
// table-based choice (the rank table filled and analysed, then greedyChoice)
// and by the packed one, each in a function of its own so that callgrind can
// count them apart (--toggle-collect). `greedy_choices leading` or
// `greedy_choices following` makes only those; it prints how many it made.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "analysis/classify_pattern.h"
#include "analysis/rank_counts.h"
#include "players/computer_play.h"
#include "search/packed_play.h"
#include "support/notation.h"

namespace {

constexpr int stateCount = 20000;

struct State {
    RankCounts hand;
    PackedCounts packedHand;
    CardPattern onTable;  // None when leading
};

// Hands of every size, the table a combination of the other cards.
std::vector<State> randomStates(bool leading) {
    std::mt19937 engine(leading ? 1 : 2);
    std::vector<Card> deck = makeDeck();
    std::vector<State> states;
    while (static_cast<int>(states.size()) < stateCount) {
        std::shuffle(deck.begin(), deck.end(), engine);
        const auto size = static_cast<long>(1 + engine() % 20);
        const RankCounts hand = countsOf(std::vector<Card>(deck.begin(), deck.begin() + size));
        State state{hand, packed::packedOf(hand), CardPattern{}};
        if (!leading) {
            const auto tableSize = static_cast<long>(1 + engine() % 6);
            state.onTable = patternOf(std::vector<Card>(deck.begin() + size, deck.begin() + size + tableSize));
            if (state.onTable.type == PatternType::Invalid) {
                continue;
            }
        }
        states.push_back(state);
    }
    return states;
}

[[gnu::noinline]] int tableChoices(const std::vector<State>& states, bool leading) {
    int plays = 0;
    for (const State& state : states) {
        RankTable table = tableOfCounts(state.hand);
        analyseRanks(table);
        plays += greedyChoice(table, leading, state.onTable).type != PatternType::None ? 1 : 0;
    }
    return plays;
}

[[gnu::noinline]] int packedChoices(const std::vector<State>& states, bool leading) {
    int plays = 0;
    for (const State& state : states) {
        const CardPattern& table = state.onTable;
        plays += packedGreedyChoice(state.packedHand, leading, table.type, table.mainRank, table.length).type !=
                         PatternType::None
                     ? 1
                     : 0;
    }
    return plays;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    for (const bool leading : {true, false}) {
        if (!only.empty() && only != (leading ? "leading" : "following")) {
            continue;
        }
        const std::vector<State> states = randomStates(leading);
        const int table = tableChoices(states, leading);
        const int packedPlays = packedChoices(states, leading);
        std::printf("%s %d choices, %d and %d plays\n", leading ? "leading" : "following", stateCount, table,
                    packedPlays);
    }
    return 0;
}
