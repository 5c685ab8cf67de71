// The built program at a real (pseudo-)terminal, typed at key by key: the
// line editor's edits are what the game judges.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

constexpr const char* left = "\x1b[D";
constexpr const char* up = "\x1b[A";
const std::string prompt = "Please input the cards you want to play.";
const std::string tooSmall = "Not Same TYPE OR Not BIG Enough";

// climb on the far side of a pseudo-terminal.
class Terminal {
public:
    Terminal() {
        winsize size{30, 120, 0, 0};
        child = forkpty(&master, nullptr, nullptr, &size);
        if (child == 0) {
            setenv("TERM", "xterm", 1);
            unsetenv("EDITRC");
            setenv("HOME", "/nonexistent", 1);  // no personal editor settings
            execl(CLIMB_EXE, CLIMB_EXE, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Terminal() {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        close(master);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Types the keys a moment after the prompt, once the editor is reading.
    void type(const std::string& keys) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Reads what the program shows until `text` has appeared `times` times in
    // all, or five seconds have passed.
    bool waitFor(const std::string& text, int times = 1) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (count(text) < times) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd ready{master, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                return false;
            }
            char buffer[4096];
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) {
                return count(text) >= times;
            }
            shown.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }

    int count(const std::string& text) const {
        int n = 0;
        for (size_t at = shown.find(text); at != std::string::npos; at = shown.find(text, at + 1)) {
            ++n;
        }
        return n;
    }

    int exitStatus() {
        int raw = 0;
        waitpid(child, &raw, 0);
        child = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    std::string shown;

private:
    int master = -1;
    pid_t child = -1;
};

}  // namespace

#ifdef CLIMB_HAVE_LIBEDIT

TEST(Terminal, TheEditedLineIsTheOneJudged) {
    Terminal terminal;
    ASSERT_TRUE(terminal.waitFor("Please input your name:"));
    terminal.type("An\r");
    ASSERT_TRUE(terminal.waitFor(prompt)) << terminal.shown;
    // "9", Left, "9 ": the editor makes "9 9", a pair too small for the four on
    // the table; the raw keys would be one word that names no card.
    terminal.type(std::string("9") + left + "9 \r");
    ASSERT_TRUE(terminal.waitFor(tooSmall)) << terminal.shown;
    // Tab completes "JO" to "JOKER": a single, again too small.
    terminal.type("JO\t\r");
    ASSERT_TRUE(terminal.waitFor(tooSmall, 2)) << terminal.shown;
    EXPECT_EQ(terminal.count("NOT CONTAIN"), 0) << terminal.shown;
    ASSERT_TRUE(terminal.waitFor(prompt, 3));
    terminal.type("\x04");  // Ctrl-D on an empty line: the end of input
    EXPECT_TRUE(terminal.waitFor("climb: standard input ended before the deal was over")) << terminal.shown;
    EXPECT_EQ(terminal.exitStatus(), 1);
}

TEST(Terminal, UpRecallsARefusedLine) {
    Terminal terminal;
    ASSERT_TRUE(terminal.waitFor("Please input your name:"));
    terminal.type("An\r");
    ASSERT_TRUE(terminal.waitFor(prompt));
    terminal.type("9 9\r");
    ASSERT_TRUE(terminal.waitFor(tooSmall)) << terminal.shown;
    ASSERT_TRUE(terminal.waitFor(prompt, 2));
    terminal.type(std::string(up) + "\r");
    EXPECT_TRUE(terminal.waitFor(tooSmall, 2)) << terminal.shown;
    EXPECT_EQ(terminal.count("NOT CONTAIN"), 0) << "Up brought back the line, not its escape sequence";
    // The name is not among the lines that Up brings back: one more Up is the
    // same refused line.
    ASSERT_TRUE(terminal.waitFor(prompt, 3));
    terminal.type(std::string(up) + up + "\r");
    EXPECT_TRUE(terminal.waitFor(tooSmall, 3)) << terminal.shown;
    EXPECT_TRUE(terminal.waitFor("An holds", 4));
}

#else

TEST(Terminal, TheEditedLineIsTheOneJudged) { GTEST_SKIP() << "built without the line editor"; }

#endif
