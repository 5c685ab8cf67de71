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
#include "players/external_player.h"
#include "players/panel_player.h"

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

// A player whose strategy is that of the role its seat gives it: once the
// seat is known, it plays through a player of that strategy, which it tells
// everything it is told.
class RolePlayer : public KavPlayer {
public:
    using Maker = std::function<std::unique_ptr<KavPlayer>(int seat)>;

    RolePlayer(std::string name, std::ostream& out, Maker makeFor)
        : KavPlayer(std::move(name), out), makeFor(std::move(makeFor)) {}

    void setSeat(int seat) override {
        KavPlayer::setSeat(seat);
        player = makeFor(seat);
        player->takeCards(getHand());
        player->setSeat(seat);
    }

    void observePlay(int seat, std::vector<Card> group) override {
        player->observePlay(seat, group);
        KavPlayer::observePlay(seat, std::move(group));
    }

    std::vector<Card> play() override {
        std::vector<Card> cards = player->play();
        if (player->hasLeft()) {
            leaveDeal();
            return {};
        }
        removeCards(cards);
        return cards;
    }

    const KavPlayer* inner() const { return player.get(); }
    KavPlayer* inner() { return player.get(); }

private:
    Maker makeFor;
    std::unique_ptr<KavPlayer> player;
};

}  // namespace

DealGenerator::DealGenerator(std::uint32_t seed) { initstate_r(seed, state.data(), state.size(), &data); }

int DealGenerator::operator()(int n) {
    std::int32_t value = 0;
    random_r(&data, &value);
    return value % n;
}

int playoutsOf(Strategy strategy, const ArenaSettings& settings) {
    if (settings.playouts > 0) {
        return settings.playouts;
    }
    return defaultPlayoutsOf(strategy);
}

ArenaDeal playArenaDeal(std::uint32_t deal, const ArenaSettings& settings, DecisionLog& decisions, SeatBots& bots) {
    std::ostringstream table;
    // Each player takes the strategy of the role its seat gives it.
    const auto makeFor = [&](const std::string& name) {
        return [&, name](int seat) -> std::unique_ptr<KavPlayer> {
            const StrategySpec& spec = seat == landlordSeat ? settings.landlord : settings.farmers;
            const Strategy strategy = spec.strategy;
            if (searches(strategy)) {
                const StrongSettings strong{deal, playoutsOf(strategy, settings), playoutModelOf(strategy)};
                return std::make_unique<TimedPlayer>(name, table, strong, true, true, decisions);
            }
            if (strategy == Strategy::External) {
                std::unique_ptr<BotProcess>& bot = bots[static_cast<std::size_t>(seat)];
                if (!bot) {
                    bot = std::make_unique<BotProcess>(spec.command);
                }
                return std::make_unique<ExternalPlayer>(name, table, *bot, deal, settings.botPatience);
            }
            if (strategy == Strategy::Greedy) {
                // The greedy choice on counts of its own: nothing shared between threads.
                return std::make_unique<StrongPlayer>(name, table, StrongSettings{deal, 0}, false, false);
            }
            return std::make_unique<PanelPlayer>(name, table, strategy, deal);
        };
    };
    RolePlayer alice("Alice", table, makeFor("Alice"));
    RolePlayer bob("Bob", table, makeFor("Bob"));
    RolePlayer cy("Cy", table, makeFor("Cy"));
    DealGenerator generator(deal);
    Game game(
        &alice, &bob, &cy, [&generator](int n) { return generator(n); }, table);
    game.run();
    ArenaDeal outcome;
    const std::array<RolePlayer*, playerCount> players{&alice, &bob, &cy};
    for (const RolePlayer* player : players) {
        if (player->hasLeft()) {
            const auto* external = dynamic_cast<const ExternalPlayer*>(player->inner());
            const StrategySpec& spec = player->getSeat() == landlordSeat ? settings.landlord : settings.farmers;
            outcome.forfeit = "seat " + std::to_string(player->getSeat()) + " (" + spec.name() + ") " +
                              (external != nullptr ? external->fault() : std::string("left the deal"));
            outcome.landlordWon = player->getSeat() != landlordSeat;
        }
    }
    if (outcome.forfeit.empty()) {
        outcome.landlordWon = landlordWon({&alice, &bob, &cy});
    }
    for (RolePlayer* player : players) {
        if (auto* external = dynamic_cast<ExternalPlayer*>(player->inner())) {
            external->dealOver(outcome.landlordWon);
        }
    }
    return outcome;
}

std::string progressLine(std::uint64_t done, std::uint64_t deals, int width) {
    const auto cells = static_cast<std::uint64_t>(width);
    // done * cells would overflow only past 2^57 deals; the options stop far below.
    const std::uint64_t filled = deals == 0 ? cells : std::min(cells, done * cells / deals);
    return "[" + std::string(filled, '#') + std::string(cells - filled, '.') + "] " + std::to_string(done) + "/" +
           std::to_string(deals);
}

ArenaResult runArena(const ArenaSettings& settings, const std::function<void(int)>& progress,
                     const std::function<void(const std::string&)>& forfeit) {
    ArenaResult result;
    result.deals = settings.deals;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> landlordWins{0};
    std::mutex joined;
    const auto start = std::chrono::steady_clock::now();
    std::atomic<int> forfeits{0};
    std::mutex told;
    const auto work = [&] {
        DecisionLog log;
        SeatBots bots;
        for (int i = next++; i < settings.deals; i = next++) {
            const ArenaDeal deal =
                playArenaDeal(settings.firstDeal + static_cast<std::uint32_t>(i), settings, log, bots);
            landlordWins += deal.landlordWon ? 1 : 0;
            if (!deal.forfeit.empty()) {
                ++forfeits;
                if (forfeit) {
                    const std::lock_guard<std::mutex> lock(told);
                    forfeit(deal.forfeit);
                }
            }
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
    result.forfeits = forfeits;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}
