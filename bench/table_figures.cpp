// The figures of a table over the loopback address: how soon a person's
// play is shown at the other terminals, and whether the host's memory stays
// flat over many deals with a guest that drops and joins again every ten.
//   table_figures latency DEALS
//   table_figures memory DEALS
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/table_play.h"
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
    std::unique_ptr<TableLink> link;
    for (int tries = 0; tries < 5 && !link; ++tries) {
        link = reachTable(settings, tls, why);
        if (!link) {
            std::fprintf(stderr, "join %d failed: %s\n", tries + 1, why.c_str());
        }
    }
    if (!link) {
        std::fprintf(stderr, "cannot join: %s\n", why.c_str());
        std::exit(1);
    }
    return std::make_unique<TableBot>(std::move(link), hello(name), TableBot::Policy{}, keep);
}

long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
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

// The host in a process of its own, measured from outside.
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
        std::thread game([&] {
            playTableMatch(*host.server, match);
            host.server->stop("the match is over");
        });
        // The host's own person starts once Carol sits, and answers from
        // inside the process, keeping nothing.
        for (int k = 0; k < 1000 && host.server->guestCount() < 2; ++k) {
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(200ms);
        TableBot hana(std::make_unique<TableLink>(host.own, nullptr), "start", TableBot::Policy{}, false);
        game.join();
        host.server->finish();
        _exit(0);
    }
    int port = 0;
    if (read(ports[0], &port, sizeof port) != sizeof port) {
        return 1;
    }
    std::string why;
    const std::unique_ptr<TlsLibrary> tls = TlsLibrary::load(why);
    // Carol sits before the match begins, then leaves and comes back every ten deals.
    std::unique_ptr<TableBot> carol = guest(*tls, port, "Carol", false);
    int seen = 0;
    int nextReport = 0;
    while (seen < deals) {
        std::this_thread::sleep_for(5ms);
        const int now = seen + carol->dealsEnded();
        if (carol->closed()) {
            break;
        }
        if (now >= nextReport) {
            std::printf("after %4d deals: host %ld KiB resident\n", now, residentKiB(child));
            std::fflush(stdout);
            nextReport += deals / 10;
        }
        if (carol->dealsEnded() >= 10) {
            seen += carol->dealsEnded();
            carol->leave();
            carol = guest(*tls, port, "Carol", false);
        }
    }
    std::printf("after %4d deals: host %ld KiB resident\n", seen + carol->dealsEnded(), residentKiB(child));
    carol.reset();
    int status = 0;
    waitpid(child, &status, 0);
    return 0;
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
    std::fprintf(stderr, "usage: table_figures latency|memory DEALS\n");
    return 2;
}
