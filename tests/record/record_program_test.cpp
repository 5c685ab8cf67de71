// The built programs writing records and climb playing them again: the
// replay gives back the live transcript byte for byte, an arena's records
// give back its results, and a record that cannot be read is refused with
// its line, before anything is written.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "support/program_run.h"

namespace {

const std::string climb = CLIMB_EXE;
const std::string transcripts = CLIMB_TRANSCRIPTS;

int count(const std::string& text, const std::string& what) {
    int found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++found;
    }
    return found;
}

// A fresh path for a record.
std::string recordPath(const std::string& name) {
    std::string path = scratchPath(name);
    std::remove(path.c_str());
    return path;
}

TEST(RecordAndReplay, AReplayWritesTheLiveTranscriptByteForByte) {
    struct Case {
        std::string input;
        std::vector<std::string> options;
    };
    // Calls: a refused one, a double, none; the rest passes until the input ends.
    const std::string doubling = scratchPath("doubling.in");
    writeFile(doubling, "Ann\n\nx\nd\n\n\n3\n\n\n");
    // The input ends while the person is asked for a bid.
    const std::string leaves = scratchPath("leaves.in");
    writeFile(leaves, "Ann\n");
    const std::string refusesAndLeaves = scratchPath("refuses-and-leaves.in");
    writeFile(refusesAndLeaves, "Ann\nfoo\n");
    const std::string passesAndLeaves = scratchPath("passes-and-leaves.in");
    writeFile(passesAndLeaves, "Ann\n\n");
    const std::vector<Case> cases{
        {transcripts + "/full_deal.in", {}},
        {std::string(CLIMB_SOURCE_DIR) + "/bench/refusals.in", {}},
        {transcripts + "/full_deal.in", {"--deals", "2", "--seed", "3267"}},  // a match, the second deal unfinished
        {transcripts + "/input_ends.in", {"--opponent", "hard", "--think", "50"}},
        // Bids, refused bid lines, and a searching opponent's bids.
        {transcripts + "/bidding.in", {"--bidding", "--seed", "5"}},
        {transcripts + "/bidding.in", {"--bidding", "--seed", "11", "--opponent", "expert", "--think", "50"}},
        // Doubling: the farmers' calls, the landlord's redouble, refused call lines.
        {transcripts + "/bidding.in", {"--doubling", "--seed", "5"}},
        {doubling, {"--doubling", "--seed", "11"}},
        {doubling, {"--doubling", "--seed", "9", "--opponent", "hard", "--think", "50"}},
        // Left while asked for a bid: before anyone bid, after two bids, after a
        // refused bid line, on the dealing after a redeal.
        {leaves, {"--bidding", "--seed", "1"}},
        {leaves, {"--bidding", "--seed", "3"}},
        {refusesAndLeaves, {"--bidding", "--seed", "3"}},
        {passesAndLeaves, {"--bidding", "--seed", "19"}},
        // Left when asked for the first call of the doubling.
        {leaves, {"--doubling", "--seed", "2"}},
    };
    for (const Case& c : cases) {
        const std::string record = recordPath("live.rec");
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--record", record});
        const ProgramRun live = runProgramOn(climb, options, c.input);
        ASSERT_NE(live.out, "");
        const ProgramRun replay = runProgramOn(climb, {"--replay", record}, "/dev/null");
        EXPECT_EQ(replay.status, 0) << replay.err;
        EXPECT_EQ(replay.out, live.out) << c.input;
        const bool doubles = std::find(options.begin(), options.end(), "--doubling") != options.end();
        const bool bidding = doubles || std::find(options.begin(), options.end(), "--bidding") != options.end();
        EXPECT_EQ(readFile(record).find("\nbid ") != std::string::npos ||
                      readFile(record).find("\nbidding\n") != std::string::npos,
                  bidding);
        EXPECT_EQ(readFile(record).find("\ncall 1 ") != std::string::npos ||
                      readFile(record).find("\ndoubling\n") != std::string::npos,
                  doubles);
        // A deal the input left unfinished is recorded so, and said so again.
        const bool unfinished = live.status != 0;
        EXPECT_EQ(readFile(record).find("end unfinished\n") != std::string::npos, unfinished) << readFile(record);
        EXPECT_EQ(replay.err.find("was not finished when it was recorded") != std::string::npos, unfinished);
    }
}

