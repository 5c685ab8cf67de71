#include "analysis/rank_table.h"

namespace {

// Runs never reach "2" or the jokers, so they stop at "A".
constexpr int highestRunRank = 14;
constexpr int lastRunStart = 13;

int atLeast(int length, int minimum) { return length >= minimum ? length : 0; }

}  // namespace

void countCards(RankTable& table, const std::vector<Card>& group) {
    table = RankTable{};
    for (const Card& card : group) {
        const int rank = rankOf(card.face);
        if (rank > 0) {
            ++table[rank].count;
        }
    }
}

void analyseRanks(RankTable& table) {
    table[0].count = 0;
    table[1].count = 0;
    table[2].count = 0;
    const auto flag = [](RankInfo& info) {
        info.hasPair = info.count >= 2;
        info.hasTriple = info.count >= 3;
        info.hasFour = info.count >= 4;
        return info.count;
    };
    // "2" and the jokers belong to no run.
    int total = 0;
    for (int rank = highestRank; rank > highestRunRank; --rank) {
        total += flag(table[rank]);
    }
    // One pass from the top: the run beginning at a rank is that rank itself
    // plus the run beginning one above, and runs start no higher than "K".
    int singles = 0;
    int pairs = 0;
    int triples = 0;
    for (int start = highestRunRank; start >= lowestRank; --start) {
        RankInfo& info = table[start];
        const int count = flag(info);
        total += count;
        singles = count >= 1 ? singles + 1 : 0;
        pairs = count >= 2 ? pairs + 1 : 0;
        triples = count >= 3 ? triples + 1 : 0;
        if (start <= lastRunStart) {
            info.singleRun = atLeast(singles, shortestStraight);
            info.pairRun = atLeast(pairs, shortestPairStraight);
            info.tripleRun = atLeast(triples, shortestAirplane);
        }
    }
    table[0].count = total;
}
