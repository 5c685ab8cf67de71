// Tables over the network with the built program, each person at a
// terminal the test reads and types at: three people at one match, a
// person killed outright and joining again, a wrong code, a watcher.
// Everything listens and connects on the loopback address alone.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/tmux_session.h"

namespace {

using namespace std::chrono_literals;

const std::string climb = CLIMB_EXE;
const std::string code = "fish five flat flow";

// At a terminal the line editor's library, loaded at run time and unloaded
// at the exit, leaves its state (about 100 kB, 192 blocks) to a leak
// checker's report as leaks of no known module: the same for the game
// alone at a terminal, and for a host after no join or a hundred, good
// or refused. The status that report gives would hide the program's own.
// The shell that runs the program outlives the signals the editor passes on
// to the program's whole group, and says what the program's status was;
// after that, a hang-up ends it.
std::string run(const std::string& arguments) {
    return "trap 'echo [the shell had a signal]' INT TERM HUP; ASAN_OPTIONS=detect_leaks=0 " +
           TmuxSession::quoted(climb) + " " + arguments +
           "; status=$?; trap - INT TERM HUP; echo \"[status $status]\"; sleep 600";
}

// The lines of a pane, without the blank ones at its end.
std::vector<std::string> shownLines(const std::string& screen) {
    std::vector<std::string> lines = linesOf(screen);
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) {
        lines.pop_back();
    }
    return lines;
}

// The port the host's pane says its table is open on, or 0.
int portOf(const TmuxSession& host) {
    std::smatch found;
    const std::string shown = host.screen();
    return std::regex_search(shown, found, std::regex("open on port ([0-9]+)")) ? std::stoi(found[1]) : 0;
}

// Plays a person's turn when the pane asks for one: the lowest single,
// or a pass when that is refused. True when it typed.
bool playWhenAsked(TmuxSession& pane, int& tries) {
    const std::vector<std::string> lines = shownLines(pane.screen());
    if (lines.empty() || lines.back() != "Please input the cards you want to play.") {
        tries = 0;
        return false;
    }
    std::string holds;
    for (const std::string& line : lines) {
        if (line.find(" holds: ") != std::string::npos) {
            holds = line;
        }
    }
    std::istringstream in(holds.substr(holds.find(':') + 1));
    std::string lowest;
    for (std::string face; in >> face;) {
        lowest = face;
    }
    pane.type(tries++ % 2 == 0 ? lowest : "");
    pane.keys("Enter");
    return true;
}

class TableProgram : public testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) {
            GTEST_SKIP() << "tmux is not installed: the terminals cannot be read";
        }
    }

    // The host's pane, its table open; the port in `port`.
    std::unique_ptr<TmuxSession> host(const std::string& options, int& port) {
        auto pane = std::make_unique<TmuxSession>(
            run("--host 127.0.0.1:0 --code '" + code + "' --name Hana " + options), 100, 30);
        EXPECT_TRUE(pane->waitFor("press Enter to start")) << pane->screen();
        port = portOf(*pane);
        return pane;
    }
    static std::unique_ptr<TmuxSession> guest(int port, const std::string& name, const std::string& more = "") {
        return std::make_unique<TmuxSession>(
            run("--join 127.0.0.1:" + std::to_string(port) + " --code '" + code + "' --name " + name + " " + more), 100,
            30);
    }
};

// Plays every pane's turns until each shows `done` (or `watched` alone
// does, when given), for at most `within`.
bool playUntil(const std::vector<TmuxSession*>& panes, const std::string& done, std::chrono::seconds within,
               const TmuxSession* watched = nullptr) {
    std::vector<int> tries(panes.size(), 0);
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        bool all = true;
        for (std::size_t k = 0; k < panes.size(); ++k) {
            playWhenAsked(*panes[k], tries[k]);
            all = all && panes[k]->screen().find(done) != std::string::npos;
        }
        if (watched != nullptr ? watched->screen().find(done) != std::string::npos : all) {
            return true;
        }
        std::this_thread::sleep_for(150ms);
    }
    return false;
}

