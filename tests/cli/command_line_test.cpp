// The built program's options, run as a person would run them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/settings.h"
#include "game/game.h"
#include "support/program_run.h"

namespace {

const std::string transcripts = CLIMB_TRANSCRIPTS;
const std::string tryHelp = "Try 'climb --help' for more information.\n";

// Without an input the program meets the end of standard input at its first read, which is enough
// for options that never start a deal.
ProgramRun climb(const std::vector<std::string>& args, const std::string& input = "") {
    return runProgram(CLIMB_EXE, args, input);
}

// One command line with the result it must give; the usage table of the statistics test uses it
// too.
struct OptionCase {
    std::vector<std::string> args;
    int status;
    std::string err;  // standard error, exactly
    bool plays;       // the deal starts (standard output begins with the name prompt)
};

}  // namespace

TEST(CommandLine, EachFormOfEachOptionGivesItsStatusAndMessage) {
    const std::string dealEnds = "climb: standard input ended before the deal was over\n";
    // Three outcomes appear here: status 1 when the options are good and the deal then runs out of
    // input, 2 for a usage error, and 0 for help or version. Deal numbers are tried at both edges
    // of 32 bits: 4294967295 is taken and 4294967296 refused. "--se" is accepted as an unambiguous
    // start of "--seed", and "-h --bogus" succeeds because help ends the run before the bad option
    // is reached.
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
        {{"--think-ms", ".5"},
         2,
         "climb: invalid time '.5' (milliseconds above 0, at most 3600000)\n" + tryHelp,
         false},
        {{"--think-ms", "1.0005"},
         2,
         "climb: invalid time '1.0005' (milliseconds above 0, at most 3600000)\n" + tryHelp,
         false},
        {{"--think-ms", "0.000"},
         2,
         "climb: invalid time '0.000' (milliseconds above 0, at most 3600000)\n" + tryHelp,
         false},
        {{"--think-ms", "0.5"}, 1, dealEnds, true},
        {{"--", "--seed=7"}, 2, "climb: extra operand '--seed=7'\n" + tryHelp, false},
        {{"--random", "--seed", "7"}, 2, "climb: --random and --seed cannot be used together\n" + tryHelp, false},
        {{"-s", "7", "-r"}, 2, "climb: --random and --seed cannot be used together\n" + tryHelp, false},
        {{"--opponent", "strong"}, 1, dealEnds, true},
        {{"--opponent=greedy", "--think=5"}, 1, dealEnds, true},
        {{"--opponent", "clever"},
         2,
         "climb: invalid opponent 'clever' (beginner, easy, medium, hard, expert or master; or random, greedy, "
         "partner, cautious, hoarder, bomber, steady, planner, search, mixed, expert or reader)\n" +
             tryHelp,
         false},
        {{"--think", "0"}, 2, "climb: invalid number of playouts '0' (1 to 1000000)\n" + tryHelp, false},
        {{"--think=1000001"}, 2, "climb: invalid number of playouts '1000001' (1 to 1000000)\n" + tryHelp, false},
        {{"-t", "0"}, 2, "climb: invalid number of playouts '0' (1 to 1000000)\n" + tryHelp, false},
        {{"--opponent=hard", "-t5"}, 1, dealEnds, true},
        {{"--help"}, 0, "", false},
        {{"-h", "--bogus"}, 0, "", false},
        {{"--version"}, 0, "", false},
        {{"-V"}, 0, "", false},
    };
    for (const OptionCase& c : cases) {
        // Brackets around each argument keep an empty one, or one with a leading blank such as "
        // 7", visible in a failure message.
        std::string shown;
        for (const std::string& arg : c.args) {
            shown += "[" + arg + "] ";
        }
        // The input holds a name and nothing more, so a deal that starts cannot finish, and every
        // accepted command line ends with the same message and status 1.
        const ProgramRun run = climb(c.args, "Ann\n");
        EXPECT_EQ(run.status, c.status) << shown;
        EXPECT_EQ(run.err, c.err) << shown;
        // rfind with position 0 can match only at the start, so this asks whether the output
        // begins with the prompt. The tests below use the same idiom for prefixes.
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
    // CLIMB_VERSION must be a string literal, as it is joined to its neighbours when compiled.
    EXPECT_EQ(version.rfind("climb " CLIMB_VERSION "\nCopyright (C) ", 0), 0U) << version;
    EXPECT_NE(version.find("\nLicense MIT"), std::string::npos) << version;
}

