// The built program at a real (pseudo-)terminal, typed at key by key: the
// line editor's edits are what the game judges.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/program_run.h"

namespace {

constexpr const char* left = "\x1b[D";
constexpr const char* up = "\x1b[A";
const std::string prompt = "Please input the cards you want to play.";
const std::string tooSmall = "Not Same TYPE OR Not BIG Enough";

// climb on the far side of a pseudo-terminal.
class Terminal {
public:
    // `inChild` runs in the program's process just before it starts.
    explicit Terminal(const std::function<void()>& inChild = {}, const std::vector<std::string>& args = {},
                      unsigned short columns = 120) {
        winsize size{30, columns, 0, 0};
        child = forkpty(&master, nullptr, nullptr, &size);
        if (child == 0) {
            setenv("TERM", "xterm", 1);
            unsetenv("EDITRC");
            setenv("HOME", "/nonexistent", 1);  // no personal editor settings
            unsetenv("XDG_CONFIG_HOME");        // nor the game's
            if (inChild) {
                inChild();
            }
            std::vector<char*> argv{const_cast<char*>(CLIMB_EXE)};
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            execv(CLIMB_EXE, argv.data());
            _exit(127);
        }
    }
    ~Terminal() {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (master >= 0) {
            close(master);
        }
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Types a long text as fast as the program takes it, for at most ten
    // seconds; a program that stops reading is not waited for.
    void paste(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const int flags = fcntl(master, F_GETFL);
        fcntl(master, F_SETFL, flags | O_NONBLOCK);
        size_t at = 0;
        while (at < text.size() && std::chrono::steady_clock::now() < deadline) {
            const ssize_t put = write(master, text.data() + at, text.size() - at);
            if (put > 0) {
                at += static_cast<size_t>(put);
            } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
                break;
            } else {
                pollfd ready{master, POLLOUT, 0};
                poll(&ready, 1, 100);
            }
        }
        fcntl(master, F_SETFL, flags);
    }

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

    // The terminal hangs up: its far side reads and writes fail from now on.
    void hangUp() {
        close(master);
        master = -1;
    }

