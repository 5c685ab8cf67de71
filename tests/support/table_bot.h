#pragma once

// A guest of a table played by a program: it answers every turn with its
// lowest single when it leads and a pass when it follows, passes every bid,
// and keeps every line the host sent, with when it came.
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/table_guest.h"
#include "net/table_sitting.h"

// A guest's handshake, step by step, until it ends (10 s at most).
inline SecureLink::Step handshakeWith(SecureLink& link) {
    SecureLink::Step step = SecureLink::Step::Again;
    for (int k = 0; k < 1000 && step == SecureLink::Step::Again; ++k) {
        step = link.handshake();
        pollfd waiting{link.descriptor(), static_cast<short>(link.wantsWrite() ? POLLOUT : POLLIN), 0};
        if (step == SecureLink::Step::Again) {
            poll(&waiting, 1, 10);
        }
    }
    return step;
}

class TableBot {
public:
    using Clock = std::chrono::steady_clock;
    struct Heard {
        std::string line;
        Clock::time_point when;
    };
    // What the bot answers a turn with, given its table; by default the lowest single or a pass.
    using Policy = std::function<std::string(const GuestTable&)>;

    // Sends the first line, then plays on a thread of its own until the
    // table ends, the link closes, or leave() is called.
    // Without `keep`, nothing that grows is kept (no lines, no times of
    // plays), only counts, for long runs.
    TableBot(std::unique_ptr<TableLink> link, const std::string& hello, Policy policy = {}, bool keep = true)
        : link(std::move(link)), policy(std::move(policy)), keep(keep) {
        this->link->send(hello);
        worker = std::thread([this] { run(); });
    }
    ~TableBot() { leave(); }
    TableBot(const TableBot&) = delete;
    TableBot& operator=(const TableBot&) = delete;
    TableBot(TableBot&&) = delete;
    TableBot& operator=(TableBot&&) = delete;

    static std::string lowestOrPass(const GuestTable& table) {
        const bool leads = table.lastPosition < 0 || table.lastPosition == table.me;
        return leads && !table.hand.empty() ? "play " + table.hand.back().face : "play";
    }

    // Stops answering and closes the connection.
    void leave() {
        stopping = true;
        if (worker.joinable()) {
            worker.join();
        }
        link.reset();
    }

    std::vector<Heard> heard() const {
        const std::lock_guard<std::mutex> hold(lock);
        return lines;
    }
    bool heardLine(const std::string& start) const {
        const std::lock_guard<std::mutex> hold(lock);
        for (const Heard& h : lines) {
            if (h.line.rfind(start, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    // Waits up to `within` for a line starting with `start`.
    bool waitFor(const std::string& start, std::chrono::milliseconds within = std::chrono::seconds(20)) const {
        const auto deadline = Clock::now() + within;
        while (Clock::now() < deadline) {
            if (heardLine(start)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return heardLine(start);
    }
    bool closed() const { return ended; }
    // The deals whose end it heard.
    int dealsEnded() const {
        const std::lock_guard<std::mutex> hold(lock);
        return deals;
    }
    // The match's number of the last deal whose end it heard (1 for the first), 0 before.
    int lastDealEnded() const {
        const std::lock_guard<std::mutex> hold(lock);
        return dealEnded;
    }
    // When each of its plays was sent, in order.
    std::vector<Clock::time_point> playTimes() const {
        const std::lock_guard<std::mutex> hold(lock);
        return sentPlays;
    }

private:
    void run() {
        GuestTable table;
        while (!stopping) {
            std::string line;
            const TableLink::Next next = link->receive(line, std::chrono::milliseconds(50));
            if (next == TableLink::Next::None) {
                continue;
            }
            if (next != TableLink::Next::Line) {
                break;
            }
            {
                const std::lock_guard<std::mutex> hold(lock);
                if (keep) {
                    lines.push_back({line, Clock::now()});
                }
                if (line.rfind("end ", 0) == 0) {
                    ++deals;
                    dealEnded = dealOn;
                } else if (line.rfind("deal ", 0) == 0) {
                    // "deal SEED K N": the match's K-th deal
                    const std::size_t k = line.find(' ', 5);
                    dealOn = k == std::string::npos ? 0 : std::atoi(line.c_str() + k + 1);
                }
            }
            const HostLine said = takeHostLine(table, line);
            if (said.asks == HostAsks::Play) {
                const std::string answer = policy ? policy(table) : lowestOrPass(table);
                if (keep) {
                    const std::lock_guard<std::mutex> hold(lock);
                    sentPlays.push_back(Clock::now());
                }
                link->send(answer);
            } else if (said.asks == HostAsks::Bid) {
                link->send("bid pass");
            } else if (said.asks == HostAsks::Over || said.asks == HostAsks::Refused) {
                break;
            }
        }
        ended = true;
    }

    std::unique_ptr<TableLink> link;
    Policy policy;
    bool keep;
    int deals = 0;
    int dealOn = 0;
    int dealEnded = 0;
    mutable std::mutex lock;
    std::vector<Heard> lines;
    std::vector<Clock::time_point> sentPlays;
    std::atomic<bool> stopping{false};
    std::atomic<bool> ended{false};
    std::thread worker;
};
