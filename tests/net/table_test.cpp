#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "cli/table_play.h"
#include "net/join_code.h"
#include "net/net_socket.h"
#include "net/table_server.h"
#include "players/kav_player.h"
#include "support/table_bot.h"

// The leak checker of the sanitizers' build, at exit, walks each thread's
// slots of thread-local storage; once the TLS library has run in the test's
// threads, the main thread's slot of a module the loader set up itself reads
// as a range at address 0x128 and the checker's own tracer faults on it
// (every test passed; the report is "Tracer caught signal 11"). The checker
// leaves thread-local storage out of its roots here, which can only make it
// report more, never hide a leak. Builds without the checker never call this.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming): the name the checker calls
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

namespace {

using namespace std::chrono_literals;

const std::string theCode = "able acid also area";

std::string helloOf(const std::string& name) {
    return std::string(tableProtocolName) + " " + std::to_string(tableProtocolVersion) +
           (name.empty() ? " watch" : " join " + name);
}

// A table hosted in the test's own process on the loopback address, its
// match on a thread; the host's seat is played by a bot once start() is called.
class HostedTable {
public:
    explicit HostedTable(TableMatch match = {}, TableLimits limits = {}) : match(std::move(match)) {
        std::string why;
        tls = TlsLibrary::load(why);
        EXPECT_TRUE(tls) << why;
        TableServer::Settings settings;
        settings.address.host = "127.0.0.1";
        settings.address.port = 0;
        settings.limits = limits;
        settings.tls = tls.get();
        EXPECT_TRUE(tls->deriveKey(theCode, settings.key));
        server = TableServer::open(settings, why);
        EXPECT_TRUE(server) << why;
        hostEnd = server->seatHost("Hana");
        server->start();
        game = std::thread([this] {
            outcome = playTableMatch(*server, this->match);
            server->stop("the match is over");
        });
    }
    ~HostedTable() {
        server->stop("the test is over");
        game.join();
        host.reset();
        server->finish();
    }
    HostedTable(const HostedTable&) = delete;
    HostedTable& operator=(const HostedTable&) = delete;
    HostedTable(HostedTable&&) = delete;
    HostedTable& operator=(HostedTable&&) = delete;

    std::unique_ptr<TableLink> reach(const std::string& code, std::string& why, bool watch = false) const {
        GuestSettings settings;
        settings.address = {"127.0.0.1", server->port()};
        settings.code = code;
        settings.watch = watch;
        return reachTable(settings, *tls, why);
    }
    std::unique_ptr<TableBot> guest(const std::string& name, TableBot::Policy policy = {}) const {
        std::string why;
        std::unique_ptr<TableLink> link = reach(theCode, why);
        EXPECT_TRUE(link) << why;
        return link ? std::make_unique<TableBot>(std::move(link), helloOf(name), std::move(policy)) : nullptr;
    }
    // The host's bot says start.
    TableBot& start(TableBot::Policy policy = {}) {
        host = std::make_unique<TableBot>(std::make_unique<TableLink>(hostEnd, nullptr), "start", std::move(policy));
        return *host;
    }
    int port() const { return server->port(); }

    TableMatch match;
    std::unique_ptr<TlsLibrary> tls;
    std::unique_ptr<TableServer> server;
    int hostEnd = -1;
    std::unique_ptr<TableBot> host;
    TableOutcome outcome;
    std::thread game;
};

int count(const std::vector<TableBot::Heard>& lines, const std::string& start) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&start](const TableBot::Heard& h) { return h.line.rfind(start, 0) == 0; }));
}