TEST(RecordAndReplay, RecordsAreAppendedAndADealIsPickedByItsNumber) {
    const std::string record = recordPath("two.rec");
    const std::string input = transcripts + "/full_deal.in";
    const ProgramRun first = runProgramOn(climb, {"--record", record}, input);
    const ProgramRun second = runProgramOn(climb, {"--record", record, "--seed", "1"}, input);
    const std::string text = readFile(record);
    EXPECT_EQ(count(text, "climb-record 1\n"), 1);
    EXPECT_EQ(count(text, "\ndeal "), 2);
    EXPECT_EQ(runProgramOn(climb, {"--replay", record}, "/dev/null").out, first.out + second.out);
    EXPECT_EQ(runProgramOn(climb, {"--replay", record, "--deal", "1"}, "/dev/null").out, second.out);
    const ProgramRun missing = runProgramOn(climb, {"--replay", record, "--deal", "7"}, "/dev/null");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("holds no deal numbered 7"), std::string::npos) << missing.err;

    // A file that holds something else is left as it is.
    const std::string other = recordPath("other.txt");
    writeFile(other, "my notes\n");
    const ProgramRun refused = runProgramOn(climb, {"--record", other}, input);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(readFile(other), "my notes\n");
}

TEST(RecordAndReplay, TheReviewOfARecordedDealIsTheLiveReview) {
    const std::string record = recordPath("review.rec");
    const std::string input = transcripts + "/full_deal.in";
    const ProgramRun live = runProgramOn(climb, {"--review", "--think", "300", "--record", record}, input);
    ASSERT_EQ(live.status, 0) << live.err;
    ASSERT_NE(live.err.find("review of your decisions"), std::string::npos) << live.err;
    const ProgramRun again = runProgramOn(climb, {"--replay", record, "--review", "--think", "300"}, "/dev/null");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, live.err);
    // Another seat, by name or by number.
    const ProgramRun alice = runProgramOn(climb, {"--replay", record, "--review=Alice", "--think", "300"}, "/dev/null");
    const ProgramRun seat0 = runProgramOn(climb, {"--replay", record, "--review=0", "--think", "300"}, "/dev/null");
    EXPECT_NE(alice.err.find("1. "), std::string::npos) << alice.err;
    EXPECT_NE(alice.err, live.err);
    EXPECT_EQ(alice.err, seat0.err);

    // A deal the input left at the person's second turn: one decision was
    // made, the second never was, and no pass stands for it.
    const std::string unfinished = recordPath("review-unfinished.rec");
    const std::string passOnce = scratchPath("pass-once.in");
    writeFile(passOnce, "Ann\n\n");
    ASSERT_EQ(runProgramOn(climb, {"--record", unfinished}, passOnce).status, 1);
    const ProgramRun cut = runProgramOn(climb, {"--replay", unfinished, "--review", "--think", "300"}, "/dev/null");
    EXPECT_NE(cut.err.find("  1. "), std::string::npos) << cut.err;
    EXPECT_EQ(cut.err.find("  2. "), std::string::npos) << cut.err;
}

