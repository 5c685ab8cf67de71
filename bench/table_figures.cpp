// The figures of a table over the loopback address: how soon a person's
// play is shown at the other terminals, and whether the host's memory stays
// flat over many deals with a guest that drops and joins again every ten.
//   table_figures latency DEALS
//   table_figures memory DEALS
//   table_figures handshakes COUNT good|wrong
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/table_play.h"
#include "net/net_socket.h"
#include "net/table_server.h"
#include "support/table_bot.h"

namespace {

using namespace std::chrono_literals;

const std::string code = "able acid also area";

std::string hello(const std::string& name) { return "climb-table 1 join " + name; }

struct Host {
    std::unique_ptr<TlsLibrary> tls;
    std::unique_ptr<TableServer> server;
    int own = -1;
};

Host openHost() {
    Host host;
    std::string why;
    host.tls = TlsLibrary::load(why);
    TableServer::Settings settings;
    settings.address = {"127.0.0.1", 0};
    settings.tls = host.tls.get();
    host.tls->deriveKey(code, settings.key);
    host.server = TableServer::open(settings, why);
    host.own = host.server->seatHost("Hana");
    host.server->start();
    return host;
}

std::unique_ptr<TableBot> guest(const TlsLibrary& tls, int port, const std::string& name, bool keep) {
    GuestSettings settings;
    settings.address = {"127.0.0.1", port};
    settings.code = code;
    std::string why;
    std::unique_ptr<TableLink> link = reachTable(settings, tls, why);
    if (!link) {
        std::fprintf(stderr, "cannot join: %s\n", why.c_str());
        std::exit(1);
    }
    return std::make_unique<TableBot>(std::move(link), hello(name), TableBot::Policy{}, keep);
}

// Each person's play, from the moment its bot sent it to the moment each
// other person's bot heard it.
int latency(int deals) {
    Host host = openHost();
    TableMatch match;
    match.deals = deals;
    std::thread game([&] {
        playTableMatch(*host.server, match);
        host.server->stop("the match is over");
    });
    const std::unique_ptr<TableBot> carol = guest(*host.tls, host.server->port(), "Carol", true);
    const std::unique_ptr<TableBot> dan = guest(*host.tls, host.server->port(), "Dan", true);
    carol->waitFor("welcome");
    dan->waitFor("welcome");
    TableBot hana(std::make_unique<TableLink>(host.own, nullptr), "start");
    hana.waitFor("over", std::chrono::minutes(10));
    game.join();
    host.server->finish();
    const std::vector<const TableBot*> bots{&hana, carol.get(), dan.get()};
    std::vector<double> delays;
    for (std::size_t from = 0; from < bots.size(); ++from) {
        const std::vector<TableBot::Clock::time_point> sent = bots[from]->playTimes();
        const std::string played = "played " + std::to_string(from) + " ";
        for (std::size_t to = 0; to < bots.size(); ++to) {
            if (to == from) {
                continue;
            }
            std::size_t k = 0;
            for (const TableBot::Heard& heard : bots[to]->heard()) {
                if (heard.line.rfind(played, 0) == 0 && k < sent.size()) {
                    delays.push_back(std::chrono::duration<double, std::milli>(heard.when - sent[k++]).count());
                }
            }
        }
    }
    std::sort(delays.begin(), delays.end());
    if (delays.empty()) {
        return 1;
    }
    std::printf("%zu plays seen at another terminal: median %.2f ms, 99th %.2f ms, most %.2f ms\n", delays.size(),
                delays[delays.size() / 2], delays[delays.size() * 99 / 100], delays.back());
    return 0;
}

long statusKiB(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(field.size()));
        }
    }
    return -1;
}

