#include "game/arena.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "game/game.h"

namespace {

// Times each decision of a strong player.
class TimedPlayer : public StrongPlayer {
public:
    TimedPlayer(std::string name, std::ostream& out, StrongSettings settings, bool asLandlord, bool asFarmer,
                DecisionLog& log)
        : StrongPlayer(std::move(name), out, settings, asLandlord, asFarmer), log(log) {}

    std::vector<Card> play() override {
        if (!thinks()) {
            return StrongPlayer::play();
        }
        const auto start = std::chrono::steady_clock::now();
        std::vector<Card> cards = StrongPlayer::play();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        log.milliseconds.push_back(spent.count());
        log.playouts += lastSearch().playouts;
        return cards;
    }

private:
    DecisionLog& log;
};

}  // namespace

DealGenerator::DealGenerator(std::uint32_t seed) { initstate_r(seed, state.data(), state.size(), &data); }

int DealGenerator::operator()(int n) {
    std::int32_t value = 0;
    random_r(&data, &value);
    return value % n;
}

bool playArenaDeal(std::uint32_t deal, const ArenaSettings& settings, DecisionLog& decisions) {
    std::ostringstream table;
    const StrongSettings strong{deal, settings.playouts};
    const bool landlordStrong = settings.landlord == Strategy::Strong;
    const bool farmersStrong = settings.farmers == Strategy::Strong;
    TimedPlayer alice("Alice", table, strong, landlordStrong, farmersStrong, decisions);
    TimedPlayer bob("Bob", table, strong, landlordStrong, farmersStrong, decisions);
    TimedPlayer cy("Cy", table, strong, landlordStrong, farmersStrong, decisions);
    DealGenerator generator(deal);
    Game game(
        &alice, &bob, &cy, [&generator](int n) { return generator(n); }, table);
    game.run();
    return landlordWon({&alice, &bob, &cy});
}

std::string progressLine(std::uint64_t done, std::uint64_t deals, int width) {
    const auto cells = static_cast<std::uint64_t>(width);
    // done * cells would overflow only past 2^57 deals; the options stop far below.
    const std::uint64_t filled = deals == 0 ? cells : std::min(cells, done * cells / deals);
    return "[" + std::string(filled, '#') + std::string(cells - filled, '.') + "] " + std::to_string(done) + "/" +
           std::to_string(deals);
}

ArenaResult runArena(const ArenaSettings& settings, const std::function<void(int)>& progress) {
    ArenaResult result;
    result.deals = settings.deals;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> landlordWins{0};
    std::mutex joined;
    const auto start = std::chrono::steady_clock::now();
    const auto work = [&] {
        DecisionLog log;
        for (int i = next++; i < settings.deals; i = next++) {
            landlordWins += playArenaDeal(settings.firstDeal + static_cast<std::uint32_t>(i), settings, log) ? 1 : 0;
            ++done;
        }
        const std::lock_guard<std::mutex> lock(joined);
        result.moveMilliseconds.insert(result.moveMilliseconds.end(), log.milliseconds.begin(), log.milliseconds.end());
        result.playouts += log.playouts;
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < std::max(1, settings.threads); ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the threads already started share the deals
        }
    }
    std::thread reporter;
    std::atomic<bool> finished{false};
    if (progress) {
        try {
            reporter = std::thread([&] {
                while (!finished) {
                    progress(done);
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
            });
        } catch (const std::system_error&) {
            // No bar then; the deals are what matters.
        }
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    finished = true;
    if (reporter.joinable()) {
        reporter.join();
        progress(done);
    }
    result.landlordWins = landlordWins;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}
