#include "analysis/rank_table.h"

namespace {

// Runs never reach "2" or the jokers, so they stop at "A".
constexpr int highestRunRank = 14;
constexpr int lastRunStart = 13;

template <typename Test>
int runLength(const RankTable& table, int start, Test test) {
    int length = 0;
    for (int r = start; r <= highestRunRank && test(table[r]); ++r) {
        ++length;
    }
    return length;
}

int atLeast(int length, int minimum) { return length >= minimum ? length : 0; }

}  // namespace

void countCards(RankTable& table, const std::vector<Card>& group) {
    table.fill(RankInfo{});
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
    int total = 0;
    for (int r = lowestRank; r <= highestRank; ++r) {
        RankInfo& info = table[r];
        total += info.count;
        info.hasPair = info.count >= 2;
        info.hasTriple = info.count >= 3;
        info.hasFour = info.count >= 4;
    }
    table[0].count = total;
    for (int s = lowestRank; s <= lastRunStart; ++s) {
        table[s].singleRun = atLeast(runLength(table, s, [](const RankInfo& i) { return i.count >= 1; }), 5);
        table[s].pairRun = atLeast(runLength(table, s, [](const RankInfo& i) { return i.hasPair; }), 3);
        table[s].tripleRun = atLeast(runLength(table, s, [](const RankInfo& i) { return i.hasTriple; }), 2);
    }
}