TEST(CommandLine, SeedPicksTheDeal) {
    const std::string fullDeal = readFile(transcripts + "/full_deal.in");
    // With no option the program must play deal 3267, so this run and the named one have to agree
    // with each other and with the recording.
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
    // These few lines need not finish the deal. The test compares two runs with the same input, so
    // whatever status the first ends with, the second must end with it too.
    const std::string typed = "Ann\n\n\n3\n\n";
    const ProgramRun random = climb({"--random"}, typed);
    const std::string prefix = "climb: deal ";
    ASSERT_EQ(random.err.rfind(prefix, 0), 0U) << random.err;
    // The number is what stands between the prefix and the end of the first line; for "climb: deal
    // 52\n" that is "52".
    const std::string number = random.err.substr(prefix.size(), random.err.find('\n') - prefix.size());
    const ProgramRun replay = climb({"--seed", number}, typed);
    EXPECT_EQ(replay.out, random.out);
    EXPECT_EQ(replay.status, random.status);
    // A run with a named seed does not announce its deal, so the first line is cut from the random
    // run before the messages are compared.
    EXPECT_EQ(random.err.substr(random.err.find('\n') + 1), replay.err);
}

TEST(CommandLine, HintsGoToStandardErrorAndChangeNothingElse) {
    const std::string fullDeal = readFile(transcripts + "/full_deal.in");
    const ProgramRun plain = climb({}, fullDeal);
    const ProgramRun hinted = climb({"--hints"}, fullDeal);
    EXPECT_EQ(hinted.status, 0);
    EXPECT_TRUE(hinted.out == plain.out) << "standard output differs";
    // The first messages of the recorded deal, in order: the state of the table, a suggestion,
    // then one answer for each kind of bad input, which are too few cards of a face, no
    // combination, a play that does not beat the last one, and a face in the wrong case.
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
                              "suggested: K\n"
                              "you lead, so you must play\n"),
              std::string::npos)
        << hinted.err;
    // The closing lines must be the very last thing written, so they are compared with the tail of
    // the messages and not just searched for.
    const std::string end = "You lose.\nleft in hand: Bob 9 8; you 10 6\n";
    EXPECT_EQ(hinted.err.substr(hinted.err.size() - end.size()), end);

    // The seed-7 deal is won by the person's side.
    const ProgramRun won = climb({"--hints", "--seed=7"}, readFile(transcripts + "/seed_7.in"));
    EXPECT_EQ(won.out, readFile(transcripts + "/seed_7.out"));
    EXPECT_NE(won.err.find("You win.\nleft in hand: "), std::string::npos) << won.err;
}

// The typed bytes are split into two literals because a hex escape takes every hex digit that
// follows: written in one piece, \x9b would swallow the 3 and the 1 of "31m".
TEST(CommandLine, HintsShowNoControlOfATypedWord) {
    // U+009B, the one-character form of the escape that starts a colour.
    const ProgramRun run = climb({"--hints", "--seed", "5"},
                                 "Ann\n\xc2\x9b"
                                 "31m\n");
    // The two bytes of the character are shown as a single question mark, and the harmless rest of
    // the word stays readable.
    EXPECT_NE(run.err.find("'?31m' is no card"), std::string::npos) << run.err;
    // The raw byte is looked for as well, so that it cannot slip out in some other message of the
    // run.
    EXPECT_EQ(run.err.find('\x9b'), std::string::npos) << run.err;
}

