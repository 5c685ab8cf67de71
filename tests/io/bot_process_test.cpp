// A program from outside as the arena talks to it: its lines cut however the
// bytes come, and every wait bounded, whatever the program does.
#include "io/bot_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Stops at the first answer that is not Line, so None and TooLong look alike here. A test that
// must tell them apart calls take itself.
std::vector<std::string> takeAll(ReplyLines& lines) {
    std::vector<std::string> taken;
    std::string line;
    while (lines.take(line) == ReplyLines::Next::Line) {
        taken.push_back(line);
    }
    return taken;
}

// A child of the test that waits until it is killed.
pid_t waitingChild() {
    const pid_t child = fork();
    // The child must leave by _exit, should pause ever return: a plain return would carry on with
    // the tests in a second process, and exit would flush the output buffers copied from the
    // parent.
    if (child == 0) {
        pause();
        _exit(0);
    }
    return child;
}

}  // namespace

TEST(ReplyLines, CutsLinesHoweverTheBytesArrive) {
    ReplyLines lines;
    lines.append("3 3");
    EXPECT_TRUE(takeAll(lines).empty());
    // Completes the line begun above: "3 3" and " 3\r\n" make "3 3 3" without its carriage return,
    // the next break alone makes an empty line, and the 4 stays behind.
    lines.append(" 3\r\n\n4");
    EXPECT_EQ(takeAll(lines), (std::vector<std::string>{"3 3 3", ""}));
    EXPECT_FALSE(lines.empty()) << "the 4 waits for its line break";
    EXPECT_EQ(lines.firstPart(), "4");
    lines.append("\n");
    EXPECT_EQ(takeAll(lines), std::vector<std::string>{"4"});
    EXPECT_TRUE(lines.empty());
}

TEST(ReplyLines, ALineTooLongIsSaidSoOnceItsLimitIsPassed) {
    ReplyLines exact;
    // The limit counts the text alone: longestReply characters and a line break are still a line.
    exact.append(std::string(ReplyLines::longestReply, '7') + "\n");
    EXPECT_EQ(takeAll(exact), std::vector<std::string>{std::string(ReplyLines::longestReply, '7')});
    ReplyLines open;
    open.append(std::string(ReplyLines::longestReply, '7'));
    std::string line;
    EXPECT_EQ(open.take(line), ReplyLines::Next::None);
    open.append("7");
    EXPECT_EQ(open.take(line), ReplyLines::Next::TooLong) << "no break needed to know";
    // The text held is one character past the limit, but the part shown is cut to longestReply.
    EXPECT_EQ(open.firstPart().size(), ReplyLines::longestReply);
    ReplyLines ended;
    ended.append(std::string(ReplyLines::longestReply + 1, '7') + "\n3\n");
    EXPECT_EQ(ended.take(line), ReplyLines::Next::TooLong);
}

TEST(BotProcess, AProgramThatNeverReadsCannotHoldAWrite) {
    BotProcess bot("exec sleep 30");
    ASSERT_EQ(bot.start(), 0);
    const std::string line(4096, 'x');
    const auto started = Clock::now();
    BotProcess::Exchange sent = BotProcess::Exchange::Done;
    // Up to 10000 lines of 4096 bytes, about 40 MB, are offered to a program that never reads. The
    // buffers in between fill long before that, and the first send that finds no room must give up
    // after its own 200 ms.
    for (int i = 0; i < 10000 && sent == BotProcess::Exchange::Done; ++i) {
        sent = bot.send(line, milliseconds(200));
    }
    EXPECT_EQ(sent, BotProcess::Exchange::TimedOut);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    bot.stop();
    EXPECT_FALSE(bot.running());
}

TEST(ShellLine, OneCommandNamingAProgramIsRunInTheShellsPlace) {
    const struct {
        std::string command;
        bool execed;
    } cases[] = {
        {"./bot", true},
        {"  python3 bot.py --seat 1", true},
        // Operators quoted, escaped or in a redirection belong to the one command.
        {"sh -c 'exec >&-; sleep 60'", true},
        {R"("$HOME/bot" "a;b\"|c" x\;y)", true},
        {"./bot 2>&1 <&0 2>/dev/null", true},
        {"./bot; echo done", false},
        {"cd bots && ./bot", false},
        {"./bot | tee log", false},
        {"./bot &", false},
        {"./bot &>log", false},
        {"(./bot)", false},
        {"./bot $(cat args)", false},
        {"./bot `cat args`", false},
        {"./bot\n./other", false},
        {R"(printf 'a\' ; true)", false},  // no escape inside single quotes
        {"'./bot", false},
        {"SEAT=1 ./bot", false},
        {"exec ./bot", false},
        {"while read l; do :; done", false},
        {"eval ./bot", false},
        {"cd>x", false},
        {"", false},
        {"  ", false},
    };
    // "./bot" must become "exec ./bot", while "./bot; echo done" must come back unchanged: with
    // exec in front, the shell would be gone before the echo. An assignment such as SEAT=1 stays
    // as it is too, since exec would take it for the program's name.
    for (const auto& c : cases) {
        EXPECT_EQ(shellLine(c.command), c.execed ? "exec " + c.command : c.command) << c.command;
    }
}

