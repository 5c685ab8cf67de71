#include "game/arena.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "game/game.h"
#include "players/external_player.h"
#include "record/deal_recorder.h"

namespace {

// A player whose strategy is that of the role its seat gives it: once the
// seat is known, it plays through a player of that strategy, which it tells
// everything it is told.
class RolePlayer : public KavPlayer {
public:
    // The player for a seat, and the same player when it is a program from outside.
    struct Made {
        std::unique_ptr<KavPlayer> player;
        ExternalPlayer* external = nullptr;
    };
    using Maker = std::function<Made(int seat)>;

    RolePlayer(std::string name, std::ostream& out, Maker makeFor)
        : KavPlayer(std::move(name), out), makeFor(std::move(makeFor)) {}

    void setSeat(int seat) override {
        KavPlayer::setSeat(seat);
        Made made = makeFor(seat);
        player = std::move(made.player);
        external = made.external;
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

    // Leaves the deal when the player it plays through has left it after its last turn.
    void leaveWithInner() {
        if (player && player->hasLeft()) {
            leaveDeal();
        }
    }

    // The program from outside it plays through, or null.
    ExternalPlayer* program() const { return external; }

private:
    Maker makeFor;
    std::unique_ptr<KavPlayer> player;
    ExternalPlayer* external = nullptr;
};

}  // namespace

DealGenerator::DealGenerator(std::uint32_t seed) { initstate_r(seed, state.data(), state.size(), &data); }

int DealGenerator::operator()(int n) {
    std::int32_t value = 0;
    random_r(&data, &value);
    return value % n;
}

int playoutsOf(Strategy strategy, const ArenaSettings& settings) {
    return settings.playouts > 0 ? settings.playouts : entryOf(strategy).defaultPlayouts;
}

namespace {

// ", 4000 playouts a decision" for a searching strategy, else nothing.
std::string strategyPlayouts(const StrategySpec& spec, const ArenaSettings& settings) {
    return searches(spec.strategy) ? " (" + std::to_string(playoutsOf(spec.strategy, settings)) + " playouts)"
                                   : std::string();
}

}  // namespace

void DecisionLog::decided(double milliseconds, int playouts) {
    times.add(milliseconds);
    this->playouts += playouts;
}

ArenaDeal playArenaDeal(std::uint32_t deal, const ArenaSettings& settings, DecisionLog& decisions, SeatBots& bots,
                        const std::function<bool()>& cancelled) {
    std::ostringstream table;
    // Each player takes the strategy of the role its seat gives it.
    const auto makeFor = [&](const std::string& name) {
        return [&, name](int seat) -> RolePlayer::Made {
            const StrategySpec& spec = seat == landlordSeat ? settings.landlord : settings.farmers;
            if (spec.strategy == Strategy::External) {
                std::unique_ptr<BotProcess>& bot = bots[static_cast<std::size_t>(seat)];
                if (!bot) {
                    bot = std::make_unique<BotProcess>(spec.command, cancelled);
                }
                auto external = std::make_unique<ExternalPlayer>(name, table, *bot, deal, settings.botPatience);
                ExternalPlayer* program = external.get();
                return {std::move(external), program};
            }
            const PlayerMaking making{deal, settings.playouts, true, &decisions};
            return {makeComputerPlayer(entryOf(spec.strategy), name, table, making), nullptr};
        };
    };
    RolePlayer alice("Alice", table, makeFor("Alice"));
    RolePlayer bob("Bob", table, makeFor("Bob"));
    RolePlayer cy("Cy", table, makeFor("Cy"));
    DealGenerator generator(deal);
    Game game(
        &alice, &bob, &cy, [&generator](int n) { return generator(n); }, table);
    std::string recorded;
    std::optional<DealRecorder> recorder;
    if (settings.record) {
        DealRecord opening;
        opening.deal = deal;
        opening.comments = {"climb-arena: seat 0 " + settings.landlord.name() +
                            strategyPlayouts(settings.landlord, settings) + ", seats 1 and 2 " +
                            settings.farmers.name() + strategyPlayouts(settings.farmers, settings)};
        recorder.emplace(std::move(opening), std::array<const KavPlayer*, seatCount>{&alice, &bob, &cy}, nullptr,
                         [&recorded](const std::string& line) { recorded += line + '\n'; });
        game.addWatcher(&*recorder);
    }
    game.run();
    ArenaDeal outcome;
    if (!game.fault().empty()) {
        outcome.failure = "deal " + std::to_string(deal) + " cannot go on: " + game.fault();
        return outcome;
    }
    const std::array<RolePlayer*, playerCount> players{&alice, &bob, &cy};
    for (RolePlayer* player : players) {
        if (ExternalPlayer* external = player->program()) {
            external->judgeLastWords();
            player->leaveWithInner();
        }
    }
    for (const RolePlayer* player : players) {
        const ExternalPlayer* external = player->program();
        const bool landlord = player->getSeat() == landlordSeat;
        const StrategySpec& spec = landlord ? settings.landlord : settings.farmers;
        if (external != nullptr) {
            BotShowing& showing = outcome.bots[landlord ? 0 : 1];
            showing.played = true;
            showing.answered = showing.answered || external->answeredATurn();
            showing.lost = showing.lost || external->faultKind() == BotFault::Program;
        }
        if (!player->hasLeft()) {
            continue;
        }
        const BotFault fault = external != nullptr ? external->faultKind() : BotFault::Program;
        const std::string why = "seat " + std::to_string(player->getSeat()) + " (" + spec.name() + ") " +
                                (external != nullptr ? external->fault() : std::string("left the deal"));
        if (fault == BotFault::Interrupted) {
            outcome.interrupted = true;
        } else if (fault == BotFault::System) {
            outcome.failure = why;
        } else if (outcome.forfeit.empty()) {
            outcome.forfeit = why;
            outcome.landlordWon = !landlord;
            if (recorder) {
                recorder->forfeited(player->getSeat(), external != nullptr ? external->fault() : "left the deal");
            }
        }
    }
    if (outcome.forfeit.empty()) {
        outcome.landlordWon = landlordWon({&alice, &bob, &cy});
    }
    if (recorder && !outcome.interrupted && outcome.failure.empty()) {
        recorder->ended(outcome.landlordWon ? RecordEnd::Landlord : RecordEnd::Farmers);
        outcome.record = std::move(recorded);
    }
    for (RolePlayer* player : players) {
        if (ExternalPlayer* external = player->program()) {
            external->dealOver(outcome.landlordWon);
        }
    }
    return outcome;
}

void DecisionTimes::add(double milliseconds) {
    const double steps = milliseconds <= smallest ? 0 : std::log(milliseconds / smallest) / std::log(growth);
    const auto bucket = static_cast<std::size_t>(std::min(steps, static_cast<double>(bucketCount - 1)));
    ++buckets[bucket];
    ++decisions;
    longest = std::max(longest, milliseconds);
}

void DecisionTimes::merge(const DecisionTimes& other) {
    for (std::size_t b = 0; b < bucketCount; ++b) {
        buckets[b] += other.buckets[b];
    }
    decisions += other.decisions;
    longest = std::max(longest, other.longest);
}

double DecisionTimes::median() const {
    long long seen = 0;
    for (std::size_t b = 0; b < bucketCount; ++b) {
        seen += buckets[b];
        if (seen > decisions / 2) {
            // The middle of the bucket on a logarithmic scale, never past the slowest.
            const double middle = smallest * std::pow(growth, static_cast<double>(b) + 0.5);
            return std::min(middle, longest);
        }
    }
    return 0;
}

std::string timeLeft(std::uint64_t done, std::uint64_t deals, double seconds) {
    if (done == 0 || done >= deals) {
        return "";
    }
    const auto left = static_cast<std::uint64_t>(
        std::llround(seconds * static_cast<double>(deals - done) / static_cast<double>(done)));
    char text[64];
    if (left >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu left", static_cast<unsigned long long>(left / 3600),
                      static_cast<unsigned long long>(left / 60 % 60), static_cast<unsigned long long>(left % 60));
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu left", static_cast<unsigned long long>(left / 60),
                      static_cast<unsigned long long>(left % 60));
    }
    return text;
}