// The hands a guest was told, deal by deal: the first of each deal.
std::vector<std::string> firstHands(const std::vector<TableBot::Heard>& lines) {
    std::vector<std::string> hands;
    bool want = false;
    for (const TableBot::Heard& h : lines) {
        if (h.line.rfind("deal ", 0) == 0) {
            want = true;
        } else if (want && h.line.rfind("hand ", 0) == 0) {
            hands.push_back(h.line.substr(5));
            want = false;
        }
    }
    return hands;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

TEST(Table, ThreePeopleAndAWatcherPlayAMatchEachSeeingOnlyWhatTheirSeatMay) {
    TableMatch match;
    match.seed = 3267;
    match.deals = 2;
    HostedTable table(match);
    const std::unique_ptr<TableBot> carol = table.guest("Carol");
    // Dan's first play names cards he does not hold: refused as at one terminal.
    bool tried = false;
    const std::unique_ptr<TableBot> dan = table.guest("Dan", [&tried](const GuestTable& seen) {
        if (!tried) {
            tried = true;
            return std::string("play 3 3 3 3 3");
        }
        return TableBot::lowestOrPass(seen);
    });
    ASSERT_TRUE(carol->waitFor("welcome 1 1"));
    ASSERT_TRUE(dan->waitFor("welcome 1 2"));
    std::string why;
    const std::unique_ptr<TableBot> watcher = std::make_unique<TableBot>(table.reach(theCode, why, true), helloOf(""));
    ASSERT_TRUE(watcher->waitFor("welcome 1 watch"));
    TableBot& hana = table.start();
    for (const TableBot* bot : {&hana, carol.get(), dan.get(), watcher.get()}) {
        EXPECT_TRUE(bot->waitFor("over the match is over", 60s));
        const std::vector<TableBot::Heard> lines = bot->heard();
        EXPECT_EQ(count(lines, "end "), 2);
        EXPECT_EQ(count(lines, "score after 2 deals: Hana"), 1);
        EXPECT_EQ(count(lines, "player 0 person Hana"), 1);
        EXPECT_GE(count(lines, "played "), 2 * 3);
    }
    EXPECT_TRUE(table.outcome.finished);
    EXPECT_TRUE(dan->heardLine("refused " + std::string(verdictReason(PlayVerdict::NotHeld))));
    // The watcher was never told a hand nor asked anything.
    const std::vector<TableBot::Heard> watched = watcher->heard();
    EXPECT_EQ(count(watched, "hand"), 0);
    EXPECT_EQ(count(watched, "go"), 0);
    EXPECT_EQ(count(watched, "askbid"), 0);
    // Each person's hands are theirs alone: with the extra cards, the
    // three first hands of a deal are the whole deck, each card once.
    const std::vector<std::string> hands[] = {firstHands(hana.heard()), firstHands(carol->heard()),
                                              firstHands(dan->heard())};
    for (std::size_t deal = 0; deal < 2; ++deal) {
        std::multiset<std::string> cards;
        for (const std::vector<std::string>& seat : hands) {
            ASSERT_GT(seat.size(), deal);
            for (const std::string& face : wordsOf(seat[deal])) {
                cards.insert(face);
            }
        }
        EXPECT_EQ(cards.size(), static_cast<std::size_t>(deckSize));
        EXPECT_EQ(cards.count("3"), 4U);
    }
}

TEST(Table, AWrongCodeIsRefusedAtTheHandshakeAndTheTableGoesOn) {
    HostedTable table;
    std::string why;
    EXPECT_FALSE(table.reach("able acid also away", why));
    EXPECT_NE(why.find("refused the join code"), std::string::npos) << why;
    const std::unique_ptr<TableBot> carol = table.guest("Carol");
    EXPECT_TRUE(carol->waitFor("welcome 1 1"));
}

// A guest is told its code was refused when the host found it wrong, and
// only then: a table that ends while the guest's handshake is on closes
// the connection, which says nothing of the code.
TEST(Table, AGuestIsToldItsCodeIsRefusedOnlyWhenTheHostFoundItWrong) {
    struct Case {
        const char* name;
        std::string code;
        bool tableEnds;  // the table ends between taking the connection and the guest's first message
        SecureLink::Step step;
    };
    const Case cases[] = {
        {"a wrong code", "able acid also away", false, SecureLink::Step::Refused},
        {"the table ending during the handshake", theCode, true, SecureLink::Step::Closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostedTable table;
        std::string why;
        const int fd = connectTo({"127.0.0.1", table.port()}, 5s, why);
        ASSERT_GE(fd, 0) << why;
        if (c.tableEnds) {
            for (int k = 0; k < 500 && table.server->guestCount() < 2; ++k) {
                std::this_thread::sleep_for(10ms);
            }
            ASSERT_EQ(table.server->guestCount(), 2);  // the host's person and this connection
            table.server->stop("the match is over");
            table.server->finish();
        }
        TableKey key{};
        ASSERT_TRUE(table.tls->deriveKey(c.code, key));
        const std::unique_ptr<SecureLink> link = SecureLink::open(*table.tls, SecureLink::Side::Guest, fd, key, why);
        ASSERT_TRUE(link) << why;
        EXPECT_EQ(handshakeWith(*link), c.step) << link->error();
        ::close(fd);
    }
}

// A guest works out its key before it connects: the host's time for the
// handshake and the first line goes to them alone, however long the slow
// derivation of the key takes on a loaded machine. Here the host allows
// half of what a derivation takes.
TEST(Table, AGuestWorksOutItsKeyBeforeTheHostsTimeForTheHandshakeRuns) {
    std::string why;
    const std::unique_ptr<TlsLibrary> tls = TlsLibrary::load(why);
    ASSERT_TRUE(tls) << why;
    auto derivation = std::chrono::milliseconds::max();
    for (int k = 0; k < 3; ++k) {
        TableKey key{};
        const auto begun = TableBot::Clock::now();
        ASSERT_TRUE(tls->deriveKey(theCode, key));
        derivation =
            std::min(derivation, std::chrono::duration_cast<std::chrono::milliseconds>(TableBot::Clock::now() - begun));
    }
    TableLimits limits;
    limits.handshake = derivation / 2;
    HostedTable table({}, limits);
    // A few tries, so that a handshake held up by a busy machine is no failure.
    bool welcomed = false;
    for (int k = 0; k < 3 && !welcomed; ++k) {
        const std::unique_ptr<TableLink> link = table.reach(theCode, why);
        std::string line;
        welcomed = link && link->send(helloOf("Carol")) && link->receive(line, 5s) == TableLink::Next::Line &&
                   line == "welcome 1 1";
    }
    EXPECT_TRUE(welcomed) << why << " (the host allowed " << limits.handshake.count() << " ms)";
}

TEST(Table, ADroppedPersonIsPlayedByTheComputerAndGetsTheSeatBackWithTheSameName) {
    TableMatch match;
    match.deals = 1;
    match.patience = 20s;
    HostedTable table(match);
    // Carol says nothing to her first turn, and goes.
    std::unique_ptr<TableBot> carol = table.guest("Carol", [](const GuestTable&) { return std::string("noise"); });
    ASSERT_TRUE(carol->waitFor("welcome 1 1"));
    // Hana takes her time, so that the deal is still on when Carol is back.
    TableBot& hana = table.start([](const GuestTable& seen) {
        std::this_thread::sleep_for(400ms);
        return TableBot::lowestOrPass(seen);
    });
    ASSERT_TRUE(carol->waitFor("go"));
    carol->leave();
    ASSERT_TRUE(hana.waitFor("player 1 away Carol"));
    // The deal goes on without waiting for the patience: the computer plays the seat.
    const auto dropped = TableBot::Clock::now();
    const std::unique_ptr<TableBot> again = table.guest("Carol");
    ASSERT_TRUE(again->waitFor("welcome 1 1"));
    EXPECT_TRUE(again->waitFor("hand "));
    EXPECT_TRUE(again->heardLine("deal "));  // the deal so far, as it stands
    EXPECT_TRUE(hana.waitFor("player 1 person Carol"));
    // Her seat is hers again at its next turn, in the same deal.
    EXPECT_TRUE(again->waitFor("go"));
    EXPECT_FALSE(again->heardLine("end "));
    EXPECT_TRUE(hana.waitFor("over the match is over", 60s));
    EXPECT_LT(TableBot::Clock::now() - dropped, 40s);
    EXPECT_TRUE(table.outcome.finished);
    EXPECT_TRUE(again->waitFor("end "));
}

TEST(Table, ASilentPersonIsPlayedByTheComputerOnceThePatienceIsOver) {
    TableMatch match;
    match.patience = 1s;
    HostedTable table(match);
    const std::unique_ptr<TableBot> carol =
        table.guest("Carol", [](const GuestTable&) { return std::string("noise"); });
    ASSERT_TRUE(carol->waitFor("welcome 1 1"));
    TableBot& hana = table.start();
    EXPECT_TRUE(carol->waitFor("away 1", 30s));
    EXPECT_TRUE(hana.waitFor("player 1 away Carol", 30s));
    EXPECT_TRUE(hana.waitFor("over the match is over", 60s));
    EXPECT_TRUE(table.outcome.finished);
}

// A raw connection to the table, for the clients that break the rules.
int rawConnection(int port) {
    std::string why;
    return connectTo({"127.0.0.1", port}, 5s, why);
}

void sendRaw(int fd, const std::string& bytes) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    static_cast<void>(sent);
}

// Whether the host closed the connection within `within`.
bool closedByHost(int fd, std::chrono::milliseconds within) {
    const auto deadline = TableBot::Clock::now() + within;
    while (TableBot::Clock::now() < deadline) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 50) == 1) {
            char byte = 0;
            const ssize_t got = ::recv(fd, &byte, 1, 0);
            if (got == 0 || (got < 0 && errno != EAGAIN)) {
                return true;
            }
        }
    }
    return false;
}

