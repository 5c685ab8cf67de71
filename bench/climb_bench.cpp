/*
 * Times the rank-table analysis, the classifier, the search for a beating play, a computer turn
 * and a whole scripted deal with Google Benchmark. Each function prepares its input before the
 * `for (auto _ : state)` loop, since only the loop's body is timed. What a timed call may change
 * is made or copied anew inside the loop, so that copying is part of the figure.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/beating_search.h"
#include "analysis/classify_pattern.h"
#include "cli/options.h"
#include "game/game.h"
#include "io/output_buffers.h"
#include "players/kav_human_player.h"
#include "players/kav_player.h"
#include "support/notation.h"
#include "support/seated.h"

namespace {

// A landlord's hand after the deal, and one late in a deal.
const std::vector<Card> fullHand = cardsOf("JOKER 2 2 A A K K Q Q Q 10 9 9 8 7 7 6 5 3 3");
const std::vector<Card> lateHand = cardsOf("K 9 9 6 4");

// Tally and analysis are timed as one, because each pass analyses the table that tallyCards has
// just returned.
void tallyAndAnalyse(benchmark::State& state) {
    for (auto _ : state) {
        RankTable* table = KavPlayer::tallyCards(fullHand);
        analyseRanks(*table);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(tallyAndAnalyse);

void classifyMix(benchmark::State& state) {
    const char* const groups[] = {"7",
                                  "9 9",
                                  "Q Q Q",
                                  "5 5 5 3",
                                  "8 8 8 K K",
                                  "3 4 5 6 7 8 9",
                                  "4 4 5 5 6 6",
                                  "9 9 9 9 3 4",
                                  "5 5 5 5 3 3 9 9",
                                  "3 3 3 4 4 4",
                                  "3 3 3 4 4 4 7 9",
                                  "3 3 3 4 4 4 7 7 8 8",
                                  "2 2 2 2",
                                  "joker JOKER",
                                  "3 4",
                                  "3 3 3 4 4 4 5 5 5 7 7 7"};
    // Counting happens once, outside the timed loop, which leaves the classifier and the table
    // copies as the cost measured.
    std::vector<RankTable> tables;
    for (const char* group : groups) {
        RankTable table;
        countCards(table, cardsOf(group));
        tables.push_back(table);
    }
    for (auto _ : state) {
        for (const RankTable& counted : tables) {
            RankTable table = counted;
            benchmark::DoNotOptimize(classifyPattern(table));
        }
    }
    // An item is one group: ten passes over the sixteen groups count as 160 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tables.size()));
}
BENCHMARK(classifyMix);

void findBeating(benchmark::State& state, const char* target) {
    const CardPattern pattern = patternOf(target);
    RankTable hand;
    countCards(hand, fullHand);
    for (auto _ : state) {
        RankTable table = hand;
        benchmark::DoNotOptimize(findBeatingPattern(table, pattern));
    }
}
// The full hand can answer the targets up to PairStraight: Q Q Q beats 4 4 4, 5 6 7 8 9 beats 3 4
// 5 6 7, and Q Q K K A A beats 3 3 4 4 5 5.
BENCHMARK_CAPTURE(findBeating, Single, "4");
BENCHMARK_CAPTURE(findBeating, Pair, "4 4");
BENCHMARK_CAPTURE(findBeating, Triple, "4 4 4");
BENCHMARK_CAPTURE(findBeating, TripleWithOne, "4 4 4 3");
BENCHMARK_CAPTURE(findBeating, TripleWithPair, "4 4 4 3 3");
BENCHMARK_CAPTURE(findBeating, Straight, "3 4 5 6 7");
BENCHMARK_CAPTURE(findBeating, PairStraight, "3 3 4 4 5 5");
// From here on the search has nothing to find: the full hand holds one triple, no four of a kind
// and a single joker. These cases time a search that fails.
BENCHMARK_CAPTURE(findBeating, FourWithTwo, "4 4 4 4 3 5");
BENCHMARK_CAPTURE(findBeating, FourWithTwoPairs, "4 4 4 4 3 3 5 5");
BENCHMARK_CAPTURE(findBeating, Airplane, "3 3 3 4 4 4");
BENCHMARK_CAPTURE(findBeating, AirplaneWithOnes, "3 3 3 4 4 4 7 8");
BENCHMARK_CAPTURE(findBeating, AirplaneWithPairs, "3 3 3 4 4 4 7 7 8 8");
BENCHMARK_CAPTURE(findBeating, Bomb, "4 4 4 4");
BENCHMARK_CAPTURE(findBeating, Rocket, "joker JOKER");

// A computer turn, including the copy of the player that each turn consumes.
void computerTurn(benchmark::State& state, const std::vector<Card>* hand, const char* onTable) {
    KavPlayer player("Alice");
    player.takeCards(*hand);
    // An empty `onTable` means that the player leads, with -1 as the last seat to play. Otherwise
    // the player moves to seat 1, and the cards on the table are seat 0's.
    if (*onTable != '\0') {
        player.setSeat(1);
    }
    const DealState deal = dealFor(player, *onTable != '\0' ? 0 : -1, onTable);
    player.sitAt(deal);
    for (auto _ : state) {
        KavPlayer turn = player;
        benchmark::DoNotOptimize(turn.play());
    }
}
BENCHMARK_CAPTURE(computerTurn, LeadingFullHand, &fullHand, "");
BENCHMARK_CAPTURE(computerTurn, LeadingLateHand, &lateHand, "");
// Q Q Q is the hand's only triple, so it is the one that can answer 8 8 8 4.
BENCHMARK_CAPTURE(computerTurn, FollowingFullHand, &fullHand, "8 8 8 4");

// One whole deal as the program plays it, with the person's lines scripted
// and every line of output discarded.
void wholeDeal(benchmark::State& state) {
    std::ifstream file(CLIMB_DEAL_INPUT);
    std::string name;
    // The first line of the input is the person's name; the rest is what the person types during
    // the deal.
    std::getline(file, name);
    std::stringstream rest;
    rest << file.rdbuf();
    const std::string typed = rest.str();
    DiscardBuffer nowhere;
    std::ostream table(&nowhere);
    for (auto _ : state) {
        TextLineSource lines(typed);
        // The typed lines fit one particular deal, so std::rand is set back before each pass.
        // Without this, later passes would go on from where the last one stopped.
        std::srand(defaultSeed);
        KavPlayer alice("Alice", table);
        KavPlayer bob("Bob", table);
        KavHumanPlayer human(name, lines, table);
        Game game(&alice, &bob, &human, randomIndex, table);
        game.run();
        if (human.hasLeft()) {
            // SkipWithError only marks the run as failed; the loop still has to be left by hand.
            state.SkipWithError("the scripted deal did not finish");
            break;
        }
    }
}
BENCHMARK(wholeDeal);

}  // namespace

BENCHMARK_MAIN();