std::string progressLine(std::uint64_t done, std::uint64_t deals, int width) {
    const auto cells = static_cast<std::uint64_t>(width);
    // done * cells would overflow only past 2^57 deals; the options stop far below.
    const std::uint64_t filled = deals == 0 ? cells : std::min(cells, done * cells / deals);
    return "[" + std::string(filled, '#') + std::string(cells - filled, '.') + "] " + std::to_string(done) + "/" +
           std::to_string(deals);
}

namespace {

// What the threads of a run share: the next deal, the counts, and why the
// run stops early.
class RunControl {
public:
    explicit RunControl(const ArenaSettings& settings) : settings(settings) {}

    bool stopping() const { return failed || (settings.stopSignal != nullptr && settings.stopSignal->load() != 0); }

    void fail(const std::string& why) {
        const std::lock_guard<std::mutex> lock(guard);
        if (failure.empty()) {
            failure = why;
        }
        failed = true;
    }

    // Judges what the programs from outside of each role showed in a deal: one
    // that has lost its first deals without a single answer cannot play at all.
    void judgeBots(const ArenaDeal& deal) {
        for (std::size_t role = 0; role < deal.bots.size(); ++role) {
            const BotShowing& showing = deal.bots[role];
            if (showing.answered) {
                everAnswered[role] = true;
            }
            if (!showing.lost || showing.answered || everAnswered[role]) {
                continue;
            }
            if (++silentLosses[role] >= silentDealsAllowed && !everAnswered[role]) {
                const StrategySpec& spec = role == 0 ? settings.landlord : settings.farmers;
                fail(spec.name() + " answered no turn in its first " + std::to_string(silentDealsAllowed) +
                     " deals; the last: " + deal.forfeit);
            }
        }
    }

