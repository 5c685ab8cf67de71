// The arena, run as a person would run it: short matches of each kind, its
// options, and a report that cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "game/arena.h"
#include "game/ladder.h"
#include "io/console.h"
#include "support/program_run.h"

namespace {

ProgramRun arena(const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
    return runProgram(CLIMB_ARENA_EXE, args, "", inChild);
}

// The landlord's wins, read from "landlord wins   N ...".
int landlordWins(const std::string& report) {
    const std::string label = "landlord wins";
    const size_t at = report.find(label);
    return at == std::string::npos ? -1 : std::stoi(report.substr(at + label.size()));
}

void limit(int resource, rlim_t most) {
    const rlimit bound{most, most + 2};
    setrlimit(resource, &bound);
}

}  // namespace

TEST(Arena, GreedyAgainstGreedyIsTheGamesOwnDeal) {
    // The same deals as climb --seed 1 to 2000: 858 of them won by the landlord.
    const ProgramRun run = arena({"--deals", "2000"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(landlordWins(run.out), 858) << run.out;
    EXPECT_NE(run.out.find("no search decisions"), std::string::npos);
}

TEST(Arena, TheStrongSideBeatsTheGreedyOneClearly) {
    // Greedy against greedy, the landlord wins about 43 % and the farmers 57 %.
    const ProgramRun landlord = arena({"--deals", "200", "--landlord", "search", "--think", "100"});
    EXPECT_EQ(landlord.status, 0) << landlord.err;
    EXPECT_GE(landlordWins(landlord.out), 120) << landlord.out;  // 60 %
    const ProgramRun farmers = arena({"--deals", "200", "--farmers=search", "--think=100"});
    EXPECT_EQ(farmers.status, 0) << farmers.err;
    EXPECT_LE(landlordWins(farmers.out), 60) << farmers.out;  // farmers 70 %
    EXPECT_NE(farmers.out.find("search decisions: "), std::string::npos);
}

TEST(Arena, RefusesBadOptionsAndNamesTheLimits) {
    const struct {
        std::vector<std::string> args;
        std::string problem;  // the first line of standard error; "" for getopt's own
    } cases[] = {
        {{"--landlord", "clever"},
         "unknown strategy 'clever' (random, greedy, partner, cautious, hoarder, bomber, steady, planner, search, "
         "mixed, expert "
         "or reader; a level; or "
         "exec:COMMAND)"},
        {{"--farmers", "clever+count"},
         "unknown strategy 'clever+count' (random, greedy, partner, cautious, hoarder, bomber, steady, planner, "
         "search, "
         "mixed, expert or reader; a level; or exec:COMMAND)"},
        {{"--deals", "0"}, "invalid number of deals '0' (1 to 100000000)"},
        {{"--deals", "100000001"}, "invalid number of deals '100000001' (1 to 100000000)"},
        {{"--think", "x"}, "invalid number of playouts 'x' (1 to 1000000)"},
        {{"--think", "1000001"}, "invalid number of playouts '1000001' (1 to 1000000)"},
        {{"--threads", "65"}, "invalid number of threads '65' (1 to 64)"},
        {{"--first", "4294967296"}, "invalid deal number '4294967296' (0 to 4294967295)"},
        {{"--first", "4294967295", "--deals", "2"}, "the deals would go past deal 4294967295, the last one"},
        {{"extra"}, "extra operand 'extra'"},
        {{"--think-ms", "0"}, "invalid time '0' (milliseconds above 0, at most 3600000)"},
        {{"--think-ms", "2.5.1"}, "invalid time '2.5.1' (milliseconds above 0, at most 3600000)"},
        {{"--think-ms", "3600000.001"}, "invalid time '3600000.001' (milliseconds above 0, at most 3600000)"},
        {{"--duel", "expert"}, "--duel takes two strategies, A and B: climb-arena --duel A B"},
        {{"--duel", "expert", "greedy", "extra"}, "--duel takes two strategies, A and B: climb-arena --duel A B"},
        {{"--duel", "expert", "clever"},
         "unknown strategy 'clever' (random, greedy, partner, cautious, hoarder, bomber, steady, planner, search, "
         "mixed, expert "
         "or reader; a level; or exec:COMMAND)"},
        {{"--duel", "--match", "expert", "greedy"},
         "--duel plays one duel: it goes with none of --match, --bidding, --panel and --ladder"},
        {{"--tally"}, "--tally reads the records of a duel: name at least one file"},
        {{"--record="}, "--record names no file"},
        {{"--bogus"}, ""},
    };
    for (const auto& c : cases) {
        const ProgramRun run = arena(c.args);
        EXPECT_EQ(run.status, 2) << c.args.front();
        EXPECT_EQ(run.out, "");
        if (!c.problem.empty()) {
            EXPECT_EQ(run.err, "climb-arena: " + c.problem + "\nTry 'climb-arena --help' for more information.\n");
        } else {
            EXPECT_NE(run.err.find("Try 'climb-arena --help' for more information."), std::string::npos);
        }
    }
}

TEST(Arena, PlaysTheLastDealNumberAndSaysItsVersion) {
    const ProgramRun last = arena({"--first", "4294967295", "--deals", "1"});
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(last.out.rfind("1 deals (4294967295 to 4294967295)", 0), 0U) << last.out;
    const ProgramRun version = arena({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')), "climb-arena " CLIMB_VERSION);
}

TEST(Arena, ALostReportStopsTheRunAtOnceWithItsReason) {
    const std::string cannotWrite = "climb-arena: cannot write standard output: ";
    // The most deals the arena takes: only a run that stops before playing
    // them ends within the processor time given.
    const std::vector<std::string> many{"--deals", "100000000"};
    const auto cpuBound = [] { limit(RLIMIT_CPU, 20); };
    const struct {
        const char* what;
        std::function<void()> output;
        std::string reason;
    } cases[] = {
        {"full device", [] { dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO); }, "No space left on device"},
        {"closed", [] { close(STDOUT_FILENO); }, "Bad file descriptor"},
        {"closed pipe",
         [] {
             int ends[2];
             if (pipe(ends) == 0) {
                 close(ends[0]);
                 dup2(ends[1], STDOUT_FILENO);
             }
             std::signal(SIGPIPE, SIG_IGN);
         },
         "Broken pipe"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = arena(many, [&c, &cpuBound] {
            cpuBound();
            c.output();
        });
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.err, cannotWrite + c.reason + "\n") << c.what;
    }
}

TEST(Arena, AFullPipeIsWaitedFor) {
    // Standard output a non-blocking pipe that is full when the arena starts:
    // its writes get EAGAIN until the reader drains the pipe.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    const std::string block(4096, 'x');
    std::size_t filled = 0;
    while (write(ends[1], block.data(), block.size()) > 0) {
        filled += block.size();
    }
    std::string report;
    std::thread reader([&ends, &report, filled] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        char buffer[4096];
        std::size_t drained = 0;
        ssize_t got = 0;
        while ((got = read(ends[0], buffer, sizeof buffer)) > 0) {
            if (drained >= filled) {
                report.append(buffer, static_cast<std::size_t>(got));
            } else if (drained + static_cast<std::size_t>(got) > filled) {
                report.append(buffer + (filled - drained), drained + static_cast<std::size_t>(got) - filled);
            }
            drained += static_cast<std::size_t>(got);
        }
    });
    const ProgramRun run = arena({"--deals", "20"}, [&ends] {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
    });
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(report.rfind("20 deals (1 to 20)", 0), 0U) << report;
    EXPECT_NE(report.find("no search decisions\n"), std::string::npos) << report;
}

#ifndef CLIMB_SHADOW_MEMORY
TEST(Arena, ThreadsRefusedByTheSystemAreDoneWithout) {
    // 64 threads' stacks do not fit in the address space left: the deals are
    // played on the threads that could be started.
    const ProgramRun run = arena({"--deals", "200", "--threads", "64"}, [] { limit(RLIMIT_AS, 96UL << 20U); });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("200 deals (1 to 200)", 0), 0U) << run.out;
}

TEST(ArenaDeathTest, AFailedAllocationNamesTheArena) {
    const auto allocateTooMuch = [] {
        endOnOutOfMemory("climb-arena");
        limit(RLIMIT_AS, 64UL << 20U);
        std::vector<char> huge(256UL << 20U);
        std::printf("%d", static_cast<int>(huge[12345]));
    };
    EXPECT_EXIT(allocateTooMuch(), testing::ExitedWithCode(1), "^climb-arena: out of memory\n$");
}
#endif

TEST(ArenaProgress, TheBarIsRightAtAnyCountTheOptionsAllow) {
    EXPECT_EQ(progressLine(0, 100000000, 4), "[....] 0/100000000");
    EXPECT_EQ(progressLine(53687092, 100000000, 4), "[##..] 53687092/100000000");
    EXPECT_EQ(progressLine(99999999, 100000000), "[" + std::string(39, '#') + ".] 99999999/100000000");
    EXPECT_EQ(progressLine(100000000, 100000000), "[" + std::string(40, '#') + "] 100000000/100000000");
    EXPECT_EQ(progressLine(1, 1, 2), "[##] 1/1");
}

// Programs from outside through the protocol: the example bot plays whole
// deals, and a program that fails loses the deal for its side, with one
// line on standard error, and never stalls the run.
TEST(Arena, ProgramsFromOutsidePlayThroughTheProtocolOrForfeit) {
    const std::string bot = "exec:" CLIMB_PYTHON " " + std::string(CLIMB_SOURCE_DIR) + "/bots/lowest_single.py";
    // A machine under load may take long to start a program: the bound is generous.
    const ProgramRun example = arena({"--deals", "30", "--bot-timeout", "60", "--farmers", bot});
    EXPECT_EQ(example.status, 0) << example.err;
    EXPECT_EQ(example.err, "") << "the example bot makes no refused play";
    EXPECT_NE(example.out.find("deals lost by a failing program: 0\n"), std::string::npos) << example.out;
    EXPECT_GE(landlordWins(example.out), 25) << "lowest singles mostly lose to the greedy landlord";

    const struct {
        std::vector<std::string> args;
        std::string fault;  // the start of each line on standard error
        std::string why;    // and its end, before " in deal N"
    } failing[] = {
        {{"--landlord", "exec:exit 0"}, "climb-arena: seat 0 (exec:exit 0) ", "ended"},
        {{"--farmers", "exec:while read l; do [ \"$l\" = go ] && echo '3 3 4'; done"},
         "climb-arena: seat 1 (exec:while read l; do [ \"$l\" = go ] && echo '3 3 4'; done) ",
         "made a refused play"},
        {{"--landlord", "exec:sleep 30", "--bot-timeout", "1"},
         "climb-arena: seat 0 (exec:sleep 30) ",
         "did not answer within 2 s"},  // the first answer of a start has twice the time
    };
    for (const auto& f : failing) {
        std::vector<std::string> args = f.args;
        args.insert(args.end(), {"--deals", "3", "--threads", "1"});
        const auto started = std::chrono::steady_clock::now();
        const ProgramRun run = arena(args);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << f.why;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("deals lost by a failing program: 3\n"), std::string::npos) << run.out;
        int lines = 0;
        for (size_t at = run.err.find(f.fault); at != std::string::npos; at = run.err.find(f.fault, at + 1)) {
            EXPECT_EQ(run.err.compare(at + f.fault.size(), f.why.size(), f.why), 0) << run.err;
            ++lines;
        }
        EXPECT_EQ(lines, 3) << run.err;
        // The failing side loses every deal.
        EXPECT_EQ(landlordWins(run.out), f.args[0] == "--landlord" ? 0 : 3) << run.out;
    }
    EXPECT_NE(arena({"--deals", "1", "--farmers", "exec:while read l; do [ \"$l\" = go ] && echo '3 3 4'; done"})
                  .err.find("made a refused play in deal 1: 3 3 4\n"),
              std::string::npos);
    const ProgramRun empty = arena({"--farmers", "exec:"});
    EXPECT_EQ(empty.status, 2);
}