TEST(CommandLine, StrongOpponentsPlayTheSameDealTheSameWayEachTime) {
    const std::string fullDeal = readFile(transcripts + "/full_deal.in");
    const ProgramRun greedy = climb({}, fullDeal);
    const ProgramRun strong = climb({"--opponent", "strong"}, fullDeal);
    // The option is written with "=" here and as two words above; both forms must lead to the same
    // play.
    const ProgramRun again = climb({"--opponent=strong"}, fullDeal);
    EXPECT_TRUE(strong.out == again.out) << "the strong players chose differently";
    // Without this check the test would also pass if the option were accepted and then ignored.
    EXPECT_NE(strong.out, greedy.out);
    // The same cards are dealt and the same landlord drawn: rand is called as before.
    const auto firstHand = [](const std::string& out) {
        // Takes the text from the first " holds: " to the end of its line, leaving out whatever
        // stands before it.
        const size_t at = out.find(" holds: ");
        return out.substr(at, out.find('\n', at) - at);
    };
    EXPECT_EQ(firstHand(strong.out), firstHand(greedy.out));
    // Up to the first play the two outputs must match to the letter; only the choices of the
    // players may differ after that.
    EXPECT_EQ(strong.out.substr(0, strong.out.find("plays:")), greedy.out.substr(0, greedy.out.find("plays:")));
}

namespace {

// A computer player that writes down its plays as a person would type them.
class TypingPlayer : public KavPlayer {
public:
    using KavPlayer::KavPlayer;

    // The choice is left to KavPlayer and only written down, so this player plays just as a plain
    // one would. Every call adds exactly one line, which keeps the script in step with the turns
    // the program will ask about.
    std::vector<Card> play() override {
        std::vector<Card> cards = KavPlayer::play();
        typed += joinFaces(cards) + "\n";
        return cards;
    }

    // Grows for as long as the player lives; it is read once the game has run.
    std::string typed;
};

// Deal `seed` played by three greedy players, the person's seat (index 2)
// included: what the person would type to play it so, and the points each
// player index wins.
struct ScriptedDeal {
    std::string typed;
    // Indexed in the order Alice, Bob, person, whatever seats the three get in the deal.
    std::array<int, 3> points{};
};

ScriptedDeal scriptedDeal(std::uint32_t seed) {
    // The generator behind rand is global, so it is seeded before the game is built. Every call
    // starts afresh from its seed, which lets the tests ask for the same deal again, in any order,
    // and get the same script.
    std::srand(seed);
    // All three players and the game write here, which keeps the rehearsal out of the test's own
    // output.
    std::ostringstream unseen;
    KavPlayer alice("Alice", unseen);
    KavPlayer bob("Bob", unseen);
    TypingPlayer ann("Ann", unseen);
    // The order of the players has to be that of the real program, with the person last, or the
    // script would answer for the wrong hand.
    Game(&alice, &bob, &ann, randomIndex, unseen).run();
    ScriptedDeal deal{ann.typed, {}};
    const bool landlordWins = landlordWon({&alice, &bob, &ann});
    const std::array<const KavPlayer*, 3> players{&alice, &bob, &ann};
    for (std::size_t k = 0; k < players.size(); ++k) {
        // Seat 0 is the landlord's, and it need not belong to player index 0, so the role is asked
        // of each player after the run.
        const bool landlord = players[k]->getSeat() == 0;
        // The landlord stands for 2 points and each farmer for 1. A player wins when their role is
        // the winning one, so a landlord's win gives +2, -1, -1 and a farmers' win -2, +1, +1; the
        // three always add up to 0.
        deal.points[k] = (landlord ? 2 : 1) * (landlord == landlordWins ? 1 : -1);
    }
    return deal;
}

// to_string already writes the minus of a loss, so only the plus is added: 2 becomes "+2", -1
// stays "-1" and 0 has no sign.
std::string signedPoints(int points) { return (points > 0 ? "+" : "") + std::to_string(points); }

}  // namespace

