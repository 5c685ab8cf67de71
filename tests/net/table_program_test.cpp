// Tables over the network with the built program, each person at a
// terminal the test reads and types at: three people at one match, a
// person killed outright and joining again, a wrong code, a watcher.
// Everything listens and connects on the loopback address alone.
#include <gtest/gtest.h>
#include <csignal>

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

// The TLS library, loaded at run time, keeps state of its own that a leak
// checker reports at the exit as leaks of no known module, and the status it
// then gives would hide the program's own.
std::string run(const std::string& arguments) {
    return "ASAN_OPTIONS=detect_leaks=0 " + TmuxSession::quoted(climb) + " " + arguments +
           "; echo \"[status $?]\"; sleep 600";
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