TEST(Arena, APanelTableNamesEveryMatch) {
    const ProgramRun run = arena({"--panel", "cautious", "--deals", "20", "--think", "30"});
    EXPECT_EQ(run.status, 0) << run.err;
    // cautious against itself once, and each of the five others against it and each other.
    EXPECT_NE(run.out.find("cautious     search"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("random       greedy"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("cautious as landlord, beside the best panel landlord, and as farmers"), std::string::npos)
        << run.out;
}

TEST(Arena, ThePanelsSummaryRepeatsTheFiguresOfItsRows) {
    // random is one of the panel: nine strategies, 81 matches. With 80
    // deals a match every share is a multiple of 1.25 %, and on these deals
    // the greedy landlord wins 49 against partner farmers, 61.25 %: worked
    // out two ways, the row and the summary rounded it apart.
    const ProgramRun run = arena({"--panel", "random", "--deals", "80", "--first", "34", "--think", "5"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> rows;  // "landlord farmers" to the share printed
    const std::regex row(R"((\w+) +(\w+) +\d+ +([\d.]+) %   \(95 % interval)");
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), row), end; it != end; ++it) {
        rows[(*it)[1].str() + " " + (*it)[2].str()] = (*it)[3].str();
    }
    ASSERT_EQ(rows.size(), 81U) << run.out;
    // One line for each farmers' strategy, random itself included; the best
    // panel landlord is any of the panel, the search too.
    const std::regex summary(R"(against (\w+) +landlord +([\d.]+) % \(best panel landlord: (\w+) +([\d.]+) %)");
    int lines = 0;
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), summary), end; it != end; ++it, ++lines) {
        const std::string farmers = (*it)[1].str() == "itself" ? "random" : (*it)[1].str();
        EXPECT_EQ((*it)[2].str(), rows["random " + farmers]) << (*it)[0].str();
        EXPECT_EQ((*it)[4].str(), rows[(*it)[3].str() + " " + farmers]) << (*it)[0].str();
    }
    EXPECT_EQ(lines, 9) << run.out;
}