TEST(CommandLine, AMatchPlaysDealsInARowAndKeepsTheScore) {
    const std::uint32_t first = 40;
    // One name for the whole match; the lines of the three deals follow it directly.
    std::string typed = "Ann\n";
    std::string expectedErr;
    std::array<int, 3> score{};
    // Builds the typed input and the expected messages side by side. Deal k of the match is the
    // one numbered first + k, so the three are 40, 41 and 42.
    for (std::uint32_t k = 0; k < 3; ++k) {
        const ScriptedDeal deal = scriptedDeal(first + k);
        typed += deal.typed;
        for (std::size_t i = 0; i < score.size(); ++i) {
            // Scores run on from deal to deal: a player with +2 and then -1 is shown with +1 after
            // the second.
            score[i] += deal.points[i];
        }
        // Two lines for each deal, its number and the score so far, with the singular "deal" after
        // the first only.
        expectedErr += "climb: deal " + std::to_string(first + k) + "\n" + "score after " + std::to_string(k + 1) +
                       (k == 0 ? " deal: " : " deals: ") + "Alice " + signedPoints(score[0]) + ", Bob " +
                       signedPoints(score[1]) + ", Ann " + signedPoints(score[2]) + "\n";
    }
    const ProgramRun match = climb({"--deals", "3", "--seed", std::to_string(first)}, typed);
    EXPECT_EQ(match.status, 0) << match.err;
    EXPECT_EQ(match.err, expectedErr);
    // A refused play would mean that the script and the program had drifted apart, and every later
    // line would then answer the wrong turn.
    EXPECT_EQ(match.out.find("Illegal cards"), std::string::npos) << "the script plays what the person may play";
    // The first deal writes what a run of that deal alone writes.
    const ProgramRun alone = climb({"--seed", std::to_string(first)}, "Ann\n" + scriptedDeal(first).typed);
    // Only the beginning is compared, over the length of the single run, because the match goes on
    // with its other deals.
    EXPECT_EQ(match.out.substr(0, alone.out.size()), alone.out);
    // The search starts at position 1 to step over the prompt that opens the output at position 0;
    // any later match would be a second question.
    EXPECT_EQ(match.out.find("Please input your name:", 1), std::string::npos) << "the name is asked once";

    // Input that ends in the second deal ends the match with the score so far.
    const ProgramRun cut = climb({"-n", "3", "-s", std::to_string(first)}, "Ann\n" + scriptedDeal(first).typed);
    EXPECT_EQ(cut.status, 1);
    const ScriptedDeal firstDeal = scriptedDeal(first);
    // The same score appears twice: once after the finished deal, and again when the match breaks
    // off. The unfinished deal adds nothing to it.
    EXPECT_EQ(cut.err, "climb: deal 40\nscore after 1 deal: Alice " + signedPoints(firstDeal.points[0]) + ", Bob " +
                           signedPoints(firstDeal.points[1]) + ", Ann " + signedPoints(firstDeal.points[2]) +
                           "\nclimb: deal 41\nclimb: standard input ended before the deal was over\n" +
                           "score after 1 deal: Alice " + signedPoints(firstDeal.points[0]) + ", Bob " +
                           signedPoints(firstDeal.points[1]) + ", Ann " + signedPoints(firstDeal.points[2]) + "\n");

    // Two deals from 4294967295 would need number 4294967296, which does not fit in 32 bits. The
    // match is refused as a usage error and not wrapped round to deal 0.
    const ProgramRun pastTheLast = climb({"--deals", "2", "--seed", "4294967295"});
    EXPECT_EQ(pastTheLast.status, 2);
    EXPECT_EQ(pastTheLast.err, "climb: the deals would go past deal 4294967295, the last one\n" + tryHelp);
    const ProgramRun none = climb({"--deals", "0"});
    EXPECT_EQ(none.err, "climb: invalid number of deals '0' (1 to 100000)\n" + tryHelp);
}