TEST_F(TableProgram, ThreePeopleInThreeTerminalsPlayAWholeMatch) {
    int port = 0;
    const std::unique_ptr<TmuxSession> hana = host("--deals 2", port);
    ASSERT_GT(port, 0) << hana->screen();
    const std::unique_ptr<TmuxSession> carol = guest(port, "Carol");
    const std::unique_ptr<TmuxSession> dan = guest(port, "Dan");
    ASSERT_TRUE(carol->waitFor("You sit at the table.")) << carol->screen();
    ASSERT_TRUE(dan->waitFor("You sit at the table.")) << dan->screen();
    hana->keys("Enter");
    for (TmuxSession* pane : {hana.get(), carol.get(), dan.get()}) {
        ASSERT_TRUE(pane->waitFor("At the table: Hana")) << pane->screen();
    }
    EXPECT_NE(carol->screen().find("At the table: Hana, Carol (you), Dan."), std::string::npos) << carol->screen();
    ASSERT_TRUE(playUntil({hana.get(), carol.get(), dan.get()}, "[status 0]", 120s))
        << hana->screen() << carol->screen() << dan->screen();
    for (TmuxSession* pane : {hana.get(), carol.get(), dan.get()}) {
        EXPECT_NE(pane->screen().find("score after 2 deals: Hana "), std::string::npos) << pane->screen();
    }
}

TEST_F(TableProgram, APersonKilledMidDealJoinsAgainAndTheComputerKeptTheSeat) {
    int port = 0;
    const std::unique_ptr<TmuxSession> hana = host("--patience 30", port);
    ASSERT_GT(port, 0) << hana->screen();
    std::unique_ptr<TmuxSession> carol = guest(port, "Carol");
    ASSERT_TRUE(carol->waitFor("You sit at the table.")) << carol->screen();
    hana->keys("Enter");
    // Carol's program is killed outright at her first turn.
    ASSERT_TRUE(playUntil({hana.get()}, "Please input the cards you want to play.", 60s, carol.get()))
        << carol->screen();
    const ProgramRun found = runProgram("/usr/bin/pgrep", {"-n", "-f", "join 127.0.0.1:" + std::to_string(port)}, "");
    ASSERT_EQ(found.status, 0);
    ASSERT_EQ(kill(std::stoi(found.out), SIGKILL), 0);
    ASSERT_TRUE(hana->waitFor("Carol left the table", 30s)) << hana->screen();
    carol = guest(port, "Carol");
    ASSERT_TRUE(carol->waitFor("You sit at the table.")) << carol->screen();
    EXPECT_TRUE(hana->waitFor("Carol is back", 30s)) << hana->screen();
    ASSERT_TRUE(playUntil({hana.get(), carol.get()}, "[status 0]", 120s)) << hana->screen() << carol->screen();
    EXPECT_TRUE(std::regex_search(carol->screen(), std::regex("Landlord wins!|Farmers win!"))) << carol->screen();
}

TEST_F(TableProgram, AWrongCodeIsRefusedWithAClearMessageAndAWatcherSeesNoHand) {
    int port = 0;
    const std::unique_ptr<TmuxSession> hana = host("", port);
    ASSERT_GT(port, 0) << hana->screen();
    const std::string at = "127.0.0.1:" + std::to_string(port);
    const ProgramRun wrong = runProgram(climb, {"--join", at, "--code", "fish five flat four", "--name", "Eve"}, "");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("climb: the table refused the join code"), std::string::npos) << wrong.err;
    const std::unique_ptr<TmuxSession> watcher =
        std::make_unique<TmuxSession>(run("--watch " + at + " --code '" + code + "'"), 100, 30);
    ASSERT_TRUE(watcher->waitFor("You are watching the table.")) << watcher->screen();
    hana->keys("Enter");
    ASSERT_TRUE(playUntil({hana.get()}, "[status 0]", 120s)) << hana->screen();
    EXPECT_TRUE(watcher->waitFor("[status 0]")) << watcher->screen();
    const std::string watched = watcher->screen();
    EXPECT_TRUE(std::regex_search(watched, std::regex("Landlord wins!|Farmers win!"))) << watched;
    EXPECT_EQ(watched.find("holds"), std::string::npos) << watched;
    EXPECT_EQ(watched.find("Please input"), std::string::npos) << watched;
}

}  // namespace