// The arena as a referee of programs from outside that misbehave. Every run
// is bounded by an alarm, so that a hang fails the test instead of stalling.
namespace {

const std::string hostile = CLIMB_PYTHON " " + std::string(CLIMB_SOURCE_DIR) + "/tests/game/bots/hostile.py ";

// Ends the program by SIGALRM (status 142) when it runs past `seconds`.
std::function<void()> boundedTo(unsigned seconds) {
    return [seconds] { alarm(seconds); };
}

ProgramRun boundedArena(const std::vector<std::string>& args, unsigned seconds = 60,
                        const std::function<void()>& alsoInChild = {},
                        const std::function<void(pid_t)>& whileRunning = {}) {
    const std::string input = scratchPath("arena.in");
    writeFile(input, "");
    return runProgramOn(
        CLIMB_ARENA_EXE, args, input,
        [seconds, &alsoInChild] {
            boundedTo(seconds)();
            if (alsoInChild) {
                alsoInChild();
            }
        },
        whileRunning);
}

int lostByFailing(const std::string& report) {
    const std::string label = "deals lost by a failing program: ";
    const size_t at = report.find(label);
    return at == std::string::npos ? -1 : std::stoi(report.substr(at + label.size()));
}

// Whether every process whose pid the file lists has gone, given a moment.
bool allGone(const std::string& pidFile) {
    for (const std::string& line : linesOf(readFile(pidFile))) {
        const pid_t pid = std::stoi(line);
        int waits = 0;
        while (kill(pid, 0) == 0 && waits++ < 500) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (kill(pid, 0) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(ArenaReferee, EachMisbehaviourCostsItsOwnDealAndNothingCarriesOver) {
    // A line written when none is due is seen after the answer it follows,
    // or before the next line is asked for, as soon as it has come.
    const std::string unasked = "(answered with more than one line|wrote a line when no answer was due) in deal ";
    // Where the time limit is not what is tested, a program gets far longer
    // than it can take to start on a loaded machine.
    constexpr int roomy = 60;
    const struct {
        std::string bot;
        int deals;
        int patience;
        int lost;             // deals lost by the program
        std::string why;      // a pattern every forfeit line matches
        int waited = 0;       // seconds the arena must have waited for the program
        bool atOnce = false;  // seen long before the timeout
    } cases[] = {
        // 30 lines too many in deal 1 only: that deal, and no later one.
        {hostile + "burst", 8, roomy, 1, unasked + "[12]: (pass|3)"},
        {hostile + "double", 3, roomy, 3, unasked + "[0-9]+: "},
        // A line that has not come by the time the turn is asked for is
        // taken for the answer.
        {hostile + "early", 3, roomy, 3, "(" + unasked + "|made a refused play in deal )[0-9]+: hello"},
        {hostile + "huge", 3, roomy, 3, "answered with a line longer than 4096 bytes in deal [0-9]+"},
        {hostile + "garbage", 2, roomy, 2, R"(made a refused play in deal [0-9]+: \?\]0;owned\?\?\[2J\?\?31m\?\? 3)"},
        // Leaving between deals is no fault: it is simply started again.
        {hostile + "exit-after-end", 6, roomy, 0, ""},
        // Its first answer after a start may take twice the patience, for its
        // start-up; a later one the patience. Programs that never answer show
        // the bound the arena keeps, which no load on the machine can shorten.
        {"sleep 1000", 1, 2, 1, "did not answer within 4 s in deal 1", 4},
        {R"(sh -c 'while read word rest; do [ "$word" = go ] && break; done; echo; exec sleep 1000')", 1, 2, 1,
         "did not answer within 2 s in deal 1", 2},
        // Its output or input closed while it runs is seen at once, not at the
        // timeout, whether or not the command asks for exec itself.
        {"exec " + hostile + "close-output", 1, 300, 1, "closed its output in deal 1", 0, true},
        {hostile + "close-output", 1, 300, 1, "closed its output in deal 1", 0, true},
        {hostile + "close-input", 1, 300, 1, "closed its input in deal 1", 0, true},
        // It never reads: it answers before it is asked, and is stopped each deal.
        {"yes ''", 20, roomy, 20, unasked},
    };
    for (const auto& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const ProgramRun run = boundedArena({"--deals", std::to_string(c.deals), "--threads", "1", "--bot-timeout",
                                             std::to_string(c.patience), "--farmers", "exec:" + c.bot},
                                            300);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(run.status, 0) << c.bot << "\n" << run.err;
        EXPECT_EQ(lostByFailing(run.out), c.lost) << c.bot << "\n" << run.out << run.err;
        EXPECT_GE(took, std::chrono::seconds(c.waited)) << c.bot;
        if (c.atOnce) {
            EXPECT_LT(took, std::chrono::seconds(c.patience)) << c.bot;
        }
        const std::regex forfeit("climb-arena: seat [12] \\(exec:" +
                                 std::regex_replace(c.bot, std::regex(R"([.^$|()\[\]{}*+?\\])"), "\\$&") + "\\) " +
                                 c.why);
        int forfeits = 0;
        for (const std::string& line : linesOf(run.err)) {
            if (line.rfind("climb-arena: ", 0) != 0) {
                continue;  // what the program itself wrote to standard error
            }
            ++forfeits;
            EXPECT_TRUE(std::regex_search(line, forfeit)) << c.bot << "\n" << line;
            EXPECT_LT(line.size(), 300U) << c.bot;
            for (const char byte : line) {
                EXPECT_GE(static_cast<unsigned char>(byte), 0x20U) << c.bot << ": a control byte in " << line;
            }
        }
        EXPECT_EQ(forfeits, c.lost) << c.bot << "\n" << run.err;
    }
}

TEST(ArenaReferee, ASignalStopsTheRunWithItsReportAndEndsEveryProgram) {
    const std::string pids = scratchPath("pids");
    // Programs that ignore SIGTERM and the end of their input, and one that
    // leaves a process in a session of its own.
    const std::vector<std::string> stubborn{"--farmers", "exec:" + hostile + "stubborn " + pids, "--landlord",
                                            "exec:" + hostile + "detach " + pids};
    const struct {
        int signal;
        int status;
        std::string name;
        std::vector<std::string> args;
        int times = 1;  // a second signal ends the programs at once
    } cases[] = {
        {SIGINT, 130, "SIGINT", stubborn},
        {SIGHUP, 129, "SIGHUP", stubborn},
        {SIGINT, 130, "SIGINT", stubborn, 2},
        // A searching landlord: its decisions are summed up as far as they went.
        {SIGTERM, 143, "SIGTERM", {"--landlord", "strong", "--think", "20"}},
    };
    for (const auto& c : cases) {
        writeFile(pids, "");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--deals", "100000000", "--threads", "2"});
        const ProgramRun run = boundedArena(args, 60, {}, [&c](pid_t arena) {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            for (int k = 0; k < c.times; ++k) {
                kill(arena, c.signal);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::regex interrupted("\ninterrupted by " + c.name + ": [0-9]+ of 100000000 deals played\n");
        EXPECT_TRUE(std::regex_search(run.out, interrupted)) << run.out;
        EXPECT_NE(run.out.find("landlord wins"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(" on 2 threads)"), std::string::npos) << run.out;
        EXPECT_TRUE(allGone(pids)) << readFile(pids);
    }
    const ProgramRun searched = boundedArena(
        {"--landlord", "strong", "--think", "20", "--deals", "100000000", "--threads", "1"}, 60, {}, [](pid_t arena) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            kill(arena, SIGTERM);
        });
    EXPECT_TRUE(std::regex_search(searched.out, std::regex("search decisions: [1-9][0-9]*, median [0-9.]+ ms, "
                                                           "slowest [0-9.]+ ms\n")))
        << searched.out;
}

#ifndef CLIMB_SHADOW_MEMORY
// The sanitizers' own checks need descriptors of their own: with none left
// they report faults that are not there.
TEST(ArenaReferee, WhatTheSystemRefusesIsTheArenasFailure) {
    // Too few descriptors for a program on each of 64 threads.
    const ProgramRun crowded =
        boundedArena({"--deals", "2000", "--threads", "64", "--farmers", "exec:" + hostile + "slow-start 0"}, 60,
                     [] { limit(RLIMIT_NOFILE, 64); });
    EXPECT_EQ(crowded.status, 1) << crowded.err;
    EXPECT_NE(crowded.err.find("could not be started: Too many open files"), std::string::npos) << crowded.err;
    EXPECT_NE(crowded.out.find("\nstopped: the arena could not go on; "), std::string::npos) << crowded.out;
}
#endif

TEST(ArenaReferee, AProgramThatNeverPlaysEndsTheRunAsAFailure) {
    // A program that is not there: stopped after its first deals, not charged every deal.
    const ProgramRun missing = boundedArena({"--deals", "100000", "--farmers", "exec:/nonexistent/bot"});
    EXPECT_EQ(missing.status, 1) << missing.err;
    EXPECT_NE(missing.err.find("climb-arena: exec:/nonexistent/bot answered no turn in its first 5 deals; the last: "
                               "seat "),
              std::string::npos)
        << missing.err;
    EXPECT_LT(lostByFailing(missing.out), 20) << missing.out;
}

TEST(ArenaReferee, ClosedStandardStreamsCarryNothingIntoAProgramsInput) {
    const std::string log = scratchPath("protocol.log");
    writeFile(log, "");
    // The landlord ends in every deal: its forfeit is written while the
    // farmers, which write down every line they read, still run.
    const ProgramRun run = boundedArena({"--deals", "4", "--threads", "1", "--landlord", "exec:sleep 1", "--farmers",
                                         R"(exec:while read -r l; do printf '%s\n' "$l" >> )" + log + "; done"},
                                        60, [] {
                                            close(STDERR_FILENO);
                                            close(STDIN_FILENO);
                                        });
    EXPECT_EQ(run.status, 0);
    const std::regex protocol(
        "(deal [0-9]+|seat [0-2]|hand( [0-9JQKA2jokerJOKER]+)+|played [0-2]( [^ ]+)+|go|"
        "end (landlord|farmers))");
    const std::vector<std::string> lines = linesOf(readFile(log));
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, protocol)) << line;
    }
}

TEST(ArenaDecisionTimes, TheSummaryKeepsTheMedianCloseAndTheSlowestExact) {
    DecisionTimes times;
    EXPECT_EQ(times.count(), 0);
    DecisionTimes other;
    // 1 to 10001 ms in two halves: the median is 5001 ms.
    for (int ms = 1; ms <= 10001; ++ms) {
        (ms % 2 == 0 ? times : other).add(ms);
    }
    times.merge(other);
    EXPECT_EQ(times.count(), 10001);
    EXPECT_EQ(times.slowest(), 10001);
    EXPECT_NEAR(times.median(), 5001, 5001 * 0.005);
    EXPECT_NEAR(times.quantile(0.9), 9001, 9001 * 0.005);
    EXPECT_NEAR(times.quantile(0.1), 1001, 1001 * 0.005);
    DecisionTimes extremes;
    extremes.add(0);
    extremes.add(1e9);
    extremes.add(0.0004);
    EXPECT_EQ(extremes.slowest(), 1e9);
    EXPECT_LT(extremes.median(), 0.0011) << "below a microsecond, times count as one";
}

TEST(ArenaProgress, TheTimeLeftComesFromTheDealsDone) {
    EXPECT_EQ(timeLeft(0, 100, 5), "");
    EXPECT_EQ(timeLeft(100, 100, 5), "");
    EXPECT_EQ(timeLeft(50, 100, 65), "1:05 left");
    EXPECT_EQ(timeLeft(1, 100000000, 0.5), "13888:53:20 left");
}

TEST(ArenaReferee, AnInheritedIgnoredSigchldCostsNoWaitingForPrograms) {
    // Each deal stops a program that made a refused play; with SIGCHLD
    // ignored, a stop that waited for the program's status would wait in
    // vain, half a second a deal. The run is timed against the same run with
    // SIGCHLD as usual, so that what a loaded machine adds to both cancels.
    static constexpr int deals = 40;
    const auto timed = [](const std::function<void()>& inChild) {
        const auto started = std::chrono::steady_clock::now();
        const ProgramRun run = boundedArena({"--deals", std::to_string(deals), "--threads", "1", "--farmers",
                                             "exec:while read l; do [ \"$l\" = go ] && echo '3 3 4'; done"},
                                            300, inChild);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lostByFailing(run.out), deals) << run.out;
        return std::chrono::steady_clock::now() - started;
    };
    const auto usual = timed({});
    const auto ignored = timed([] { std::signal(SIGCHLD, SIG_IGN); });
    EXPECT_LT(ignored, usual + std::chrono::seconds(deals / 4));
}

// One table of strategies: every name and level means the same in both
// programs, the older spelling included.
TEST(Strategies, EveryNameAndLevelIsTakenByBothProgramsAlike) {
    for (const StrategyEntry& entry : strategyTable) {
        for (const std::string_view name : {entry.name, entry.level}) {
            if (name.empty()) {
                continue;
            }
            const ProgramRun run = arena({"--deals", "2", "--think", "5", "--landlord", std::string(name)});
            EXPECT_EQ(run.status, 0) << name << run.err;
            EXPECT_NE(run.out.find("landlord " + std::string(entry.name)), std::string::npos) << name << run.out;
            const ProgramRun climb = runProgram(CLIMB_EXE, {"--opponent", std::string(name), "--think", "5"}, "");
            EXPECT_EQ(climb.status, 1) << name << climb.err;  // it plays, until the empty input ends
        }
    }
    EXPECT_NE(arena({"--deals", "1", "--landlord", "strong"}).out.find("landlord expert, "), std::string::npos);
    const ProgramRun help = arena({"--help"});
    for (const StrategyEntry& entry : strategyTable) {
        EXPECT_NE(help.out.find(std::string(entry.name) + " "), std::string::npos) << entry.name;
        EXPECT_NE(help.out.find(std::string(entry.summary)), std::string::npos) << entry.name;
    }
}

TEST(Ladder, TheFitFindsTheRatingsThatMadeTheResults) {
    // Three competitors 0, +200 and -150 Elo, a landlord's edge of -50, and
    // results exactly as likely as the model says.
    const double truth[] = {0, 200, -150};
    const double edge = -50;
    std::vector<LadderMatch> matches;
    for (std::size_t l = 0; l < 3; ++l) {
        for (std::size_t f = 0; f < 3; ++f) {
            const double p = 1 / (1 + std::pow(10.0, -(truth[l] - truth[f] + edge) / 400));
            matches.push_back({l, f, 100000, static_cast<int>(std::lround(p * 100000))});
        }
    }
    const LadderFit fit = fitLadder(3, matches, 0);
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(fit.ratings[c].elo, truth[c], 2) << c;
    }
    EXPECT_EQ(fit.ratings[0].margin, 0);
    EXPECT_GT(fit.ratings[1].margin, 0);
    EXPECT_LT(fit.ratings[1].margin, 10) << "many deals, a narrow interval";
    EXPECT_NEAR(fit.landlordEdge.elo, edge, 2);
    // One that never wins still has a finite rating, far below.
    const LadderFit shutOut = fitLadder(2, {{0, 1, 50, 50}, {1, 0, 50, 0}, {0, 0, 50, 25}, {1, 1, 50, 25}}, 0);
    EXPECT_LT(shutOut.ratings[1].elo, -300);
    EXPECT_TRUE(std::isfinite(shutOut.ratings[1].elo));
}

TEST(Ladder, EveryStrategyMeetsEveryOtherAndTheRatingsAreSorted) {
    const ProgramRun run = arena({"--ladder", "--deals", "6", "--think", "5", "--threads", "4"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::regex row(R"((\w+) +(\w+) +\d+ +[\d.]+ %   \(95 % interval)");
    const auto rows = std::distance(std::sregex_iterator(run.out.begin(), run.out.end(), row), std::sregex_iterator());
    EXPECT_EQ(rows, static_cast<long>(strategyTable.size() * strategyTable.size())) << run.out;
    const std::regex rating(R"(\n +\d+\. (\w+) +([+-]\d+) +\+/- +\d+)");
    std::vector<int> ratings;
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), rating), end; it != end; ++it) {
        ratings.push_back(std::stoi((*it)[2].str()));
        if ((*it)[1].str() == "greedy") {
            EXPECT_EQ(ratings.back(), 0);
        }
    }
    EXPECT_EQ(ratings.size(), strategyTable.size()) << run.out;
    EXPECT_TRUE(std::is_sorted(ratings.rbegin(), ratings.rend())) << run.out;
}

namespace {

// "NAME (alone): +0.123 points a deal a player" as a number.
double pointsOf(const std::string& report, const std::string& side) {
    const std::size_t at = report.find(side + ": ");
    return at == std::string::npos ? -99 : std::stod(report.substr(at + side.size() + 2));
}

}  // namespace

// The report's lines from "WP" to the last of A's roles.
std::string duelLines(const std::string& report) {
    const std::size_t from = report.find("WP ");
    const std::size_t roles = report.find("A as farmers:", from);
    return from == std::string::npos || roles == std::string::npos
               ? std::string()
               : report.substr(from, report.find('\n', roles) + 1 - from);
}

TEST(Arena, ADuelsRecordsSplitAnyWayGiveTheReportOfTheWholeDuel) {
    const std::string dir = ::testing::TempDir();
    const std::string whole = dir + "duel-whole.rec";
    const std::string first = dir + "duel-first.rec";
    const std::string second = dir + "duel-second.rec";
    for (const std::string& file : {whole, first, second}) {
        std::remove(file.c_str());
    }
    const ProgramRun all = arena({"--duel", "search", "greedy", "--think", "60", "--deals", "30", "--first", "900",
                                  "--record", whole, "-j", "3"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find("duel: 30 deals (900 to 929), each played twice: A search, B greedy"), std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("A as landlord: 30 games"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("A as farmers:  30 games"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("  search: "), std::string::npos) << "each strategy's times: " << all.out;
    // The same duel in two runs of other sizes, on other thread counts.
    ASSERT_EQ(arena({"--duel", "search", "greedy", "--think", "60", "--deals", "11", "--first", "900", "--record",
                     first, "-j", "1"})
                  .status,
              0);
    ASSERT_EQ(arena({"--duel", "search", "greedy", "--think", "60", "--deals", "19", "--first", "911", "--record",
                     second, "-j", "2"})
                  .status,
              0);
    const ProgramRun merged = arena({"--tally", second, first});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.out.find("duel: 30 deals from 2 record files, each played twice: A search, B greedy"),
              std::string::npos)
        << merged.out;
    ASSERT_FALSE(duelLines(all.out).empty()) << all.out;
    EXPECT_EQ(duelLines(merged.out), duelLines(all.out));
    EXPECT_EQ(duelLines(arena({"--tally", whole}).out), duelLines(all.out));
    // Half a duel leaves out the deals whose other game is missing; a file of
    // another duel, or of no duel, is refused.
    const ProgramRun greedyDuel =
        arena({"--duel", "greedy", "greedy", "--deals", "3", "--first", "900", "--record", dir + "duel-other.rec"});
    ASSERT_EQ(greedyDuel.status, 0);
    const ProgramRun mixed = arena({"--tally", first, dir + "duel-other.rec"});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_NE(mixed.err.find("is of another duel (greedy against greedy)"), std::string::npos) << mixed.err;
    std::remove((dir + "duel-other.rec").c_str());
    std::remove(whole.c_str());
    std::remove(first.c_str());
    std::remove(second.c_str());
}

TEST(ArenaDuel, EachDealCountsOnceWithBothItsGamesAndTheStakesDoubled) {
    // A wins both games of one deal (a bomb in the second), loses both of
    // another, and splits a third.
    DuelTally tally;
    tally.addDeal(DuelGame{true, true, 1}, DuelGame{false, false, duelStake(1, false)});
    tally.addDeal(DuelGame{true, false, 1}, DuelGame{false, true, duelStake(1, true)});
    tally.addDeal(DuelGame{true, true, 1}, DuelGame{false, true, 1});
    EXPECT_EQ(tally.winShare.n, 3);
    EXPECT_DOUBLE_EQ(tally.winShare.mean(), (1 + 0 + 0.5) / 3);
    EXPECT_DOUBLE_EQ(tally.points.mean(), ((1 + 2) / 2.0 + (-1 - 4) / 2.0 + (1 - 1) / 2.0) / 3);
    EXPECT_EQ(tally.roleWins[0].n, 3);
    EXPECT_DOUBLE_EQ(tally.roleWins[0].mean(), 2.0 / 3);  // as the landlord
    EXPECT_DOUBLE_EQ(tally.roleWins[1].mean(), 1.0 / 3);  // as the farmers
    EXPECT_DOUBLE_EQ(tally.rolePoints[1].mean(), (2 - 4 - 1) / 3.0);
    EXPECT_GT(tally.points.margin(), 0);
    DuelTally halves;
    DuelTally other;
    halves.addDeal(DuelGame{true, true, 1}, DuelGame{false, false, 2});
    other.addDeal(DuelGame{true, false, 1}, DuelGame{false, true, 4});
    other.addDeal(DuelGame{true, true, 1}, DuelGame{false, true, 1});
    halves.merge(other);
    std::ostringstream one;
    std::ostringstream two;
    printDuel(one, tally);
    printDuel(two, halves);
    EXPECT_EQ(one.str(), two.str());
}

TEST(Arena, WithBiddingEachStrategyIsScoredInPointsAndAProgramBidsThroughTheProtocol) {
    const ProgramRun mirror = arena({"--bidding", "--deals", "300"});
    ASSERT_EQ(mirror.status, 0) << mirror.err;
    EXPECT_NE(mirror.out.find("300 deals (1 to 300) with bidding: greedy alone, greedy in two seats\n"),
              std::string::npos)
        << mirror.out;
    // Every point one side wins the other loses.
    EXPECT_NEAR(pointsOf(mirror.out, "greedy (alone)") + 2 * pointsOf(mirror.out, "greedy (each of two)"), 0, 0.002)
        << mirror.out;
    EXPECT_NE(mirror.out.find("  the seat at 3: "), std::string::npos) << mirror.out;
    const ProgramRun drawn = arena({"--match", "--deals", "300"});
    EXPECT_NE(drawn.out.find("300 deals (1 to 300), the landlord drawn: greedy alone"), std::string::npos) << drawn.out;
    EXPECT_EQ(drawn.out.find("bids made"), std::string::npos) << drawn.out;

    const std::string bot = "exec:" CLIMB_PYTHON " " + std::string(CLIMB_SOURCE_DIR) + "/bots/lowest_single.py";
    const ProgramRun example = arena({"--bidding", "--deals", "30", "--bot-timeout", "60", "--farmers", bot});
    EXPECT_EQ(example.status, 0) << example.err;
    EXPECT_EQ(example.err, "") << "the example bot bids as the protocol says";
    EXPECT_GT(pointsOf(example.out, "greedy (alone)"), 0) << example.out;

    // A bid that is no bid loses the deal for its player, as a landlord
    // would: from the second deal, once the program has said that it bids.
    const std::string badBid =
        "exec:while read l; do case $l in protocol*) echo bids;; bid*) echo 7;; go) echo;; esac; done";
    const ProgramRun bad = arena({"--bidding", "--deals", "3", "--threads", "1", "--landlord", badBid});
    EXPECT_EQ(bad.status, 0) << bad.err;
    EXPECT_TRUE(std::regex_search(bad.err, std::regex("\\) made a refused bid in deal [23]: 7\n"))) << bad.err;
    EXPECT_EQ(bad.err.find("refused bid in deal 1"), std::string::npos) << "not asked before it said so";
    EXPECT_LT(pointsOf(bad.out, badBid + " (alone)"), -1) << bad.out;
    EXPECT_EQ(arena({"--bidding", "--panel", "greedy"}).status, 2);
}

namespace {

// The report's lines of the bids made, both sides'.
std::string bidLines(const std::string& report) {
    std::string lines;
    for (const std::string& line : linesOf(report)) {
        lines += line.find("  bids made: ") == 0 ? line + "\n" : "";
    }
    return lines;
}

}  // namespace

TEST(Arena, WithBiddingAProgramThatDoesNotBidIsBidForByTheCountRuleAndPlaysOn) {
    // The example bot's play without its bids, each line the arena sends it
    // written down; the program waits as long as the timeout allows, so a
    // deal that waited for its bid would show.
    const std::string log = scratchPath("no-bids.log");
    writeFile(log, "");
    const std::vector<std::string> match{"--bidding",     "--deals", "40",        "--first", "7001",
                                         "--bot-timeout", "30",      "--threads", "1"};
    std::vector<std::string> args = match;
    args.insert(args.end(), {"--farmers", "exec:tee -a " + log + " | " + hostile + "slow-start 0"});
    const auto started = std::chrono::steady_clock::now();
    const ProgramRun run = boundedArena(args, 120);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << "no wait for a bid";
    EXPECT_EQ(lostByFailing(run.out), 0) << run.out;
    const std::string notice = "climb-arena: exec:tee -a " + log + " | " + hostile +
                               "slow-start 0 did not answer 'protocol 2' with 'bids': the easy players' count rule "
                               "bids for it\n";
    EXPECT_EQ(run.err, notice) << "said once";
    // The count rule is the greedy players' bid: the bidding goes as theirs.
    std::vector<std::string> mirror = match;
    mirror.insert(mirror.end(), {"--farmers", "greedy"});
    const ProgramRun greedy = arena(mirror);
    EXPECT_EQ(bidLines(run.out), bidLines(greedy.out)) << run.out << greedy.out;
    EXPECT_NE(bidLines(run.out), "");
    // A searching strategy given the count rule's bids: the bidding goes as
    // the greedy players', the play is the search's.
    std::vector<std::string> counted = match;
    counted.insert(counted.end(), {"--landlord", "search+count", "--think", "30"});
    const ProgramRun search = arena(counted);
    ASSERT_EQ(search.status, 0) << search.err;
    EXPECT_NE(search.out.find("with bidding: search+count alone, greedy in two seats"), std::string::npos)
        << search.out;
    EXPECT_EQ(bidLines(search.out), bidLines(greedy.out)) << search.out;
    EXPECT_NE(pointsOf(search.out, "search+count (alone)"), pointsOf(greedy.out, "greedy (alone)")) << search.out;
    const std::vector<std::string> told = linesOf(readFile(log));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), "protocol 2");
    EXPECT_EQ(std::count(told.begin(), told.end(), "protocol 2"), 2) << "once to each of the two programs";
    EXPECT_TRUE(std::none_of(told.begin(), told.end(), [](const std::string& line) {
        return line.rfind("bid", 0) == 0;
    })) << "a program that did not say it bids is never asked";

    // The example bot says it bids, and bids by its own rule after its first deal.
    const std::string bot = "exec:" CLIMB_PYTHON " " + std::string(CLIMB_SOURCE_DIR) + "/bots/lowest_single.py";
    args = match;
    args.insert(args.end(), {"--bot-timeout", "60", "--farmers", bot});
    const ProgramRun example = arena(args);
    ASSERT_EQ(example.status, 0) << example.err;
    EXPECT_EQ(example.err, "");
    EXPECT_NE(bidLines(example.out), bidLines(greedy.out)) << example.out;
}

TEST(Arena, WithDoublingTheCallsAreCountedAndTheyDoubleTheStakes) {
    const ProgramRun bidding = arena({"--bidding", "--deals", "600", "--landlord", "search", "--think", "100"});
    const ProgramRun doubling = arena({"--doubling", "--deals", "600", "--landlord", "search", "--think", "100"});
    ASSERT_EQ(doubling.status, 0) << doubling.err;
    EXPECT_NE(doubling.out.find("600 deals (1 to 600) with bidding and doubling: search alone, greedy in two seats"),
              std::string::npos)
        << doubling.out;
    EXPECT_NEAR(pointsOf(doubling.out, "search (alone)") + 2 * pointsOf(doubling.out, "greedy (each of two)"), 0, 0.002)
        << doubling.out;
    // "  doubled D of F times as a farmer (P %), redoubled R of L (Q %)", for each side.
    const std::regex calls(R"(  doubled (\d+) of (\d+) times as a farmer \([0-9.]+ %\), redoubled (\d+) of (\d+) )");
    int sides = 0;
    for (std::sregex_iterator at(doubling.out.begin(), doubling.out.end(), calls), end; at != end; ++at, ++sides) {
        EXPECT_GT(std::stoi((*at)[1]), 0) << doubling.out;
        EXPECT_LT(std::stoi((*at)[1]), std::stoi((*at)[2])) << doubling.out;
        EXPECT_LE(std::stoi((*at)[3]), std::stoi((*at)[4])) << doubling.out;
    }
    EXPECT_EQ(sides, 2) << doubling.out;
    EXPECT_EQ(bidding.out.find("doubled"), std::string::npos) << bidding.out;
    // The searching side's edge grows with the stakes its calls double.
    EXPECT_GT(pointsOf(doubling.out, "search (alone)"), pointsOf(bidding.out, "search (alone)")) << doubling.out;
}