TEST(CommandLine, AReviewLooksAgainAtEachDecisionOfTheDeal) {
    const std::string fullDeal = readFile(transcripts + "/full_deal.in");
    const ProgramRun plain = climb({}, fullDeal);
    const ProgramRun reviewed = climb({"--review"}, fullDeal);
    EXPECT_EQ(reviewed.status, 0);
    EXPECT_TRUE(reviewed.out == plain.out) << "standard output differs";
    const std::string review = readFile(transcripts + "/full_deal.review");
    EXPECT_EQ(reviewed.err, review);
    // One line a decision of the person's: one per play line of theirs.
    int decisions = 0;
    // The leading line break ties the match to the start of a line, and the name is the one typed
    // in the recorded input. Going on from at + 1 finds the next match.
    for (size_t at = plain.out.find("\nAnn Lee plays:"); at != std::string::npos;
         at = plain.out.find("\nAnn Lee plays:", at + 1)) {
        ++decisions;
    }
    int lines = 0;
    for (const char letter : review) {
        lines += letter == '\n' ? 1 : 0;
    }
    // The review has one line more than there are decisions, so a decision left out or reported
    // twice shows up here even if the recorded review were made anew.
    EXPECT_EQ(lines, decisions + 1);
}

TEST(CommandLine, AReviewThatCannotBeWrittenFailsTheRun) {
    // Opening /dev/full succeeds but each write to it fails as if the disk were full. With
    // standard error pointed there, the review is lost while standard output still works.
    const ProgramRun lost = runProgramOn(CLIMB_EXE, {"--review"}, transcripts + "/full_deal.in",
                                         [] { dup2(open("/dev/full", O_WRONLY), STDERR_FILENO); });
    // The deal was played to its end, yet the status is 1, so a caller can tell that the review it
    // asked for is not there.
    EXPECT_EQ(lost.status, 1);
    EXPECT_EQ(lost.out, readFile(transcripts + "/full_deal.out")) << "the deal itself is played as ever";
}