    // The exit status, or -1 when the program has not ended within five
    // seconds (it is then killed).
    int exitStatus() {
        int raw = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (waitpid(child, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &raw, 0);
                child = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        child = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    std::string shown;

private:
    int master = -1;
    pid_t child = -1;
};

// A settings file in a folder of its own, for the program's environment.
std::string settingsHome(const std::string& name, const std::string& text) {
    std::string home = testing::TempDir() + "climb_" + std::to_string(getpid()) + "_" + name;
    mkdir(home.c_str(), 0700);
    mkdir((home + "/climb").c_str(), 0700);
    FILE* file = fopen((home + "/climb/climb.conf").c_str(), "w");
    fputs(text.c_str(), file);
    fclose(file);
    return home;
}

}  // namespace

TEST(Terminal, TheSettingsFileIsReadAtATerminalAndTheCommandLineWins) {
    const std::string home = settingsHome("settings", "# kept once\nname = Ann\nbidding = yes\nnotes = never\n");
    Terminal terminal([&home] { setenv("XDG_CONFIG_HOME", home.c_str(), 1); }, {"--notes=always"});
    // No name is asked for: the game begins with Ann's bid.
    ASSERT_TRUE(terminal.waitFor("Please bid")) << terminal.shown;
    EXPECT_EQ(terminal.count("Please input your name:"), 0) << terminal.shown;
    EXPECT_TRUE(terminal.waitFor("Ann holds")) << terminal.shown;
    terminal.type("\r");
    // The command line's --notes=always won over the file's never.
    EXPECT_TRUE(terminal.waitFor("the stake: 1, the winning bid")) << terminal.shown;
}

TEST(Terminal, ABadSettingsLineIsNamedAndNothingIsPlayed) {
    const std::string home = settingsHome("bad_settings", "name = Ann\n\nscreen = maybe\n");
    Terminal terminal([&home] { setenv("XDG_CONFIG_HOME", home.c_str(), 1); });
    EXPECT_TRUE(terminal.waitFor(home + "/climb/climb.conf:3: screen takes yes or no, not 'maybe'")) << terminal.shown;
    EXPECT_EQ(terminal.exitStatus(), 2);
    EXPECT_EQ(terminal.count("Please"), 0) << terminal.shown;
}

TEST(Terminal, AReplayShowsThePersonsLinesAsTheTerminalShowedThem) {
    // Deal 5 with bidding: Bob bids 1, the person's 1 is refused, then 2.
    const std::string record = scratchPath("typed.rec");
    std::remove(record.c_str());
    const std::string typed = "Ann\n1\n2\n5 6\n";
    const ProgramRun live = runProgram(CLIMB_EXE, {"-b", "-s", "5", "--record", record}, typed);
    ASSERT_NE(readFile(record).find("refused-bid 0 1"), std::string::npos) << live.err;
    Terminal terminal({}, {"--replay", record});
    EXPECT_TRUE(terminal.waitFor("Please input your name:\r\nAnn\r\n")) << terminal.shown;
    EXPECT_TRUE(
        terminal.waitFor("Please bid higher than 1 (at most 3), or enter nothing to pass.\r\n1\r\n"
                         "A bid must be higher than 1.\r\n"))
        << terminal.shown;
    EXPECT_TRUE(terminal.waitFor("Please input the cards you want to play.\r\n5 6\r\nWRONG TYPE")) << terminal.shown;
    terminal.type("q");
    EXPECT_EQ(terminal.exitStatus(), 0) << terminal.shown;
}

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

TEST(Terminal, EveryKeyPastAsciiReachesTheGameAsThroughAPipe) {
    for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
        Terminal terminal([locale] {
            unsetenv("LANG");
            setenv("LC_ALL", locale, 1);
        });
        ASSERT_TRUE(terminal.waitFor("Please input your name:")) << locale;
        terminal.type("An\u00e9\r");
        ASSERT_TRUE(terminal.waitFor(prompt)) << locale << "\n" << terminal.shown;
        EXPECT_TRUE(terminal.waitFor("An\u00e9 holds:")) << locale << "\n" << terminal.shown;
        // Refused as a pipe refuses them, none read as a pass; a byte that is no
        // UTF-8 is refused too, and the Enter after it still ends the line.
        const std::vector<std::pair<std::string, std::string>> refused{
            {"\u00e9\r", "'\u00e9' is no card"},
            {"Q Q Q\u00e9\r", "'Q\u00e9' is no card"},
            {"\xe9\r", "'\ufffd' is no card"},
        };
        for (const auto& [keys, reason] : refused) {
            terminal.type(keys);
            EXPECT_TRUE(terminal.waitFor(reason)) << locale << "\n" << terminal.shown;
        }
        EXPECT_EQ(terminal.count("NOT CONTAIN"), 3) << locale << "\n" << terminal.shown;
    }
}

TEST(Terminal, TheTableIsNotedWithoutBeingAsked) {
    Terminal terminal;
    ASSERT_TRUE(terminal.waitFor("Please input your name:"));
    terminal.type("An\r");
    ASSERT_TRUE(terminal.waitFor(prompt)) << terminal.shown;
    EXPECT_TRUE(terminal.waitFor("Alice takes the three cards left over: J 10 7")) << terminal.shown;
    EXPECT_TRUE(
        terminal.waitFor("Alice has 12 cards (landlord), Bob has 17 cards; to beat: Alice's four of 7 with two pairs"))
        << terminal.shown;
    terminal.type("Q Q Q Q\r");
    EXPECT_TRUE(terminal.waitFor("you hold three Qs, not four")) << terminal.shown;
    EXPECT_EQ(terminal.count("suggested:"), 0) << "the suggestion is asked for with --hints";
}

TEST(Terminal, ANoteLongerThanTheTerminalIsWideBreaksAtABlank) {
    Terminal terminal({}, {}, 80);
    ASSERT_TRUE(terminal.waitFor("Please input your name:"));
    terminal.type("An\r");
    ASSERT_TRUE(terminal.waitFor(prompt)) << terminal.shown;
    // The 80 columns end after "with": what carries on starts at "two".
    EXPECT_TRUE(
        terminal.waitFor("Alice has 12 cards (landlord), Bob has 17 cards; to beat: Alice's four of 7 with\r\n"
                         "  two pairs\r\n"))
        << terminal.shown;
}

TEST(Terminal, TabCompletesTheFacesOfTheHandStrongestFirst) {
    Terminal terminal;
    ASSERT_TRUE(terminal.waitFor("Please input your name:"));
    terminal.type("An\r");
    ASSERT_TRUE(terminal.waitFor(prompt)) << terminal.shown;
    // On an empty line, Tab lists every face held: An holds
    // JOKER 2 A A K K Q Q Q 10 9 9 8 6 5 3 3.
    terminal.type("\t");
    EXPECT_TRUE(terminal.waitFor("JOKER  2  A  K  Q  10  9  8  6  5  3  ")) << terminal.shown;
    // "1" becomes "10 ", too small for the four on the table; "j" begins no
    // face of the hand ("joker" is not held) and stays as typed.
    terminal.type("1\t\r");
    ASSERT_TRUE(terminal.waitFor(tooSmall)) << terminal.shown;
    terminal.type("j\t\r");
    EXPECT_TRUE(terminal.waitFor("NOT CONTAIN")) << terminal.shown;
}

TEST(Terminal, CtrlCEndsAMatchWithTheScoreSoFar) {
    Terminal terminal({}, {"--deals", "3"});
    ASSERT_TRUE(terminal.waitFor("Please input your name:"));
    terminal.type("An\r");
    ASSERT_TRUE(terminal.waitFor(prompt)) << terminal.shown;
    terminal.type("9\x03");
    EXPECT_TRUE(terminal.waitFor("climb: interrupted before any deal was over")) << terminal.shown;
    EXPECT_EQ(terminal.exitStatus(), 130);
}

TEST(Terminal, ALongThoughtIsSaidOnce) {
    Terminal terminal({}, {"--opponent", "strong", "--think", "1000000"});
    ASSERT_TRUE(terminal.waitFor("Please input your name:"));
    terminal.type("An\r");
    // The strong strategy's first lead, a million playouts, takes seconds.
    EXPECT_TRUE(terminal.waitFor("Alice is thinking\u2026")) << terminal.shown;
    EXPECT_EQ(terminal.count("Alice is thinking"), 1) << terminal.shown;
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

TEST(Terminal, CtrlDAtTheNamePromptEndsTheInput) {
    Terminal terminal;
    ASSERT_TRUE(terminal.waitFor("Please input your name:"));
    terminal.type("\x04");
    EXPECT_TRUE(terminal.waitFor("climb: standard input ended before the deal was over")) << terminal.shown;
    EXPECT_EQ(terminal.count("is the landlord"), 0) << terminal.shown;
    EXPECT_EQ(terminal.exitStatus(), 1);
}

TEST(Terminal, AnInputLeftNonBlockingIsWaitedFor) {
    Terminal terminal([] { fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK); });
    ASSERT_TRUE(terminal.waitFor("Please input your name:"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    terminal.type("An\r");
    EXPECT_TRUE(terminal.waitFor(prompt)) << terminal.shown;
    EXPECT_EQ(terminal.count("input ended"), 0) << terminal.shown;
}

TEST(Terminal, AHangUpIsAReadError) {
    // Standard error goes to a pipe, which outlives the terminal; the hang-up
    // signal is ignored, as under nohup, so the failed read is what is seen.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    Terminal terminal([&ends] {
        // The editor library keeps its state until the exit; a leak checker
        // would add its report of that to the message.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::signal(SIGHUP, SIG_IGN);
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
        close(ends[1]);
    });
    close(ends[1]);
    ASSERT_TRUE(terminal.waitFor("Please input your name:"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    terminal.hangUp();
    EXPECT_EQ(terminal.exitStatus(), 1);
    std::string errors;
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0) {
        errors.append(buffer, static_cast<size_t>(got));
    }
    close(ends[0]);
    EXPECT_EQ(errors, "climb: cannot read standard input: Input/output error\n");
}

TEST(Terminal, AHugePasteIsCutAndSaidSoOnce) {
    Terminal terminal;
    ASSERT_TRUE(terminal.waitFor("Please input your name:"));
    terminal.type("An\r");
    ASSERT_TRUE(terminal.waitFor(prompt));
    std::string paste;
    for (int i = 0; i < (1 << 19); ++i) {
        paste += "3 ";
    }
    // 1 MB of threes, written while the program's echo is read.
    std::thread typist([&terminal, &paste] { terminal.paste(paste + "\r"); });
    const bool cut = terminal.waitFor("keeps its first 4096 bytes");
    typist.join();
    EXPECT_TRUE(cut) << terminal.shown.substr(terminal.shown.size() - std::min<size_t>(terminal.shown.size(), 400));
    EXPECT_TRUE(terminal.waitFor("NOT CONTAIN"));
    ASSERT_TRUE(terminal.waitFor(prompt, 2));
    std::thread again([&terminal, &paste] { terminal.paste(paste + "\r"); });
    EXPECT_TRUE(terminal.waitFor("NOT CONTAIN", 2));
    again.join();
    EXPECT_EQ(terminal.count("keeps its first"), 1) << "said once";
}

#else

TEST(Terminal, TheEditedLineIsTheOneJudged) { GTEST_SKIP() << "built without the line editor"; }

#endif
