// The built program's options, run as a person would run them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

const std::string transcripts = CLIMB_TRANSCRIPTS;
const std::string tryHelp = "Try 'climb --help' for more information.\n";

ProgramRun climb(const std::vector<std::string>& args, const std::string& input = "") {
    return runProgram(CLIMB_EXE, args, input);
}

struct OptionCase {
    std::vector<std::string> args;
    int status;
    std::string err;  // standard error, exactly
    bool plays;       // the deal starts (standard output begins with the name prompt)
};

}  // namespace

TEST(CommandLine, EachFormOfEachOptionGivesItsStatusAndMessage) {
    const std::string dealEnds = "climb: standard input ended before the deal was over\n";
    const OptionCase cases[] = {
        {{}, 1, dealEnds, true},
        {{"--seed=7"}, 1, dealEnds, true},
        {{"--seed", "7"}, 1, dealEnds, true},
        {{"-s7"}, 1, dealEnds, true},
        {{"-s", "7"}, 1, dealEnds, true},
        {{"--se", "7"}, 1, dealEnds, true},
        {{"--seed", "0"}, 1, dealEnds, true},
        {{"--seed", "4294967295"}, 1, dealEnds, true},
        {{
             "--",
         },
         1,
         dealEnds,
         true},
        {{"--seed", "abc"}, 2, "climb: invalid deal number 'abc'\n" + tryHelp, false},
        {{"--seed", "-1"}, 2, "climb: invalid deal number '-1'\n" + tryHelp, false},
        {{"--seed", "4294967296"}, 2, "climb: invalid deal number '4294967296'\n" + tryHelp, false},
        {{"-s12x"}, 2, "climb: invalid deal number '12x'\n" + tryHelp, false},
        {{"--seed="}, 2, "climb: invalid deal number ''\n" + tryHelp, false},
        {{"--seed", "+7"}, 2, "climb: invalid deal number '+7'\n" + tryHelp, false},
        {{"--seed", " 7"}, 2, "climb: invalid deal number ' 7'\n" + tryHelp, false},
        {{"--seed"}, 2, "climb: option '--seed' requires an argument\n" + tryHelp, false},
        {{"-s"}, 2, "climb: option requires an argument -- 's'\n" + tryHelp, false},
        {{"--bogus"}, 2, "climb: unrecognized option '--bogus'\n" + tryHelp, false},
        {{"-x"}, 2, "climb: invalid option -- 'x'\n" + tryHelp, false},
        {{"--help=yes"}, 2, "climb: option '--help' doesn't allow an argument\n" + tryHelp, false},
        {{"deal"}, 2, "climb: extra operand 'deal'\n" + tryHelp, false},
        {{"--", "--seed=7"}, 2, "climb: extra operand '--seed=7'\n" + tryHelp, false},
        {{"--random", "--seed", "7"}, 2, "climb: --random and --seed cannot be used together\n" + tryHelp, false},
        {{"-s", "7", "-r"}, 2, "climb: --random and --seed cannot be used together\n" + tryHelp, false},
        {{"--opponent", "strong"}, 1, dealEnds, true},
        {{"--opponent=greedy", "--think=5"}, 1, dealEnds, true},
        {{"--opponent", "clever"}, 2, "climb: invalid opponent 'clever' (greedy or strong)\n" + tryHelp, false},
        {{"--think", "0"}, 2, "climb: invalid number of playouts '0' (1 to 1000000)\n" + tryHelp, false},
        {{"--think=1000001"}, 2, "climb: invalid number of playouts '1000001' (1 to 1000000)\n" + tryHelp, false},
        {{"--help"}, 0, "", false},
        {{"-h", "--bogus"}, 0, "", false},
        {{"--version"}, 0, "", false},
        {{"-V"}, 0, "", false},
    };
    for (const OptionCase& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) {
            shown += "[" + arg + "] ";
        }
        const ProgramRun run = climb(c.args, "Ann\n");
        EXPECT_EQ(run.status, c.status) << shown;
        EXPECT_EQ(run.err, c.err) << shown;
        EXPECT_EQ(run.out.rfind("Please input your name:\n", 0) == 0, c.plays) << shown << run.out;
        if (c.status == 2) {
            EXPECT_EQ(run.out, "") << shown;
        }
    }
}