// Ctrl-C while the second deal of a match is reviewed: that deal's result is
// out, so it counts in the score the interruption writes.
TEST(CommandLine, ADealCountsInTheScoreBeforeItsReview) {
    const std::uint32_t first = 40;
    // Two whole deals are typed for a match of three, so the program has what it needs to reach
    // the second result and no more.
    const std::string typed = "Ann\n" + scriptedDeal(first).typed + scriptedDeal(first + 1).typed;
    const std::string fifo = scratchPath("match.fifo");
    // A pipe left by an earlier run that broke off would make mkfifo fail, so any old one is
    // removed first.
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Counts the finished deals in the output so far, by the two messages that can announce a
    // winner.
    const auto results = [](const std::string& out) {
        int count = 0;
        for (const char* result : {"Landlord wins!", "Farmers win!"}) {
            for (size_t at = out.find(result); at != std::string::npos; at = out.find(result, at + 1)) {
                ++count;
            }
        }
        return count;
    };
    // The alarm is a last resort: should the program hang, the signal ends it after 120 seconds,
    // and the test fails instead of waiting for ever.
    const ProgramRun run = runProgramOn(
        CLIMB_EXE, {"--deals", "3", "--seed", std::to_string(first), "--review"}, fifo, [] { alarm(120); },
        [&](pid_t child) {
            // The input stays open: the third deal would wait for the person.
            const int input = open(fifo.c_str(), O_WRONLY);
            // Opening a named pipe for writing waits until the other side has opened it for
            // reading, so past this point the program has its input. A failed assertion leaves
            // only this lambda, not the test.
            ASSERT_GE(input, 0);
            ASSERT_EQ(write(input, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
            // At 100 seconds the wait stays below the alarm's 120, so a slow run is still
            // interrupted here and judged by the checks below.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(100);
            // The output file is read again every 5 milliseconds until it shows two results. The
            // second one is out before its review is done, and the interruption is meant for that
            // moment.
            while (results(readFile(scratchPath("run.out"))) < 2 && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // The signal goes out before the pipe is closed. The other way round, the program
            // could meet the end of its input first and finish with that message and status.
            kill(child, SIGINT);
            close(input);
        });
    unlink(fifo.c_str());
    // 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by it.
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_NE(run.err.find("\nclimb: interrupted; score after 2 deals: "), std::string::npos) << run.err;
}

TEST(CommandLine, NotesAreAskedForOrTurnedOff) {
    const std::string fullDeal = readFile(transcripts + "/full_deal.in");
    const ProgramRun plain = climb({}, fullDeal);
    // This run is the baseline: with input and output redirected, the automatic choice is to write
    // no notes.
    EXPECT_EQ(plain.err, "") << "a piped run writes nothing extra";
    const ProgramRun notes = climb({"--notes"}, fullDeal);
    EXPECT_TRUE(notes.out == plain.out);
    EXPECT_EQ(notes.err.rfind("Alice takes the three cards left over: J 10 7\n"
                              "Alice has 12 cards (landlord), Bob has 17 cards; to beat: Alice's four of 7 with two "
                              "pairs\n"
                              "you hold three Qs, not four\n",
                              0),
              0U)
        << notes.err;
    EXPECT_EQ(notes.err.find("suggested:"), std::string::npos) << "no suggestion without --hints";
    EXPECT_EQ(climb({"--notes=never"}, fullDeal).err, "");
    // Naming "auto" must do the same as giving no option, and here too nothing is a terminal.
    EXPECT_EQ(climb({"--notes=auto"}, fullDeal).err, "");
    // Notes and suggestions are switched separately: with the notes off, two suggestions follow
    // each other directly, without the lines on the table that stood between them.
    const ProgramRun onlySuggestions = climb({"--hints", "--notes=never"}, fullDeal);
    EXPECT_EQ(onlySuggestions.err.rfind("suggested: pass\nsuggested: pass\n", 0), 0U) << onlySuggestions.err;
    const ProgramRun wrong = climb({"--notes=sometimes"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "climb: invalid argument 'sometimes' for --notes (auto, always or never)\n" + tryHelp);
}

TEST(CommandLine, SettingsAreCheckedLineByLineAsTheCommandLineChecksThem) {
    struct Case {
        std::string text;
        std::vector<std::string> arguments;  // when taken
        std::string error;                   // else
    };
    // The good texts cover comments, blank lines, blanks around names and values, a missing blank
    // at "=", and a line ending in \r\n. Each setting becomes the long option it stands for:
    // "screen = yes" gives "--screen", while "bidding=no" gives nothing at all. The bad ones must
    // name the line at fault, counted from 1: "screen = maybe" stands second and is reported as
    // c.conf:2.
    const Case cases[] = {
        {"# mine\n\n  screen = yes\nbidding=no\nopponent = hard \nname = Ann Lee\n",
         {"--screen", "--opponent=hard", "--name=Ann Lee"},
         ""},
        {"notes = always\nreview = yes\nrecord = /tmp/x.rec\r\n",
         {"--notes=always", "--review", "--record=/tmp/x.rec"},
         ""},
        {"seed = 7\nscreen = maybe\n", {}, "c.conf:2: screen takes yes or no, not 'maybe'"},
        {"colour = red\n", {}, "c.conf:1: unknown option 'colour'"},
        {"--screen = yes\n", {}, "c.conf:1: unknown option '--screen'"},
        {"screen\n", {}, "c.conf:1: 'screen' is no setting: a line is 'option = value'"},
        {"help = yes\n", {}, "c.conf:1: help is no setting: it ends the run before any game"},
        {"opponent = clever\n", {}, "c.conf:1: invalid opponent 'clever' ("},
        {"deals = 0\n", {}, "c.conf:1: invalid number of deals '0' (1 to 100000)"},
        {"record =\n", {}, "c.conf:1: --record names no file"},
        {"deal = 3\n", {}, "c.conf:1: --deal picks a deal of a record: it goes with --replay"},
    };
    for (const Case& c : cases) {
        // "c.conf" is only the name to show in messages; the text is handed over directly and no
        // such file is needed.
        const SettingsRead read = readSettings(c.text, "c.conf");
        std::vector<std::string> arguments;
        for (const Setting& setting : read.settings) {
            arguments.push_back(setting.argument);
        }
        // A text with an error must yield no arguments, not even from a good line before the bad
        // one, such as "seed = 7".
        EXPECT_EQ(arguments, c.arguments) << c.text;
        // Only the beginning is compared, so the long list of opponents after 'clever' need not be
        // repeated here.
        EXPECT_EQ(read.error.substr(0, c.error.size()), c.error) << c.text;
        // An empty expectation is the beginning of any text, so the line above would accept an
        // unexpected error; this one does not.
        EXPECT_EQ(read.error.empty(), c.error.empty()) << c.text;
    }
}

TEST(CommandLine, TheCommandLineWinsOverTheSettings) {
    const SettingsRead read =
        readSettings("seed = 7\nopponent = hard\nname = Ann\nbidding = yes\ndeals = 3\nthink = 50\n", "c.conf");
    ASSERT_EQ(read.error, "");
    // The options a command line must end up with once the settings above are added beneath it.
    struct Case {
        std::vector<std::string> args;
        std::uint32_t seed;
        bool random;
        Strategy opponents;
        std::string name;
        bool bidding;
        int deals;
        std::string replay;
    };
    // The first case shows every setting taken over as it stands. In the next ones an option that
    // is given replaces its own setting and leaves the rest, and --random also sets aside the seed
    // of the file, with which it could not be combined.
    const Case cases[] = {
        {{}, 7, false, Strategy::Search, "Ann", true, 3, ""},
        {{"--seed=9", "--name", "Bo"}, 9, false, Strategy::Search, "Bo", true, 3, ""},
        {{"-n", "2", "--opponent=easy"}, 7, false, Strategy::Greedy, "Ann", true, 2, ""},
        {{"--random"}, 0, true, Strategy::Search, "Ann", true, 3, ""},
        // A replay takes nothing from the file but --think.
        {{"--replay=x.rec"}, defaultSeed, false, Strategy::Greedy, "", false, 1, "x.rec"},
    };
    for (const Case& c : cases) {
        // The first word is the program's name, as in a real argv; parsing starts after it.
        std::vector<std::string> words{"climb"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        argv.reserve(words.size());
        for (std::string& word : words) {
            // argv points into the strings of words, so that vector must not grow or change from
            // here until both parses are done.
            argv.push_back(word.data());
        }
        std::ostringstream out;
        std::ostringstream err;
        // The command line is first parsed alone, and that result is passed on with the same
        // arguments, so the second step can tell what was really typed from what the settings add.
        const ParsedCommandLine alone = parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
        const ParsedCommandLine parsed =
            parseWithSettings(read.settings, alone, static_cast<int>(argv.size()), argv.data(), out, err);
        const std::string shown = words.size() > 1 ? words[1] : "no option";
        ASSERT_FALSE(parsed.exitStatus) << shown << ": " << err.str();
        // A random deal has no seed known in advance; the 0 in its case is only a filler and is
        // not compared.
        if (!c.random) {
            EXPECT_EQ(parsed.options.seed, c.seed) << shown;
        }
        EXPECT_EQ(parsed.options.randomDeal, c.random) << shown;
        EXPECT_EQ(parsed.options.opponents, c.opponents) << shown;
        EXPECT_EQ(parsed.options.name.value_or(""), c.name) << shown;
        EXPECT_EQ(parsed.options.bidding, c.bidding) << shown;
        EXPECT_EQ(parsed.options.deals, c.deals) << shown;
        EXPECT_EQ(parsed.options.replay, c.replay) << shown;
        // No case gives --think, so the 50 of the settings must reach all of them, the replay
        // included.
        EXPECT_EQ(parsed.options.think, 50) << shown;
    }
}

TEST(CommandLine, APipedRunIsTheSameWhateverTheSettingsFileHolds) {
    const std::string fullDeal = readFile(transcripts + "/full_deal.in");
    const std::string home = scratchPath("config");
    // The directories may be there from an earlier run, so finding them already made counts as
    // success; any other failure stops the test.
    ASSERT_EQ(mkdir(home.c_str(), 0700) == 0 || errno == EEXIST, true);
    ASSERT_EQ(mkdir((home + "/climb").c_str(), 0700) == 0 || errno == EEXIST, true);
    // One text would change the deal, the players and the prompt if it were used; the other would
    // be an error if it were read. Status 0, no messages and the recorded output rule out both.
    for (const std::string settings :
         {"screen = yes\nbidding = yes\nname = X\nseed = 9\nopponent = hard\n", "this line is no setting\n"}) {
        writeFile(home + "/climb/climb.conf", settings);
        // The settings are looked for under XDG_CONFIG_HOME, in climb/climb.conf, so the run is
        // pointed at the scratch directory and not at the home of whoever runs the tests.
        const ProgramRun run =
            runProgram(CLIMB_EXE, {}, fullDeal, [&home] { setenv("XDG_CONFIG_HOME", home.c_str(), 1); });
        EXPECT_EQ(run.status, 0) << settings;
        EXPECT_EQ(run.err, "") << settings;
        EXPECT_TRUE(run.out == readFile(transcripts + "/full_deal.out")) << settings;
    }
}

TEST(CommandLine, ANameGivenIsNotAskedFor) {
    const std::string fullDeal = readFile(transcripts + "/full_deal.in");
    // The typed lines without the name line, which the prompt would have read.
    const ProgramRun named = climb({"--name=Ann Lee"}, fullDeal.substr(fullDeal.find('\n') + 1));
    const std::string expected = readFile(transcripts + "/full_deal.out");
    const std::string prompt = "Please input your name:\n";
    ASSERT_EQ(expected.rfind(prompt, 0), 0U);
    EXPECT_EQ(named.status, 0) << named.err;
    // Apart from the missing prompt, the output must be that of a run in which the same name was
    // typed.
    EXPECT_TRUE(named.out == expected.substr(prompt.size()));
}

TEST(CommandLine, StatisticsReadTheRecordsWithTheirReviews) {
    const std::string record = scratchPath("stats.rec");
    // Runs add their deals to the end of a record, so one left from before would raise all the
    // counts below.
    std::remove(record.c_str());
    const std::string fullDeal = readFile(transcripts + "/full_deal.in");
    ASSERT_EQ(climb({"--review", "--record", record}, fullDeal).status, 0);
    // The same deal again, this time without a review, so that the number of deals and the number
    // of reviews differ and cannot be mixed up.
    ASSERT_EQ(climb({"--record", record}, fullDeal).status, 0);
    EXPECT_NE(readFile(record).find("\n# review: "), std::string::npos) << readFile(record);
    // Deal 3267 twice, the person a farmer who lost it, reviewed once.
    const ProgramRun table = climb({"--stats", record});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out.rfind("your deals: 2 (0 unfinished, counted below in none)\n", 0), 0U) << table.out;
    EXPECT_NE(table.out.find("\nas a farmer                   2      0     0.0       -2\n"), std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find("\nagainst easy                  2      0     0.0       -2\n"), std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find("\nreviews: 1 deals, "), std::string::npos) << table.out;
    // A record named twice is counted twice: 2 deals become 4, -2 points become -4 and the single
    // review becomes 2.
    const ProgramRun json = climb({"--stats", "--json", record, record});
    EXPECT_EQ(
        json.out.rfind("{\"deals\": 4, \"unfinished\": 0, \"othersDeals\": 0, \"all\": {\"deals\": 4, \"wins\": 0, "
                       "\"points\": -4}",
                       0),
        0U)
        << json.out;
    EXPECT_NE(json.out.find("\"review\": {\"deals\": 2, "), std::string::npos) << json.out;
    // A file that cannot be read is said, the others counted, and the status is 1.
    const ProgramRun missing = climb({"--stats", record, record + ".none"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("climb: cannot read"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out.rfind("your deals: 2 ", 0), 0U) << missing.out;
    const OptionCase usage[] = {
        {{"--json"}, 2, "climb: --json goes with --stats\n" + tryHelp, false},
        {{"--stats"}, 2, "climb: --stats names no record file\n" + tryHelp, false},
        {{"--stats", "--seed", "3", record},
         2,
         "climb: --stats takes only --json and the record files\n" + tryHelp,
         false},
    };
    // Mistakes in the use of --stats are found before any record is read, so nothing at all may
    // reach standard output.
    for (const OptionCase& c : usage) {
        const ProgramRun run = climb(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0];
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}
