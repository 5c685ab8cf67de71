/*
 * Checks the two steps that fill a rank table: countCards sets the counts, and analyseRanks
 * derives from them the total, the pair, triple and four flags and the runs starting at each rank.
 * The table is indexed by rank, with the total in entry 0, and is reused between steps, so
 * resetting and repeating are tested as well.
 */
#include <gtest/gtest.h>

#include "analysis/rank_table.h"
#include "support/notation.h"

namespace {

RankTable analysed(const std::string& text) {
    RankTable table = tableOf(text);
    analyseRanks(table);
    return table;
}

struct RunCase {
    std::string group;
    int rank;
    int singleRun;
    int pairRun;
    int tripleRun;
};

}  // namespace

TEST(AnalyseRanks, RunsStartAtEachRankAndStopBeforeTheTwo) {
    // A run shorter than five singles, three pairs or two triples is recorded as 0. In 3 4 5 6 7 8
    // 9 the run from 5 is five long, but from 6 only four ranks remain. Higher counts also serve
    // the lower runs: five triples from 3 give 5 in all three fields, while from 6 only the triple
    // run is long enough.
    const std::vector<RunCase> cases = {
        {"3 4 5 6 7", 3, 5, 0, 0},
        {"3 4 5 6 7", 4, 0, 0, 0},
        {"3 4 5 6 7 8 9", 3, 7, 0, 0},
        {"3 4 5 6 7 8 9", 4, 6, 0, 0},
        {"3 4 5 6 7 8 9", 5, 5, 0, 0},
        {"3 4 5 6 7 8 9", 6, 0, 0, 0},
        {"10 J Q K A 2", 10, 5, 0, 0},
        {"J Q K A 2", 11, 0, 0, 0},
        {"Q Q K K A A", 12, 0, 3, 0},
        {"K K A A 2 2", 13, 0, 0, 0},
        {"K K A A 2 2", 12, 0, 0, 0},
        {"K K K A A A", 13, 0, 0, 2},
        {"A A A 2 2 2", 14, 0, 0, 0},
        {"7 7 7 8 8", 7, 0, 0, 0},
        {"3 3 3 4 4 4 5 5 5 6 6 6 7 7 7", 3, 5, 5, 5},
        {"3 3 3 4 4 4 5 5 5 6 6 6 7 7 7", 6, 0, 0, 2},
    };
    for (const RunCase& c : cases) {
        const RankTable table = analysed(c.group);
        EXPECT_EQ(table[c.rank].singleRun, c.singleRun) << c.group << " at " << c.rank;
        EXPECT_EQ(table[c.rank].pairRun, c.pairRun) << c.group << " at " << c.rank;
        EXPECT_EQ(table[c.rank].tripleRun, c.tripleRun) << c.group << " at " << c.rank;
    }
}

TEST(AnalyseRanks, FlagsTotalAndJokers) {
    RankTable table = analysed("5 5 5 5 7 7 7 8 8 joker JOKER");
    // The total of the whole group: 4 + 3 + 2 + 1 + 1.
    EXPECT_EQ(table[0].count, 11);
    // The flags build on each other: four cards also set those for a pair and a triple.
    EXPECT_TRUE(table[5].hasPair && table[5].hasTriple && table[5].hasFour);
    EXPECT_TRUE(table[7].hasPair && table[7].hasTriple && !table[7].hasFour);
    EXPECT_TRUE(table[8].hasPair && !table[8].hasTriple);
    EXPECT_EQ(table[16].count, 1);
    EXPECT_EQ(table[17].count, 1);
    for (int r = 14; r <= 17; ++r) {
        EXPECT_EQ(table[r].singleRun + table[r].pairRun + table[r].tripleRun, 0);
    }

    const RankTable once = table;
    // Analysing again must not add to the earlier result; entry 0 is compared too, so the total
    // may not double.
    analyseRanks(table);
    for (int r = 0; r < 18; ++r) {
        EXPECT_EQ(table[r].count, once[r].count);
        EXPECT_EQ(table[r].singleRun, once[r].singleRun);
        EXPECT_EQ(table[r].hasPair, once[r].hasPair);
    }
}

TEST(AnalyseRanks, EmptyGroupLeavesEverythingZero) {
    const RankTable table = analysed("");
    for (const RankInfo& info : table) {
        EXPECT_EQ(info.count, 0);
        EXPECT_FALSE(info.hasPair || info.hasTriple || info.hasFour);
        EXPECT_EQ(info.singleRun + info.pairRun + info.tripleRun, 0);
    }
}

TEST(CountCards, ResetsTheTableAndSkipsTextsThatAreNoFace) {
    // Analysed first so that flags and runs are filled, here a triple run of four from 3, and a
    // missing reset would be seen.
    RankTable table = analysed("3 3 3 4 4 4 5 5 5 6 6 6");
    countCards(table, cardsOf("Joker 7 j 7 10"));
    EXPECT_EQ(table[7].count, 2);
    EXPECT_EQ(table[10].count, 1);
    // Entry 0 is included: countCards leaves the total at 0, and it is filled in only by
    // analyseRanks.
    for (int r = 0; r < 18; ++r) {
        if (r != 7 && r != 10) {
            EXPECT_EQ(table[r].count, 0) << r;
        }
        EXPECT_EQ(table[r].tripleRun, 0) << "derived fields are reset too";
        EXPECT_FALSE(table[r].hasPair);
    }
}