TEST(BotProcess, ClosedStreamsAreSeenAtOnce) {
    // Closed by the program the arena's shell runs, and by a shell that the
    // program runs in turn; the patience is far beyond the bound on the wait.
    const milliseconds patience(120000);
    // The sleep of 300 seconds outlasts both the patience and the 60 second bound, so Ended in
    // time can only come from the closed stream, not from the program's end.
    for (const std::string shell : {"exec 0<&-; exec sleep 300", "sh -c 'exec 0<&-; sleep 300'"}) {
        BotProcess bot(shell);
        ASSERT_EQ(bot.start(), 0);
        const auto started = Clock::now();
        BotProcess::Exchange sent = BotProcess::Exchange::Done;
        // A line sent before the shell has closed its input can still be Done, so sending goes on
        // until the answer changes.
        for (int i = 0; i < 1000 && sent == BotProcess::Exchange::Done; ++i) {
            sent = bot.send("go", patience);
        }
        EXPECT_EQ(sent, BotProcess::Exchange::Ended) << shell;
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(60)) << shell;
    }
    for (const std::string shell : {"exec 1>&-; exec sleep 300", "sh -c 'exec 1>&-; sleep 300'"}) {
        BotProcess bot(shell);
        ASSERT_EQ(bot.start(), 0);
        const auto started = Clock::now();
        std::string line;
        EXPECT_EQ(bot.receive(line, patience), BotProcess::Exchange::Ended) << shell;
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(60)) << shell;
        // Ended tells of the stream and hasEnded of the process: here the output is closed while
        // the sleep goes on.
        EXPECT_FALSE(bot.hasEnded()) << shell << ": it still runs";
    }
}

TEST(BotProcess, LinesBeyondTheAnswerAreSeenAndAStopEndsAWait) {
    BotProcess bot("printf '3\\n4\\n'; exec sleep 30");
    ASSERT_EQ(bot.start(), 0);
    std::string line;
    ASSERT_EQ(bot.receive(line, milliseconds(5000)), BotProcess::Exchange::Done);
    EXPECT_EQ(line, "3");
    EXPECT_TRUE(bot.answeredSinceStart());
    // The 4 may arrive later than the 3, so it is polled for. If it never comes, the loop gives up
    // after five seconds and the check below fails instead of hanging.
    const auto seen = Clock::now() + std::chrono::seconds(5);
    while (!bot.wroteUnasked() && Clock::now() < seen) {
    }
    EXPECT_EQ(bot.unaskedText(), "4");

    std::atomic<bool> stop{false};
    // The flag is declared before the process because the callback holds a reference to it. It is
    // raised only after the start, so that it is the wait of 20 seconds that gets cancelled.
    BotProcess waiting("exec sleep 30", [&stop] { return stop.load(); });
    ASSERT_EQ(waiting.start(), 0);
    stop = true;
    const auto started = Clock::now();
    EXPECT_EQ(waiting.receive(line, milliseconds(20000)), BotProcess::Exchange::Cancelled);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
}

TEST(EndEveryChild, AProcessThatEndsBetweenTheListingAndTheReadIsPassedOver) {
    const pid_t vanishing = waitingChild();
    const pid_t staying = waitingChild();
    ASSERT_GT(vanishing, 0);
    ASSERT_GT(staying, 0);
    const std::string vanishingStat = "/proc/" + std::to_string(vanishing) + "/stat";
    int failedReads = 0;
    // The system's read, but one child ends and is reaped once its file is open.
    const SystemFileReader racing = [&](const std::string& path, std::string& text) {
        if (path != vanishingStat) {
            return readSystemFile(path, text);
        }
        // The order makes the race certain: the file is opened while the child lives, then the
        // child is killed and reaped, and only then is the file read. Without the waitpid the
        // child would remain as a zombie, whose stat file can still be read.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        kill(vanishing, SIGKILL);
        waitpid(vanishing, nullptr, 0);
        const bool whole = fd >= 0 && readOpenFile(fd, text);
        close(fd);
        failedReads += whole ? 0 : 1;
        return whole;
    };
    // Both children are alive when the call begins, and the one whose read fails must be left out
    // without ending the listing. Any other child of the test process would break this equality.
    EXPECT_EQ(childrenOf(getpid(), racing), std::vector<pid_t>{staying});
    EXPECT_EQ(failedReads, 1) << "the file of a process that has gone since it was opened cannot be read";
    endEveryChild(racing);
    // With WNOHANG, a child still running would give 0 and one ended but not reaped would give its
    // pid. Only -1 with ECHILD shows that endEveryChild did both.
    EXPECT_EQ(waitpid(staying, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "the child left is ended and reaped";
    std::string text;
    EXPECT_FALSE(readSystemFile(vanishingStat, text));
    EXPECT_TRUE(readSystemFile("/proc/self/stat", text));
    // The first field of a stat file is the process's own pid, which shows that the text read is
    // the right one.
    EXPECT_EQ(text.substr(0, text.find(' ')), std::to_string(getpid()));
}