TEST(RecordAndReplay, ADealStoppedByASignalIsClosedAsUnfinished) {
    struct Case {
        int signal;
        int status;
        std::vector<std::string> options;
        std::string awaited;  // once in the record, the signal
        std::string ending;   // empty: the record the end of input leaves there
    };
    const std::vector<std::string> plain{"--record"};
    // With doubling, once the landlord is known and before the person's first call.
    const std::vector<std::string> doubling{"--doubling", "--seed", "2", "--record"};
    // Asked for a bid: before anyone bid (seed 1), after two bids (seed 3),
    // with the calls to follow (seed 4); the signal once the prompt is out.
    const std::vector<std::string> firstBid{"--bidding", "--seed", "1", "--record"};
    const std::vector<std::string> laterBid{"--bidding", "--seed", "3", "--record"};
    const std::vector<std::string> bidThenCalls{"--doubling", "--seed", "4", "--record"};
    const std::string firstTurn = "played 1 pass\n";
    const std::string bidPrompt = "Please bid";
    const std::vector<Case> cases{
        {SIGINT, 130, plain, firstTurn, firstTurn + "end unfinished\n"},
        {SIGTERM, 143, plain, firstTurn, firstTurn + "end unfinished\n"},
        {SIGHUP, 129, plain, firstTurn, firstTurn + "end unfinished\n"},
        {SIGINT, 130, doubling, "bid 0 3\n", "bid 0 3\ndoubling\nend unfinished\n"},
        {SIGINT, 130, firstBid, bidPrompt, ""},
        {SIGTERM, 143, firstBid, bidPrompt, ""},
        {SIGHUP, 129, firstBid, bidPrompt, ""},
        {SIGINT, 130, laterBid, bidPrompt, ""},
        {SIGTERM, 143, laterBid, bidPrompt, ""},
        {SIGHUP, 129, bidThenCalls, bidPrompt, ""},
    };
    const std::string output = scratchPath("run.out");
    const std::string named = scratchPath("named.in");
    writeFile(named, "Ann\n");
    for (const Case& c : cases) {
        const std::string record = recordPath("stopped.rec");
        std::vector<std::string> options = c.options;
        options.push_back(record);
        std::string ending = c.ending;
        if (ending.empty()) {
            std::remove(record.c_str());
            runProgramOn(climb, options, named);
            ending = readFile(record);
            ASSERT_NE(ending.find("\nend unfinished\n"), std::string::npos) << ending;
        }
        std::remove(record.c_str());
        // The last run's prompt must not be taken for this one's.
        std::remove(output.c_str());
        const std::string awaitedIn = c.awaited == bidPrompt ? output : record;
        // Input that never comes: the program waits at its first turn.
        const std::string fifo = scratchPath("stopped.fifo");
        std::remove(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::atomic<bool> killed{false};
        std::thread writer([&fifo, &killed] {
            std::ofstream in(fifo);
            in << "Ann\n" << std::flush;
            while (!killed) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        const ProgramRun run = runProgramOn(climb, options, fifo, {}, [&](pid_t child) {
            // Once the line is out, however slow the machine.
            for (int waits = 0; waits < 3000 && readFile(awaitedIn).find(c.awaited) == std::string::npos; ++waits) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            kill(child, c.signal);
            killed = true;
        });
        writer.join();
        EXPECT_EQ(run.status, c.status) << c.signal;
        const std::string text = readFile(record);
        if (c.ending.empty()) {
            EXPECT_EQ(text, ending) << c.signal << ' ' << c.options[2];
        } else {
            EXPECT_NE(text.find(c.ending), std::string::npos) << text;
        }
        EXPECT_EQ(runProgramOn(climb, {"--replay", record}, "/dev/null").status, 0);
    }
}

// A run killed outright leaves its last deal without an end, perhaps in
// the middle of a line: the next run mends it before it appends.
TEST(RecordAndReplay, ARecordCutOffIsMendedBeforeTheNextDeal) {
    const std::string input = transcripts + "/full_deal.in";
    const std::string whole = recordPath("whole.rec");
    const ProgramRun first = runProgramOn(climb, {"--record", whole}, input);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string text = readFile(whole);
    const std::size_t lastPlay = text.rfind("\nplayed ");
    const std::size_t firstPlay = text.find("\nplayed ");
    const std::size_t seats = text.find("\nhand ");
    struct Case {
        std::string cut;     // what the killed run left
        std::string mended;  // what the next run must find before its deal
        bool firstDealKept;
    };
    const std::vector<Case> cases{
        {text.substr(0, lastPlay + 6), text.substr(0, lastPlay + 1) + "end unfinished\n", true},
        // Nothing played yet: the opening lines may not be whole, and go.
        {text.substr(0, firstPlay + 1), "climb-record 1\n", false},
        {text.substr(0, seats + 1), "climb-record 1\n", false},
        {text + "score Ann 1 Ali", text, true},
    };
    for (const Case& c : cases) {
        const std::string record = recordPath("cut.rec");
        writeFile(record, c.cut);
        const ProgramRun second = runProgramOn(climb, {"--record", record, "--seed", "1"}, input);
        ASSERT_NE(second.out, "");
        const std::string after = readFile(record);
        EXPECT_EQ(after.substr(0, c.mended.size()), c.mended) << after;
        EXPECT_EQ(after.find("deal 1\n", c.mended.size()) != std::string::npos, true) << after;
        const ProgramRun replay = runProgramOn(climb, {"--replay", record}, "/dev/null");
        EXPECT_EQ(replay.status, 0) << replay.err << after;
        EXPECT_EQ(replay.out.size() > second.out.size(), c.firstDealKept);
        EXPECT_EQ(runProgramOn(climb, {"--replay", record, "--deal", "1"}, "/dev/null").out, second.out);
    }
}

TEST(RecordAndReplay, ARecordThatCannotBeWrittenIsSaidAndTheGameGoesOn) {
    const std::string record = recordPath("full.rec");
    const std::string input = transcripts + "/full_deal.in";
    const ProgramRun plain = runProgramOn(climb, {}, input);
    // Files may grow to one block of 512 bytes: the record's opening lines
    // fit, the rest do not. The dialogue goes through a pipe, which the
    // limit does not bind.
    const ProgramRun run = runProgramOn(
        "/bin/sh", {"-c", R"((trap '' XFSZ; ulimit -f 1; exec "$0" --record "$1") < "$2" | cat)", climb, record, input},
        "/dev/null");
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(count(run.err, "climb: cannot write the record "), 1) << run.err;
    EXPECT_NE(run.err.find("File too large; the game goes on without it"), std::string::npos) << run.err;
    const ProgramRun status =
        runProgramOn("/bin/sh",
                     {"-c", R"((trap '' XFSZ; ulimit -f 1; exec "$0" --record "$1") < "$2" > /dev/null)", climb,
                      recordPath("full2.rec"), input},
                     "/dev/null");
    EXPECT_EQ(status.status, 1) << status.err;
    // Without the shell's trap the signal of a write past the limit does
    // not end either program: the run goes on, with its report.
    const ProgramRun untrapped = runProgramOn(
        "/bin/sh",
        {"-c", R"((ulimit -f 1; exec "$0" --record "$1") < "$2" | cat)", climb, recordPath("full3.rec"), input},
        "/dev/null");
    EXPECT_EQ(untrapped.out, plain.out);
    EXPECT_NE(untrapped.err.find("File too large; the game goes on without it"), std::string::npos) << untrapped.err;
    const ProgramRun arena =
        runProgramOn("/bin/sh",
                     {"-c", R"((ulimit -f 8; exec "$0" -n 200 -j 1 --record "$1") | cat; echo "status $?")",
                      std::string(CLIMB_ARENA_EXE), recordPath("arena-full.rec")},
                     "/dev/null");
    EXPECT_NE(arena.out.find("landlord wins"), std::string::npos) << arena.out << arena.err;
    EXPECT_NE(arena.err.find("cannot write the record"), std::string::npos) << arena.err;
}

// One file, one writer: a second run is refused while the first holds it.
TEST(RecordAndReplay, ARecordHasOneWriterAtATime) {
    const std::string record = recordPath("locked.rec");
    const std::string input = transcripts + "/full_deal.in";
    ASSERT_EQ(runProgramOn(climb, {"--record", record}, input).status, 0);
    const std::string before = readFile(record);
    const int held = open(record.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    for (const std::string& program : {climb, std::string(CLIMB_ARENA_EXE)}) {
        const ProgramRun second = runProgramOn(program, {"--record", record}, input);
        EXPECT_NE(second.status, 0);
        EXPECT_NE(second.err.find("the record " + record + " is being written by another run"), std::string::npos)
            << second.err;
    }
    EXPECT_EQ(readFile(record), before);
    close(held);
    const ProgramRun after = runProgramOn(climb, {"--record", record, "--seed", "1"}, input);
    EXPECT_EQ(after.err.find("another run"), std::string::npos) << after.err;
    EXPECT_NE(readFile(record), before);
}

// The computer players' plays that the game took live are taken again: in
// deal 171340 Bob answers a four with two pairs with 10 10 10 10 9 9 9 9.
TEST(RecordAndReplay, TheComputersPlaysTheGameTookAreReplayed) {
    const std::string record = recordPath("quirk.rec");
    const std::string name = scratchPath("ann.in");
    writeFile(name, "Ann\n");
    const ProgramRun live = runProgramOn(climb, {"--record", record, "--seed", "171340"}, name);
    ASSERT_NE(readFile(record).find("played 1 10 10 10 10 9 9 9 9\n"), std::string::npos) << readFile(record);
    const ProgramRun replay = runProgramOn(climb, {"--replay", record}, "/dev/null");
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, live.out);
    // Played by the person, the same cards are refused.
    writeFile(record, replaceAll(readFile(record), "you 2\n", "you 1\n"));
    const ProgramRun person = runProgramOn(climb, {"--replay", record}, "/dev/null");
    EXPECT_EQ(person.status, 1);
    EXPECT_NE(person.err.find(":13: Bob's 10 10 10 10 9 9 9 9 does not beat Alice's four of 5 with two pairs"),
              std::string::npos)
        << person.err;
}

// A deal that cannot be read is said by its line; the others are played.
TEST(RecordAndReplay, AReplayPlaysEveryDealItCanRead) {
    const std::string good = readFile(std::string(CLIMB_SOURCE_DIR) + "/tests/record/deal_3267.rec");
    const std::string deal = good.substr(good.find('\n') + 1);
    const std::string path = recordPath("three.rec");
    writeFile(path, good + replaceAll(deal, "played 1 pass\nrefused", "played 1 6 6 6\nrefused") + deal);
    const ProgramRun one =
        runProgramOn(climb, {"--replay", CLIMB_SOURCE_DIR "/tests/record/deal_3267.rec"}, "/dev/null");
    const ProgramRun run = runProgramOn(climb, {"--replay", path}, "/dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, one.out + one.out);
    EXPECT_EQ(run.err, "climb: " + path + ":73: Bob's 6 6 6 does not beat Alice's four of 7 with two pairs\n");

    // What is not a regular file is refused at once, not read for ever.
    const std::string fifo = scratchPath("replay.fifo");
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& file : {std::string("/dev/zero"), fifo}) {
        const ProgramRun refused = runProgramOn(climb, {"--replay", file}, "/dev/null");
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "climb: " + file + " is no record file: only a regular file is read\n");
    }
    std::remove(fifo.c_str());
}

#ifndef CLIMB_SHADOW_MEMORY
// A replay holds one deal at a time: a record of many deals is read within
// the memory a single deal needs.
TEST(RecordAndReplay, AReplayReadsARecordOfAnySizeInLittleMemory) {
    const std::string good = readFile(std::string(CLIMB_SOURCE_DIR) + "/tests/record/deal_3267.rec");
    const std::string deal = good.substr(good.find('\n') + 1);
    const std::string path = recordPath("many.rec");
    {
        std::ofstream out(path, std::ios::binary);
        out << good;
        for (int k = 0; k < 40000; ++k) {
            out << deal;
        }
    }
    const auto limited = [] {
        const rlimit memory{std::size_t{160} << 20U, std::size_t{160} << 20U};
        setrlimit(RLIMIT_AS, &memory);
    };
    const ProgramRun run = runProgramOn(climb, {"--replay", path, "--deal", "4"}, "/dev/null", limited);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "climb: " + path + " holds no deal numbered 4; it holds 40001 deals: 3267\n");
    std::remove(path.c_str());
}
#endif

TEST(RecordAndReplay, TheArenasRecordsReplayToTheResultsItReported) {
    const std::string record = recordPath("arena.rec");
    const std::string arena = CLIMB_ARENA_EXE;
    const ProgramRun played =
        runProgramOn(arena, {"-n", "60", "-l", "hard", "-t", "40", "--record", record}, "/dev/null");
    ASSERT_EQ(played.status, 0) << played.err;
    std::smatch wins;
    ASSERT_TRUE(std::regex_search(played.out, wins, std::regex("landlord wins +([0-9]+)"))) << played.out;
    const ProgramRun replay = runProgramOn(climb, {"--replay", record}, "/dev/null");
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(count(replay.out, "Landlord wins!"), std::stoi(wins[1]));
    EXPECT_EQ(count(replay.out, "Farmers win!"), 60 - std::stoi(wins[1]));
    EXPECT_NE(readFile(record).find("# climb-arena: seat 0 search (40 playouts), seats 1 and 2 greedy\n"),
              std::string::npos);

    // A program that fails loses its deals; each is kept with the reason.
    const std::string lost = recordPath("forfeits.rec");
    const std::string bot =
        "exec:" CLIMB_PYTHON " " + std::string(CLIMB_SOURCE_DIR) + "/tests/game/bots/hostile.py garbage";
    const ProgramRun forfeits =
        runProgramOn(arena, {"-n", "3", "-j", "1", "-T", "60", "-F", bot, "--record", lost}, "/dev/null");
    const std::string text = readFile(lost);
    EXPECT_EQ(count(text, "\nforfeit "), 3) << text << forfeits.err;
    EXPECT_NE(text.find("made a refused play"), std::string::npos) << text;
    EXPECT_EQ(count(text, "\nend landlord\n"), 3);
    const ProgramRun again = runProgramOn(climb, {"--replay", lost}, "/dev/null");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(count(again.err, "forfeited: "), 3) << again.err;

    // With bidding, a program that fails at its bid loses the deal as the
    // landlord would; the deal is kept with the bids so far.
    const std::string bidding = recordPath("bid-forfeits.rec");
    const std::string badBids =
        "exec:while read -r w rest; do case $w in protocol) echo bids;; bid) echo garbage;; go) echo pass;; esac; done";
    const ProgramRun bids = runProgramOn(
        arena, {"--bidding", "-n", "12", "-j", "1", "-T", "60", "-F", badBids, "--record", bidding}, "/dev/null");
    EXPECT_NE(bids.out.find("deals lost by a failing program: 12"), std::string::npos) << bids.out;
    const std::string kept = readFile(bidding);
    EXPECT_EQ(count(kept, "\nforfeit "), 12) << kept;
    EXPECT_NE(kept.find("made a refused bid"), std::string::npos) << kept;
    const ProgramRun replayed = runProgramOn(climb, {"--replay", bidding}, "/dev/null");
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(count(replayed.err, "forfeited: "), 12) << replayed.err;
}

TEST(RecordAndReplay, ABadRecordIsRefusedWithItsLineAndNothingOnStandardOutput) {
    const std::string good = readFile(std::string(CLIMB_SOURCE_DIR) + "/tests/record/deal_3267.rec");
    const auto changed = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    std::string noise(100 << 20, '\0');
    unsigned state = 7;
    for (char& byte : noise) {
        state = state * 1103515245U + 12345U;
        byte = static_cast<char>(state >> 16);
    }
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases{
        {good.substr(0, good.find("played 0 J J J J 9 5")), "bad.rec:18: the record ends before deal 3267 does"},
        {changed("played 1 pass\nrefused", "played 1 6 6 6\nrefused"),
         "bad.rec:13: Bob's 6 6 6 does not beat Alice's four of 7 with two pairs"},
        // A computer's group that is no combination stands, as the game lets
        // it; only a bomb or the rocket beats it.
        {changed("played 1 pass\nrefused", "played 1 2 2 A K 10 10 9 8\nrefused"),
         "bad.rec:19: Alice's J J J J 9 5 does not beat Bob's 2 2 A K 10 10 9 8, which the rules read as no "
         "combination: only a bomb or the rocket beats it"},
        {changed("refused 2 Q Q Q Q", "played 2 JOKER 2 A"), "bad.rec:14: Ann Lee's JOKER 2 A is no combination"},
        {changed("played 1 pass\nrefused", "hold 1 pass\nrefused"), "bad.rec:13: unknown line 'hold 1 pass'"},
        {changed("seat 1 Bob", "seat 0 Bob"), "bad.rec:5: a second landlord (seat 0)"},
        {changed("extra J 10 7", "extra J 10 JOKER"), "bad.rec:11: a second JOKER is dealt: the deck holds 1"},
        {noise, "bad.rec:1: not a record: its first line must be 'climb-record 1'"},
        {changed("deal 3267", "deal 3268"), "bad.rec:2: the hands recorded are not those of deal 3268"},
    };
    for (const Case& c : cases) {
        const std::string path = scratchPath("bad.rec");
        writeFile(path, c.text);
        const ProgramRun run = runProgramOn(climb, {"--replay", path}, "/dev/null");
        EXPECT_EQ(run.status, 1) << c.error;
        EXPECT_EQ(run.out, "") << c.error;
        EXPECT_EQ(run.err, "climb: " + path.substr(0, path.size() - 7) + c.error + "\n");
    }
}

TEST(RecordAndReplay, AMatchIsReplayedWithItsDealsStakesAndScoresAndADealByItsPlaceInTheMatch) {
    const std::string record = recordPath("match.rec");
    std::string passes = "Ann\n";
    for (int k = 0; k < 300; ++k) {
        passes += "\n";
    }
    const ProgramRun live = runProgram(climb, {"-n", "3", "-b", "--record", record}, passes);
    ASSERT_EQ(live.status, 0) << live.err;
    // What the live match said between its deals, which a replay says again.
    const auto between = [](const std::string& err) {
        std::vector<std::string> said;
        for (const std::string& line : linesOf(err)) {
            if (line.rfind("stake of the deal: ", 0) == 0 || line.rfind("score after ", 0) == 0) {
                said.push_back(line);
            }
        }
        return said;
    };
    ASSERT_EQ(between(live.err).size(), 6U) << live.err;
    const ProgramRun all = runProgramOn(climb, {"--replay", record}, "/dev/null");
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, live.out);
    EXPECT_EQ(between(all.err), between(live.err)) << all.err;
    for (const char* header :
         {"climb: deal 3267 (1 of 3)\n", "climb: deal 3268 (2 of 3)\n", "climb: deal 3269 (3 of 3)\n"}) {
        EXPECT_EQ(count(all.err, header), 1) << header << all.err;
    }
    // "(2 of 3)", as the screen named it: the match's second deal.
    const ProgramRun second = runProgramOn(climb, {"--replay", record, "--deal", "2"}, "/dev/null");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(live.out.find(second.out), std::string::npos) << second.out;
    EXPECT_EQ(count(second.out, " is the landlord."), 1) << second.out;
    EXPECT_NE(second.err.find("climb: deal 3268 (2 of 3)\nstake of the deal: "), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("\nscore after 2 deals: "), std::string::npos) << second.err;
    // A number the file lacks: what it holds.
    const ProgramRun missing = runProgramOn(climb, {"--replay", record, "--deal", "7"}, "/dev/null");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "climb: " + record +
                  " holds no deal numbered 7; it holds 3 deals: 3267 (1 of 3), 3268 (2 of 3), 3269 (3 of 3)\n");
}

}  // namespace