TEST(CommandLine, HelpAndVersionSayWhatTheyShould) {
    const ProgramRun help = climb({"--help"});
    EXPECT_EQ(help.out.rfind("Usage: climb [OPTION]...\n", 0), 0U);
    for (const char* text : {"--seed=N", "--random", "--help", "--version", "Exit status", "Example"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
    // The GNU form: the program and version, the copyright, the licence.
    const std::string version = climb({"-V"}).out;
    EXPECT_EQ(version.rfind("climb " CLIMB_VERSION "\nCopyright (C) ", 0), 0U) << version;
    EXPECT_NE(version.find("\nLicense MIT"), std::string::npos) << version;
}

TEST(CommandLine, SeedPicksTheDeal) {
    const std::string fullDeal = readFile(transcripts + "/full_deal.in");
    const ProgramRun byDefault = climb({}, fullDeal);
    const ProgramRun named = climb({"--seed", "3267"}, fullDeal);
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.out, byDefault.out);
    EXPECT_EQ(named.out, readFile(transcripts + "/full_deal.out"));

    const ProgramRun seven = climb({"-s7"}, readFile(transcripts + "/seed_7.in"));
    EXPECT_EQ(seven.status, 0);
    EXPECT_EQ(seven.err, "");
    EXPECT_EQ(seven.out, readFile(transcripts + "/seed_7.out"));
}

TEST(CommandLine, ARandomDealIsReplayedByTheNumberItPrints) {
    const std::string typed = "Ann\n\n\n3\n\n";
    const ProgramRun random = climb({"--random"}, typed);
    const std::string prefix = "climb: deal ";
    ASSERT_EQ(random.err.rfind(prefix, 0), 0U) << random.err;
    const std::string number = random.err.substr(prefix.size(), random.err.find('\n') - prefix.size());
    const ProgramRun replay = climb({"--seed", number}, typed);
    EXPECT_EQ(replay.out, random.out);
    EXPECT_EQ(replay.status, random.status);
    EXPECT_EQ(random.err.substr(random.err.find('\n') + 1), replay.err);
}

TEST(CommandLine, HintsGoToStandardErrorAndChangeNothingElse) {
    const std::string fullDeal = readFile(transcripts + "/full_deal.in");
    const ProgramRun plain = climb({}, fullDeal);
    const ProgramRun hinted = climb({"--hints"}, fullDeal);
    EXPECT_EQ(hinted.status, 0);
    EXPECT_TRUE(hinted.out == plain.out) << "standard output differs";
    const std::string firstTurn =
        "Alice takes the three cards left over: J 10 7\n"
        "Alice has 12 cards (landlord), Bob has 17 cards; to beat: Alice's four of 7 with two pairs\n"
        "suggested: pass\n"
        "you hold three Qs, not four\n"
        "3 5 is no combination\n"
        "a pair of 9 does not beat a four of 7 with two pairs: play a higher four with two pairs, a bomb or the "
        "rocket, or pass with an empty line\n"
        "faces are case-sensitive: did you mean Q?\n";
    EXPECT_EQ(hinted.err.rfind(firstTurn, 0), 0U) << hinted.err;
    EXPECT_NE(hinted.err.find("new round: you lead\n"
                              "Alice has 4 cards (landlord), Bob has 16 cards; you lead, so you must play\n"
                              "suggested: Q Q Q\n"
                              "you lead, so you must play\n"),
              std::string::npos)
        << hinted.err;
    const std::string end = "You lose.\nleft in hand: Bob 9 8; you 10 6\n";
    EXPECT_EQ(hinted.err.substr(hinted.err.size() - end.size()), end);

    // The seed-7 deal is won by the person's side.
    const ProgramRun won = climb({"--hints", "--seed=7"}, readFile(transcripts + "/seed_7.in"));
    EXPECT_EQ(won.out, readFile(transcripts + "/seed_7.out"));
    EXPECT_NE(won.err.find("You win.\nleft in hand: "), std::string::npos) << won.err;
}

TEST(CommandLine, HintsShowNoControlOfATypedWord) {
    // U+009B, the one-character form of the escape that starts a colour.
    const ProgramRun run = climb({"--hints", "--seed", "5"},
                                 "Ann\n\xc2\x9b"
                                 "31m\n");
    EXPECT_NE(run.err.find("'?31m' is no card"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x9b'), std::string::npos) << run.err;
}

TEST(CommandLine, StrongOpponentsPlayTheSameDealTheSameWayEachTime) {
    const std::string fullDeal = readFile(transcripts + "/full_deal.in");
    const ProgramRun greedy = climb({}, fullDeal);
    const ProgramRun strong = climb({"--opponent", "strong"}, fullDeal);
    const ProgramRun again = climb({"--opponent=strong"}, fullDeal);
    EXPECT_TRUE(strong.out == again.out) << "the strong players chose differently";
    EXPECT_NE(strong.out, greedy.out);
    // The same cards are dealt and the same landlord drawn: rand is called as before.
    const auto firstHand = [](const std::string& out) {
        const size_t at = out.find(" holds: ");
        return out.substr(at, out.find('\n', at) - at);
    };
    EXPECT_EQ(firstHand(strong.out), firstHand(greedy.out));
    EXPECT_EQ(strong.out.substr(0, strong.out.find("plays:")), greedy.out.substr(0, greedy.out.find("plays:")));
}