// The host in a process of its own, measured from outside. Carol leaves
// after every ten deals she saw end and joins again; while she is away the
// host's own person waits at its turns for her, so that the computer plays
// her seat for a few turns, not for whole deals, and she sees every deal end.
int memory(int deals) {
    int ports[2];
    if (pipe(ports) != 0) {
        return 1;
    }
    const pid_t child = fork();
    if (child == 0) {
        Host host = openHost();
        const int port = host.server->port();
        if (write(ports[1], &port, sizeof port) != sizeof port) {
            _exit(1);
        }
        TableMatch match;
        match.deals = deals;
        match.patience = 5s;
        TableOutcome outcome;
        std::thread game([&] {
            outcome = playTableMatch(*host.server, match);
            host.server->stop("the match is over");
        });
        // The host's own person starts once Carol sits, and answers from
        // inside the process, keeping nothing.
        for (int k = 0; k < 1000 && host.server->guestCount() < 2; ++k) {
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(200ms);
        TableServer& server = *host.server;
        const auto waitForCarol = [&server](const GuestTable& table) {
            for (int k = 0; k < 1000 && !server.present(1) && !server.stopping(); ++k) {
                std::this_thread::sleep_for(5ms);
            }
            return TableBot::lowestOrPass(table);
        };
        TableBot hana(std::make_unique<TableLink>(host.own, nullptr), "start", waitForCarol, false);
        game.join();
        host.server->finish();
        std::printf("the host at the end: %ld KiB resident, at most %ld KiB; %s\n", statusKiB(getpid(), "VmRSS:"),
                    statusKiB(getpid(), "VmHWM:"), outcome.score.c_str());
        std::fflush(stdout);
        _exit(outcome.finished ? 0 : 1);
    }
    int port = 0;
    if (read(ports[0], &port, sizeof port) != sizeof port) {
        return 1;
    }
    std::string why;
    const std::unique_ptr<TlsLibrary> tls = TlsLibrary::load(why);
    // Carol sits before the match begins, then leaves and comes back every ten deals.
    std::unique_ptr<TableBot> carol = guest(*tls, port, "Carol", false);
    int seen = 0;  // the deals whose end she heard
    int nextReport = 0;
    int rejoins = 0;
    while (!carol->closed()) {
        std::this_thread::sleep_for(5ms);
        const int now = carol->lastDealEnded();
        if (now >= nextReport && now < deals) {
            std::printf("after %4d deals: host %ld KiB resident\n", now, statusKiB(child, "VmRSS:"));
            std::fflush(stdout);
            nextReport += std::max(deals / 10, 1);
        }
        if (carol->dealsEnded() >= 10 && now < deals) {
            seen += carol->dealsEnded();
            carol->leave();
            carol = guest(*tls, port, "Carol", false);
            ++rejoins;
        }
    }
    seen += carol->dealsEnded();
    std::printf("Carol joined again %d times and heard %d deals end of %d\n", rejoins, seen, carol->lastDealEnded());
    std::fflush(stdout);
    carol.reset();
    int status = 0;
    waitpid(child, &status, 0);
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::printf("the host's match %s\n", finished ? "was played to its end" : "did not end as it should");
    return finished ? 0 : 1;
}

// Handshakes with a host in this process: `count` guests that hold the
// table's key or, with "wrong", another one, each closed once its handshake
// is over and gone from the host before the next; then the table and the
// library close as a run's end closes them. Run under a leak checker, what
// it reports at the exit tells whether the library keeps more for each
// handshake or the same whatever their number.
int handshakes(int count, bool wrong) {
    Host host = openHost();
    TableKey key{};
    host.tls->deriveKey(wrong ? "able acid also away" : code, key);
    int refused = 0;
    int done = 0;
    for (int k = 0; k < count; ++k) {
        std::string why;
        const int fd = connectTo({"127.0.0.1", host.server->port()}, 5s, why);
        std::unique_ptr<SecureLink> link = SecureLink::open(*host.tls, SecureLink::Side::Guest, fd, key, why);
        const SecureLink::Step step = handshakeWith(*link);
        done += step == SecureLink::Step::Done ? 1 : 0;
        refused += step == SecureLink::Step::Refused ? 1 : 0;
        link->close();
        link.reset();
        close(fd);
        for (int tries = 0; tries < 1000 && host.server->guestCount() > 1; ++tries) {
            std::this_thread::sleep_for(1ms);
        }
    }
    std::printf("%d handshakes: %d done, %d refused\n", count, done, refused);
    host.server.reset();
    close(host.own);
    host.tls.reset();
    return done + refused == count ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    const int deals = argc > 2 ? std::stoi(argv[2]) : 100;
    if (what == "latency") {
        return latency(deals);
    }
    if (what == "memory") {
        return memory(deals);
    }
    if (what == "handshakes" && argc > 3) {
        return handshakes(deals, std::string(argv[3]) == "wrong");
    }
    std::fprintf(stderr, "usage: table_figures latency|memory DEALS, or table_figures handshakes COUNT good|wrong\n");
    return 2;
}
