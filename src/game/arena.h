#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "io/bot_process.h"
#include "players/strategy.h"
#include "players/strong_player.h"

struct ArenaSettings {
    int deals = 1000;
    std::uint32_t firstDeal = 1;  // deal numbers firstDeal, firstDeal + 1, ...
    StrategySpec landlord;
    StrategySpec farmers;
    // Playouts per decision of the searching strategies; 0 for each one's default.
    int playouts = 0;
    int threads = 2;
    // How long a program from outside may take to answer.
    std::chrono::milliseconds botPatience{std::chrono::seconds(10)};
};

// The playouts a decision of the strategy makes with these settings.
int playoutsOf(Strategy strategy, const ArenaSettings& settings);

struct ArenaResult {
    int deals = 0;
    int landlordWins = 0;
    int forfeits = 0;  // deals lost by a program from outside that failed
    double seconds = 0;
    std::vector<double> moveMilliseconds;  // every strong decision
    long long playouts = 0;                // deals played out by those decisions
};

// The C library's generator with a state of its own, so that deals can be
// played side by side: seeded like srand, it gives the numbers that rand
// then gives, and n-ary choices as randomIndex makes them.
class DealGenerator {
public:
    explicit DealGenerator(std::uint32_t seed);
    int operator()(int n);

private:
    std::array<char, 128> state{};
    random_data data{};
};

// Plays the deals among three computer players, each deal exactly as the game
// deals it (the C library's generator seeded with the deal number, the same
// shuffle and landlord draw), on `threads` threads. `progress` is told how
// many deals are done, now and then; `forfeit` is told, one line at a time,
// of each deal that a program from outside lost by failing
// ("seat 1 (exec:...) made a refused play in deal 7: 3 3 4"). When the
// system refuses another thread the deals are played on those it gave. A
// program from outside runs once per seat and per thread, for all the deals
// it plays, and anew after a deal it failed.
ArenaResult runArena(const ArenaSettings& settings, const std::function<void(int)>& progress = {},
                     const std::function<void(const std::string&)>& forfeit = {});

// The progress line drawn on a terminal, "[####....] done/deals", with the
// bar `width` cells wide; counts of any size the options allow.
std::string progressLine(std::uint64_t done, std::uint64_t deals, int width = 40);

// What the searching decisions of one thread's deals took.
struct DecisionLog {
    std::vector<double> milliseconds;
    long long playouts = 0;
};

// The programs from outside of one thread, by seat, started when first needed.
using SeatBots = std::array<std::unique_ptr<BotProcess>, seatCount>;

// How one deal ended.
struct ArenaDeal {
    bool landlordWon = false;
    std::string forfeit;  // why a program from outside lost it, or empty
};

// Plays one deal with the given strategies. The time and playouts of each
// searching decision go to `decisions`.
ArenaDeal playArenaDeal(std::uint32_t deal, const ArenaSettings& settings, DecisionLog& decisions, SeatBots& bots);