namespace {

TEST_F(TableProgram, AGuestOnTheScreenSeesItsHandAndPlaysWithTheKeys) {
    int port = 0;
    const std::unique_ptr<TmuxSession> hana = host("", port);
    ASSERT_GT(port, 0) << hana->screen();
    const std::unique_ptr<TmuxSession> carol = guest(port, "Carol", "--screen");
    ASSERT_TRUE(carol->waitFor("waiting for the host to start")) << carol->screen();
    hana->keys("Enter");
    // Hana leads; then Carol's turn, her hand drawn weakest first.
    int tries = 0;
    for (int k = 0; k < 100 && !playWhenAsked(*hana, tries); ++k) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(carol->waitFor("type the faces, Enter plays")) << carol->screen();
    const std::string shown = carol->screen();
    EXPECT_NE(shown.find("3 3  4 4  5 5  6 6 6  8  9  10 10  K  A  2 2"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Alice (computer)"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("joker 2 A K Q"), std::string::npos) << shown;  // never Hana's hand
    carol->type("9");
    carol->keys("Enter");
    EXPECT_TRUE(hana->waitFor("Carol plays:9")) << hana->screen();
}

}  // namespace

namespace {

// The newest process whose command line holds `text`, or 0.
pid_t newestWith(const std::string& text) {
    const ProgramRun found = runProgram("/usr/bin/pgrep", {"-n", "-f", text}, "");
    return found.status == 0 ? static_cast<pid_t>(std::stoi(found.out)) : 0;
}

// Whether the process has ended within `within`.
bool endsWithin(pid_t pid, std::chrono::seconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        if (kill(pid, 0) != 0 && errno == ESRCH) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// The last line of the record that begins with "end", or "".
std::string lastEnd(const std::string& record) {
    std::string last;
    for (const std::string& line : linesOf(readFile(record))) {
        if (line.rfind("end", 0) == 0) {
            last = line;
        }
    }
    return last;
}

// A host stopped in each state it can be in ends at once, tells its guests,
// and closes its record's deal as unfinished when one was on: by a signal
// (its status 128 and the signal's number) or by its terminal going away.
// The host whose match the computer finished while the person had begun a
// line, and which then waited for the line's end alone, ignored them.
TEST_F(TableProgram, AStoppedHostEndsAtOnceInEveryStateWithItsRecordClosed) {
    struct Stop {
        const char* name;
        const char* options;
        // Brings the host's pane to the state the stop finds it in.
        std::function<void(TmuxSession& pane, int port, const std::string& record, std::vector<int>& held)> setUp;
        int signal;  // 0: the terminal goes away
        const char* status;
        const char* recordEnds;  // what the record's last end line matches; empty when no deal began
    };
    const auto started = [](TmuxSession& pane, int, const std::string&, std::vector<int>&) {
        pane.keys("Enter");
        ASSERT_TRUE(pane.waitFor("Please input the cards you want to play.")) << pane.screen();
    };
    const Stop stops[] = {
        {"waiting for guests", "", [](TmuxSession&, int, const std::string&, std::vector<int>&) {}, SIGTERM,
         "[status 143]", ""},
        {"a guest in the middle of its handshake", "",
         [](TmuxSession&, int port, const std::string&, std::vector<int>& held) {
             const int fd = socket(AF_INET, SOCK_STREAM, 0);
             sockaddr_in address{};
             address.sin_family = AF_INET;
             address.sin_port = htons(static_cast<std::uint16_t>(port));
             address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
             ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             const std::string opening = "\x16\x03\x01";  // a handshake's first bytes, and no more
             ASSERT_EQ(send(fd, opening.data(), opening.size(), 0), static_cast<ssize_t>(opening.size()));
             held.push_back(fd);
         },
         SIGINT, "[status 130]", ""},
        {"a deal on, at the host's turn", "", started, SIGHUP, "[status 129]", "end unfinished"},
        {"a deal on, the terminal closed", "", started, 0, "", "end unfinished"},
        {"the match over while a line was begun", "--patience 1",
         [](TmuxSession& pane, int, const std::string& record, std::vector<int>&) {
             pane.keys("Enter");
             ASSERT_TRUE(pane.waitFor("Please input the cards you want to play.")) << pane.screen();
             pane.type("4");
             // The computer plays the seat after the patience, to the match's end.
             for (int k = 0; k < 300 && lastEnd(record).empty(); ++k) {
                 std::this_thread::sleep_for(100ms);
             }
             ASSERT_NE(lastEnd(record), "");
         },
         SIGTERM, "[status 143]", "end (landlord|farmers)"},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        const std::string record = scratchPath(std::string("stopped-host-") + std::to_string(&stop - stops) + ".rec");
        std::remove(record.c_str());
        int port = 0;
        std::unique_ptr<TmuxSession> pane = host(std::string("--record ") + record + " " + stop.options, port);
        ASSERT_GT(port, 0) << pane->screen();
        const pid_t pid = newestWith(record);
        ASSERT_GT(pid, 0);
        std::vector<int> held;
        stop.setUp(*pane, port, record, held);
        if (stop.signal != 0) {
            ASSERT_EQ(kill(pid, stop.signal), 0);
        } else {
            pane.reset();
        }
        EXPECT_TRUE(endsWithin(pid, 15s)) << (pane ? pane->screen() : std::string());
        if (pane) {
            EXPECT_TRUE(pane->waitFor(stop.status)) << pane->screen();
        }
        const std::string ends = lastEnd(record);
        EXPECT_TRUE(std::regex_match(ends, std::regex(stop.recordEnds))) << readFile(record);
        for (const int fd : held) {
            close(fd);
        }
        std::remove(record.c_str());
    }
}

}  // namespace