struct Hostile {
    const char* name;
    // Does its harm to the table on `port`; true when the host sent it away as it should.
    std::function<bool(HostedTable&)> harm;
};

TEST(Table, HostileClientsAreSentAwayAndTheTableStillServesADeal) {
    TableLimits limits;
    limits.handshake = 500ms;
    limits.waitingConnections = 8;
    limits.watchers = 2;
    const Hostile cases[] = {
        {"garbage instead of a handshake",
         [](HostedTable& table) {
             const int fd = rawConnection(table.port());
             sendRaw(fd, std::string(3000, '\x16') + "GET / HTTP/1.0\r\n\r\n");
             const bool closed = closedByHost(fd, 5s);
             close(fd);
             return closed;
         }},
        {"one byte a while, never finishing the handshake",
         [](HostedTable& table) {
             const int fd = rawConnection(table.port());
             bool closed = false;
             for (int k = 0; k < 40 && !closed; ++k) {
                 sendRaw(fd, "\x16");
                 closed = closedByHost(fd, 100ms);
             }
             close(fd);
             return closed;
         }},
        {"a flood of lines once seated",
         [](HostedTable& table) {
             std::string why;
             std::unique_ptr<TableLink> link = table.reach(theCode, why, true);
             link->send(helloOf(""));
             bool sent = true;
             for (int k = 0; k < 5000 && sent; ++k) {
                 sent = link->send("play 3 3 3 3 and more and more", 2s);
             }
             std::string line;
             TableLink::Next next = TableLink::Next::Line;
             bool refused = false;
             for (int k = 0; k < 2000 && next == TableLink::Next::Line; ++k) {
                 next = link->receive(line, 5s);
                 refused = refused || line.rfind("refused more than", 0) == 0;
             }
             return refused && next == TableLink::Next::Closed;
         }},
        {"a line longer than the limit",
         [](HostedTable& table) {
             std::string why;
             std::unique_ptr<TableLink> link = table.reach(theCode, why);
             link->send(helloOf(std::string(100000, 'x')));
             std::string line;
             TableLink::Next next = TableLink::Next::Line;
             bool refused = false;
             for (int k = 0; k < 100 && next == TableLink::Next::Line; ++k) {
                 next = link->receive(line, 5s);
                 refused = refused || line.rfind("refused a line is at most", 0) == 0;
             }
             return refused;
         }},
        {"a version the table does not speak",
         [](HostedTable& table) {
             std::string why;
             std::unique_ptr<TableLink> link = table.reach(theCode, why);
             link->send("climb-table 99 join Eve");
             std::string line;
             return link->receive(line, 5s) == TableLink::Next::Line && line.rfind("refused this table speaks", 0) == 0;
         }},
        {"more watchers than the table takes",
         [](HostedTable& table) {
             std::string why;
             std::vector<std::unique_ptr<TableLink>> links;
             bool refused = false;
             for (int k = 0; k < 4; ++k) {
                 links.push_back(table.reach(theCode, why, true));
                 links.back()->send(helloOf(""));
                 std::string line;
                 links.back()->receive(line, 5s);
                 refused = refused || line.rfind("refused the table has as many watchers", 0) == 0;
             }
             return refused;
         }},
        {"two hundred connections at once",
         [](HostedTable& table) {
             std::vector<int> fds;
             for (int k = 0; k < 200; ++k) {
                 const int fd = rawConnection(table.port());
                 if (fd >= 0) {
                     fds.push_back(fd);
                 }
             }
             // The host holds no more than it waits for, and closes the rest at once.
             std::this_thread::sleep_for(300ms);
             // The host's seat, Carol's, and the eight waiting connections it allows.
             const int held = table.server->guestCount();
             int closed = 0;
             for (const int fd : fds) {
                 closed += closedByHost(fd, 10ms) ? 1 : 0;
             }
             for (const int fd : fds) {
                 close(fd);
             }
             EXPECT_LE(held, 2 + 8);
             EXPECT_GE(closed, 150);
             return held <= 2 + 8 && closed >= 150;
         }},
    };
    for (const Hostile& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        TableMatch match;
        match.deals = 1;
        HostedTable table(match, limits);
        const std::unique_ptr<TableBot> carol = table.guest("Carol");
        ASSERT_TRUE(carol->waitFor("welcome 1 1"));
        EXPECT_TRUE(hostile.harm(table));
        // The table still serves a deal to the others.
        TableBot& hana = table.start();
        EXPECT_TRUE(carol->waitFor("over the match is over", 60s));
        EXPECT_TRUE(hana.waitFor("end "));
        EXPECT_TRUE(table.outcome.finished);
    }
}

