#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "players/strategy.h"
#include "players/strong_player.h"

struct ArenaSettings {
    int deals = 1000;
    std::uint32_t firstDeal = 1;  // deal numbers firstDeal, firstDeal + 1, ...
    Strategy landlord = Strategy::Greedy;
    Strategy farmers = Strategy::Greedy;
    int playouts = StrongSettings::defaultPlayouts;
    int threads = 2;
};

struct ArenaResult {
    int deals = 0;
    int landlordWins = 0;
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
// many deals are done, now and then. When the system refuses another thread
// the deals are played on those it gave.
ArenaResult runArena(const ArenaSettings& settings, const std::function<void(int)>& progress = {});

// The progress line drawn on a terminal, "[####....] done/deals", with the
// bar `width` cells wide; counts of any size the options allow.
std::string progressLine(std::uint64_t done, std::uint64_t deals, int width = 40);

// What the strong decisions of one thread's deals took.
struct DecisionLog {
    std::vector<double> milliseconds;
    long long playouts = 0;
};

// Plays one deal with the given strategies; true when the landlord wins. The
// time and playouts of each strong decision go to `decisions`.
bool playArenaDeal(std::uint32_t deal, const ArenaSettings& settings, DecisionLog& decisions);