    std::string failureText() const {
        const std::lock_guard<std::mutex> lock(guard);
        return failure;
    }

    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> landlordWins{0};
    std::atomic<int> forfeits{0};

private:
    const ArenaSettings& settings;
    std::atomic<bool> failed{false};
    std::array<std::atomic<bool>, 2> everAnswered{};
    std::array<std::atomic<int>, 2> silentLosses{};
    mutable std::mutex guard;
    std::string failure;
};

}  // namespace

ArenaResult runArena(const ArenaSettings& settings, const std::function<void(int)>& progress,
                     const std::function<void(const std::string&)>& forfeit) {
    ArenaResult result;
    RunControl control(settings);
    const std::function<bool()> cancelled = [&control] { return control.stopping(); };
    std::mutex joined;
    std::mutex told;
    const auto start = std::chrono::steady_clock::now();
    const auto work = [&] {
        DecisionLog log;
        SeatBots bots;
        for (int i = control.next++; i < settings.deals && !control.stopping(); i = control.next++) {
            const ArenaDeal deal =
                playArenaDeal(settings.firstDeal + static_cast<std::uint32_t>(i), settings, log, bots, cancelled);
            if (!deal.failure.empty()) {
                control.fail(deal.failure);
            }
            if (deal.interrupted || !deal.failure.empty()) {
                break;
            }
            control.landlordWins += deal.landlordWon ? 1 : 0;
            if (settings.record && !deal.record.empty()) {
                const std::lock_guard<std::mutex> lock(told);
                settings.record(deal.record);
            }
            if (!deal.forfeit.empty()) {
                ++control.forfeits;
                if (forfeit) {
                    const std::lock_guard<std::mutex> lock(told);
                    forfeit(deal.forfeit);
                }
            }
            control.judgeBots(deal);
            ++control.done;
        }
        for (std::unique_ptr<BotProcess>& bot : bots) {
            bot.reset();  // stopped here, on the thread's own time
        }
        const std::lock_guard<std::mutex> lock(joined);
        result.decisions.merge(log.times);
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
    result.threads = static_cast<int>(workers.size()) + 1;
    std::thread reporter;
    std::atomic<bool> finished{false};
    if (progress) {
        try {
            reporter = std::thread([&] {
                while (!finished) {
                    progress(control.done);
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
        progress(control.done);
    }
    result.deals = control.done;
    result.landlordWins = control.landlordWins;
    result.forfeits = control.forfeits;
    result.failure = control.failureText();
    if (result.failure.empty() && settings.stopSignal != nullptr) {
        result.stoppedBy = settings.stopSignal->load();
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}