TEST(JoinCode, IsFourWordsOfTheListWhateverTheCaseOrSeparators) {
    std::string why;
    EXPECT_EQ(plainJoinCode("Able-ACID  also\tarea", why), theCode);
    struct Case {
        const char* typed;
        const char* reason;
    };
    const Case refused[] = {
        {"able acid also", "4 words, not 3"},
        {"able acid also area able", "4 words, not 5"},
        {"able acid also zzzz", "'zzzz' is not a word"},
        {"able acid also 4rea", "made of letters"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(plainJoinCode(c.typed, why)) << c.typed;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    EXPECT_EQ(joinCodeOf({0, 1, 2, 255}), "able acid also " + std::string(joinWord(255)));
}

TEST(TableAddress, ReadsHostsPortsAndBracketedAddresses) {
    struct Case {
        const char* text;
        bool portAlone;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"7000", true, "", 7000},
        {"127.0.0.1:0", true, "127.0.0.1", 0},
        {"[::1]:9000", false, "::1", 9000},
        {"::1", false, "::1", defaultTablePort},
        {"localhost", false, "localhost", defaultTablePort},
    };
    for (const Case& c : cases) {
        TableAddress address;
        std::string why;
        ASSERT_TRUE(parseTableAddress(c.text, c.portAlone, address, why)) << c.text << ": " << why;
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
    }
    TableAddress address;
    std::string why;
    for (const char* bad : {"host:99999", "host:x", "[::1", "host:0"}) {
        EXPECT_FALSE(parseTableAddress(bad, false, address, why)) << bad;
    }
}

TEST(LineCutter, CutsLinesAndReportsOneTooLongAsSoonAsItIs) {
    LineCutter cutter(8);
    std::string line;
    cutter.append("go\r\nplay 3");
    EXPECT_EQ(cutter.take(line), LineCutter::Next::Line);
    EXPECT_EQ(line, "go");
    EXPECT_EQ(cutter.take(line), LineCutter::Next::None);
    cutter.append(" 3\n");
    EXPECT_EQ(cutter.take(line), LineCutter::Next::Line);
    EXPECT_EQ(line, "play 3 3");
    cutter.append("123456789");
    EXPECT_EQ(cutter.take(line), LineCutter::Next::TooLong);
}

}  // namespace
