// The arena, run as a person would run it: a short match of each kind.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"

namespace {

ProgramRun arena(const std::vector<std::string>& args) { return runProgram(CLIMB_ARENA_EXE, args, ""); }

// The landlord's wins, read from "landlord wins   N ...".
int landlordWins(const std::string& report) {
    const std::string label = "landlord wins";
    const size_t at = report.find(label);
    return at == std::string::npos ? -1 : std::stoi(report.substr(at + label.size()));
}

}  // namespace

TEST(Arena, GreedyAgainstGreedyIsTheGamesOwnDeal) {
    // The same deals as climb --seed 1 to 2000: 858 of them won by the landlord.
    const ProgramRun run = arena({"--deals", "2000"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(landlordWins(run.out), 858) << run.out;
    EXPECT_NE(run.out.find("no strong decisions"), std::string::npos);
}

TEST(Arena, TheStrongSideBeatsTheGreedyOneClearly) {
    // Greedy against greedy, the landlord wins about 43 % and the farmers 57 %.
    const ProgramRun landlord = arena({"--deals", "200", "--landlord", "strong", "--think", "100"});
    EXPECT_EQ(landlord.status, 0) << landlord.err;
    EXPECT_GE(landlordWins(landlord.out), 120) << landlord.out;  // 60 %
    const ProgramRun farmers = arena({"--deals", "200", "--farmers=strong", "--think=100"});
    EXPECT_EQ(farmers.status, 0) << farmers.err;
    EXPECT_LE(landlordWins(farmers.out), 60) << farmers.out;  // farmers 70 %
    EXPECT_NE(farmers.out.find("strong decisions: "), std::string::npos);
}

TEST(Arena, RefusesBadOptions) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--landlord", "clever"},
                                                 {"--deals", "0"},
                                                 {"--think", "x"},
                                                 {"extra"},
                                                 {"--bogus"}}) {
        const ProgramRun run = arena(args);
        EXPECT_EQ(run.status, 2) << args.front();
        EXPECT_NE(run.err.find("Try 'climb-arena --help' for more information."), std::string::npos);
    }
}
