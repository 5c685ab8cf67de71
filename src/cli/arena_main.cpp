// climb-arena: plays many deals between the computer strategies and measures
// who wins, how fast, and how long the strong strategy thinks.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cli/arena_options.h"
#include "cli/options.h"
#include "game/arena.h"
#include "game/ladder.h"
#include "io/bot_process.h"
#include "io/console.h"
#include "io/printable.h"
#include "record/record_file.h"
#include "record/record_reader.h"

namespace {

const char programName[] = "climb-arena";

int outputFailed(const CheckedOutput& screen) {
    reportOutputFailure(programName, screen);
    return exitUnfinished;
}

// The wins of so many deals, in percent, worked out one way everywhere: a
// share that ends in a half prints the same in every line that shows it.
double percentOf(int wins, int deals) { return deals == 0 ? 0.0 : 100.0 * wins / deals; }

// A share with its 95 % Wilson interval, in percent.
void printShare(std::ostream& out, const char* side, int wins, int deals) {
    const double z = 1.96;
    const double n = deals;
    const double p = n == 0 ? 0 : wins / n;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    char line[128];
    std::snprintf(line, sizeof line, "%-14s %6d  %5.1f %%   (95 %% interval %.1f to %.1f %%)\n", side, wins,
                  percentOf(wins, deals), std::max(0.0, 100 * (centre - half)), std::min(100.0, 100 * (centre + half)));
    out << line;
}

// The lines of a side with bidding: its points a deal with their interval,
// its deals as the landlord, its bids, and how it fared at each winning bid.
void printSide(std::ostream& out, const std::string& name, const SideTally& side, bool bidding) {
    const double n = side.deals;
    const double mean = n == 0 ? 0 : side.points / n;
    const double spread = n < 2 ? 0 : std::sqrt(std::max(0.0, (side.squares - n * mean * mean) / (n - 1)));
    char line[256];
    std::snprintf(line, sizeof line, "%s: %+.3f points a deal a player (95 %% interval %+.3f to %+.3f)\n", name.c_str(),
                  mean, mean - 1.96 * spread / std::sqrt(std::max(1.0, n)),
                  mean + 1.96 * spread / std::sqrt(std::max(1.0, n)));
    out << line;
    std::snprintf(line, sizeof line, "  the landlord in %d deals (%.1f %%), won %d (%.1f %%)\n", side.landlordDeals,
                  percentOf(side.landlordDeals, side.deals), side.landlordWins,
                  percentOf(side.landlordWins, side.landlordDeals));
    out << line;
    if (!bidding) {
        return;
    }
    long long bids = 0;
    for (const long long made : side.bids) {
        bids += made;
    }
    out << "  bids made: " << bids;
    for (int b = passBid; b <= highestBid; ++b) {
        const long long made = side.bids[static_cast<std::size_t>(b)];
        std::snprintf(line, sizeof line, ", %s %.1f %%", std::string(bidWord(b)).c_str(),
                      bids == 0 ? 0.0 : 100.0 * static_cast<double>(made) / static_cast<double>(bids));
        out << line;
    }
    out << "\n";
    for (int b = lowestBid; b <= highestBid; ++b) {
        const auto at = static_cast<std::size_t>(b);
        std::snprintf(line, sizeof line, "  the seat at %d: %d deals, won %d (%.1f %%)\n", b, side.landlordAt[at],
                      side.wonAt[at], percentOf(side.wonAt[at], side.landlordAt[at]));
        out << line;
    }
}

// How often a side made the calls it could make, as farmers and as the landlord.
void printCalls(std::ostream& out, const SideTally& side) {
    const auto calls = [&side](Call call) { return side.calls[static_cast<std::size_t>(call)]; };
    const long long asFarmers = calls(Call::Pass) + calls(Call::Double) - side.landlordPasses;
    const long long asLandlord = side.landlordPasses + calls(Call::Redouble);
    char line[256];
    std::snprintf(
        line, sizeof line, "  doubled %lld of %lld times as a farmer (%.1f %%), redoubled %lld of %lld (%.1f %%)\n",
        calls(Call::Double), asFarmers,
        asFarmers == 0 ? 0.0 : 100.0 * static_cast<double>(calls(Call::Double)) / static_cast<double>(asFarmers),
        calls(Call::Redouble), asLandlord,
        asLandlord == 0 ? 0.0 : 100.0 * static_cast<double>(calls(Call::Redouble)) / static_cast<double>(asLandlord));
    out << line;
}

void printBidding(std::ostream& out, const ArenaSettings& settings, const ArenaResult& result) {
    printSide(out, settings.landlord.name() + " (alone)", result.sides[0], settings.bidding);
    if (settings.doubling) {
        printCalls(out, result.sides[0]);
    }
    printSide(out, settings.farmers.name() + " (each of two)", result.sides[1], settings.bidding);
    if (settings.doubling) {
        printCalls(out, result.sides[1]);
    }
}

// Each searching strategy's decisions in CPU time: the median, the 90th
// percentile, the slowest, and the share that were forced.
void printDecisionTimes(std::ostream& out, const DecisionLog& log) {
    for (const StrategyEntry& entry : strategyTable) {
        const StrategyDecisions& own = log.byStrategy[static_cast<std::size_t>(entry.strategy)];
        const long long n = own.times.count();
        if (n == 0) {
            continue;
        }
        char line[256];
        std::snprintf(line, sizeof line,
                      "  %s: %lld decisions, %.1f %% forced; CPU time median %.2f ms, 90th percentile %.2f ms, "
                      "slowest %.2f ms; %.0f playouts a decision\n",
                      std::string(entry.name).c_str(), n,
                      100.0 * static_cast<double>(own.forced) / static_cast<double>(n), own.times.median(),
                      own.times.quantile(0.9), own.times.slowest(),
                      static_cast<double>(own.playouts) / static_cast<double>(n));
        out << line;
    }
}

// The signal that asks the run to stop (SIGINT, SIGTERM or SIGHUP), once one came.
std::atomic<int> stopSignal{0};

// How many stopping signals have come.
std::atomic<int> stopSignals{0};

// The first signal stops the run, which ends its programs and writes the
// report of the deals finished; a second ends every program at once rather
// than give it a moment to leave, and the run ends as after the first; a
// third ends the arena too, at once.
void onStopSignal(int signal) {
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal);
    const int count = ++stopSignals;
    if (count >= 2) {
        endEveryProgram();
    }
    if (count >= 3) {
        _exit(128 + stopSignal.load());
    }
}

std::string_view signalName(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
}

void stopOnSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

// Standard error as the run writes to it: the progress bar on a terminal,
// redrawn in place, and messages each on a line of their own, the bar's line
// cleared first.
class StatusLine {
public:
    StatusLine() : bar(isatty(STDERR_FILENO) != 0) {}

    bool drawn() const { return bar; }

    // Starts a bar for `deals` deals, of which `before` are done already.
    void begin(std::uint64_t deals, std::uint64_t before = 0) {
        const std::lock_guard<std::mutex> lock(guard);
        total = deals;
        base = before;
        started = std::chrono::steady_clock::now();
    }

    void draw(std::uint64_t done) {
        if (!bar) {
            return;
        }
        const std::lock_guard<std::mutex> lock(guard);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const std::string left = timeLeft(done, total - base, seconds);
        const std::string line = progressLine(base + done, total) + (left.empty() ? "" : ", " + left);
        std::fprintf(stderr, "\r\033[K%s", line.c_str());
        std::fflush(stderr);
        shown = true;
    }

    void message(const std::string& text) {
        const std::lock_guard<std::mutex> lock(guard);
        if (shown) {
            std::fputs("\r\033[K", stderr);
            shown = false;
        }
        std::fprintf(stderr, "climb-arena: %s\n", text.c_str());
        std::fflush(stderr);
    }

    // Ends the bar's line, to leave it shown.
    void end() {
        const std::lock_guard<std::mutex> lock(guard);
        if (shown) {
            std::fputc('\n', stderr);
            shown = false;
        }
    }

    // Takes the bar away, so that what goes to a terminal next starts a clean line.
    void clear() {
        const std::lock_guard<std::mutex> lock(guard);
        if (shown) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
            shown = false;
        }
    }

private:
    bool bar;
    bool shown = false;
    std::uint64_t total = 0;
    std::uint64_t base = 0;
    std::chrono::steady_clock::time_point started;
    std::mutex guard;
};

// How hard the searching strategies of the match think, for the report.
std::string thinking(const ArenaSettings& settings) {
    std::string text;
    for (const StrategyEntry& entry : strategyTable) {
        const Strategy strategy = entry.strategy;
        if (searches(strategy) && (settings.landlord.strategy == strategy || settings.farmers.strategy == strategy)) {
            text += ", " + thinkingText(playoutsOf(strategy, settings), settings.think > 0, settings.thinkMs) +
                    " per " + std::string(entry.name) + " decision";
        }
    }
    return text;
}

// Plays the deals with the progress and the forfeits on the status line.
ArenaResult runShowingProgress(const ArenaSettings& settings, StatusLine& status) {
    return runArena(settings,
                    status.drawn() ? [&status](int done) { status.draw(static_cast<std::uint64_t>(done)); }
                                   : std::function<void(int)>{},
                    [&status](const std::string& line) { status.message(line); });
}

// The status for a run that stopped early, after its message: 1 when the
// arena could not go on, 128 + the signal that stopped it; nullopt when the
// run was whole.
std::optional<int> stoppedEarly(const ArenaResult& result, int deals, std::ostream& out, StatusLine& status) {
    if (!result.failure.empty()) {
        status.message(result.failure);
        out << "stopped: the arena could not go on; " << result.deals << " of " << deals << " deals played\n";
        return exitUnfinished;
    }
    if (result.stoppedBy != 0) {
        out << "interrupted by " << signalName(result.stoppedBy) << ": " << result.deals << " of " << deals
            << " deals played\n";
        return 128 + result.stoppedBy;
    }
    return std::nullopt;
}

// Plays the deals and writes the report to `out`; the first line goes out
// before any deal is played, so a lost output stops the run at once.
int playArena(const ArenaSettings& settings, std::ostream& out, const CheckedOutput& screen) {
    const std::uint32_t last = settings.firstDeal + static_cast<std::uint32_t>(settings.deals - 1);
    if (settings.duel) {
        out << "duel: " << settings.deals << " deals (" << settings.firstDeal << " to " << last
            << "), each played twice: A " << settings.landlord.name() << ", B " << settings.farmers.name()
            << thinking(settings) << std::endl;
    } else if (settings.match) {
        out << settings.deals << " deals (" << settings.firstDeal << " to " << last << ")"
            << (settings.doubling  ? " with bidding and doubling: "
                : settings.bidding ? " with bidding: "
                                   : ", the landlord drawn: ")
            << settings.landlord.name() << " alone, " << settings.farmers.name() << " in two seats"
            << thinking(settings) << std::endl;
    } else {
        out << settings.deals << " deals (" << settings.firstDeal << " to " << last << "): landlord "
            << settings.landlord.name() << ", farmers " << settings.farmers.name() << thinking(settings) << std::endl;
    }
    if (!out) {
        return outputFailed(screen);
    }
    StatusLine status;
    status.begin(static_cast<std::uint64_t>(settings.deals));
    const ArenaResult result = runShowingProgress(settings, status);
    status.end();
    const std::optional<int> early = stoppedEarly(result, settings.deals, out, status);
    if (settings.duel) {
        printDuel(out, result.duel);
    } else if (settings.match) {
        printBidding(out, settings, result);
    } else {
        printShare(out, "landlord wins", result.landlordWins, result.deals);
        printShare(out, "farmers win", result.deals - result.landlordWins, result.deals);
    }
    if (settings.landlord.strategy == Strategy::External || settings.farmers.strategy == Strategy::External) {
        out << "deals lost by a failing program: " << result.forfeits << "\n";
    }
    char line[128];
    std::snprintf(line, sizeof line, "%.1f deals per second (%.1f s on %d thread%s)\n",
                  result.seconds > 0 ? result.deals / result.seconds : 0.0, result.seconds, result.threads,
                  result.threads == 1 ? "" : "s");
    out << line;
    const DecisionTimes& times = result.decisions;
    if (times.count() == 0) {
        out << "no search decisions\n";
    } else {
        std::snprintf(line, sizeof line, "search decisions: %lld, median %.2f ms, slowest %.2f ms\n", times.count(),
                      times.median(), times.slowest());
        out << line;
        std::snprintf(line, sizeof line, "playouts: %lld, %.0f per second\n", result.playouts,
                      static_cast<double>(result.playouts) / result.seconds);
        out << line;
        printDecisionTimes(out, result.byStrategy);
    }
    out.flush();
    if (!out) {
        return outputFailed(screen);
    }
    return early.value_or(exitPlayed);
}

// "2000 deals a match (1 to 2000)".
std::string matchDeals(const ArenaSettings& base) {
    const std::uint32_t last = base.firstDeal + static_cast<std::uint32_t>(base.deals - 1);
    return std::to_string(base.deals) + " deals a match (" + std::to_string(base.firstDeal) + " to " +
           std::to_string(last) + ")";
}

// Plays every strategy of `everyone` as landlord against every one as
// farmers, one line a match as it ends; `wins` gets the landlord's wins, by
// landlord and farmers in the order of `everyone`. The status to exit with
// when the run cannot go on.
std::optional<int> playEveryPair(const ArenaSettings& base, const std::vector<StrategySpec>& everyone,
                                 std::ostream& out, const CheckedOutput& screen, std::vector<std::vector<int>>& wins) {
    out << "landlord     farmers      landlord wins" << std::endl;
    if (!out) {
        return outputFailed(screen);
    }
    wins.assign(everyone.size(), std::vector<int>(everyone.size(), 0));
    StatusLine status;
    const auto matchDeals = static_cast<std::uint64_t>(base.deals);
    for (std::size_t l = 0; l < everyone.size(); ++l) {
        for (std::size_t f = 0; f < everyone.size(); ++f) {
            const std::uint64_t matchesDone = l * everyone.size() + f;
            status.begin(matchDeals * everyone.size() * everyone.size(), matchDeals * matchesDone);
            ArenaSettings settings = base;
            settings.landlord = everyone[l];
            settings.farmers = everyone[f];
            const ArenaResult result = runShowingProgress(settings, status);
            status.clear();
            if (const std::optional<int> early = stoppedEarly(result, base.deals, out, status)) {
                out.flush();
                return out ? *early : outputFailed(screen);
            }
            wins[l][f] = result.landlordWins;
            char line[160];
            std::snprintf(line, sizeof line, "%-12s %-12s", everyone[l].name().c_str(), everyone[f].name().c_str());
            out << line;
            printShare(out, "", wins[l][f], base.deals);
            out.flush();
            if (!out) {
                return outputFailed(screen);
            }
        }
    }
    return std::nullopt;
}

// One strategy against the panel: every panel landlord against every panel
// farmers' strategy, and the strategy in both roles against each and itself;
// one line a match, then what the strategy gains over the panel's best.
int playPanel(const ArenaSettings& base, const StrategySpec& tested, std::ostream& out, const CheckedOutput& screen) {
    std::vector<StrategySpec> everyone{tested};
    for (const Strategy strategy : panelStrategies) {
        if (strategy != tested.strategy || tested.strategy == Strategy::External) {
            everyone.push_back(StrategySpec{strategy, {}});
        }
    }
    out << "panel: " << matchDeals(base) << ", " << tested.name() << " against " << panelNames() << std::endl;
    std::vector<std::vector<int>> wins;
    if (const std::optional<int> early = playEveryPair(base, everyone, out, screen, wins)) {
        return *early;
    }
    // Against each farmers' strategy, itself included, the tested landlord
    // beside the best landlord of the panel, the search among them.
    const auto share = [&base](int wins) { return percentOf(wins, base.deals); };
    out << "\n" << tested.name() << " as landlord, beside the best panel landlord, and as farmers:\n";
    for (std::size_t f = 0; f < everyone.size(); ++f) {
        std::size_t best = 1;
        for (std::size_t l = 2; l < everyone.size(); ++l) {
            best = wins[l][f] > wins[best][f] ? l : best;
        }
        const std::string against = f == 0 ? std::string("itself") : everyone[f].name();
        char line[240];
        std::snprintf(line, sizeof line,
                      "  against %-9s landlord %5.1f %% (best panel landlord: %s %5.1f %%, %+5.1f points); farmers "
                      "%5.1f %%\n",
                      against.c_str(), share(wins[0][f]), everyone[best].name().c_str(), share(wins[best][f]),
                      share(wins[0][f] - wins[best][f]), share(base.deals - wins[f][0]));
        out << line;
    }
    out.flush();
    return out ? exitPlayed : outputFailed(screen);
}

// The report of a duel from the records of its games, in any number of
// files: the same lines as the duel's own report.
int tallyDuel(const std::vector<std::string>& files, std::ostream& out, const CheckedOutput& screen) {
    std::vector<DealRecord> deals;
    for (const std::string& file : files) {
        std::string why;
        const int fd = openRecordToRead(file, why);
        if (fd < 0) {
            std::cerr << programName << ": " << why << std::endl;
            return exitUnfinished;
        }
        FdLineSource lines(fd);
        RecordReader reader(lines, file);
        bool readable = true;
        for (DealRead read; readable && reader.next(read);) {
            if (!read.error.empty()) {
                std::cerr << programName << ": " << printable(read.error, false, 400) << std::endl;
                readable = false;
            }
            deals.push_back(std::move(read.deal));
        }
        ::close(fd);
        if (!readable) {
            return exitUnfinished;
        }
    }
    const DuelRecords duel = duelOfRecords(deals);
    if (!duel.error.empty()) {
        std::cerr << programName << ": " << printable(duel.error, false, 400) << std::endl;
        return exitUnfinished;
    }
    out << "duel: " << duel.tally.winShare.n << " deals from " << files.size() << " record file"
        << (files.size() == 1 ? "" : "s") << ", each played twice: A " << duel.a << ", B " << duel.b << "\n";
    printDuel(out, duel.tally);
    if (duel.unpaired > 0) {
        out << "left out: " << duel.unpaired << " games without their other half or unfinished\n";
    }
    out.flush();
    return out ? exitPlayed : outputFailed(screen);
}

// Every built-in strategy, and the programs the command line names, against
// every other in both roles on the same deals; then one rating each from all
// the matches at once, and the table of the landlord's wins.
int playLadder(const ArenaSettings& base, std::ostream& out, const CheckedOutput& screen) {
    std::vector<StrategySpec> everyone;
    everyone.reserve(strategyTable.size() + 2);
    for (const StrategyEntry& entry : strategyTable) {
        everyone.push_back(StrategySpec{entry.strategy, {}});
    }
    for (const StrategySpec& named : {base.landlord, base.farmers}) {
        const bool known = std::any_of(everyone.begin(), everyone.end(),
                                       [&named](const StrategySpec& s) { return s.name() == named.name(); });
        if (!known) {
            everyone.push_back(named);
        }
    }
    out << "ladder: " << matchDeals(base) << ", " << everyone.size()
        << " strategies, each against every other and itself in both roles" << thinking(base) << std::endl;
    std::vector<std::vector<int>> wins;
    if (const std::optional<int> early = playEveryPair(base, everyone, out, screen, wins)) {
        return *early;
    }
    std::vector<LadderMatch> matches;
    for (std::size_t l = 0; l < everyone.size(); ++l) {
        for (std::size_t f = 0; f < everyone.size(); ++f) {
            matches.push_back({l, f, base.deals, wins[l][f]});
        }
    }
    const auto anchor = static_cast<std::size_t>(Strategy::Greedy);
    const LadderFit fit = fitLadder(everyone.size(), matches, anchor);
    std::vector<std::size_t> order(everyone.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&fit](std::size_t a, std::size_t b) { return fit.ratings[a].elo > fit.ratings[b].elo; });
    char line[256];
    std::snprintf(line, sizeof line,
                  "\nratings on the Elo scale, greedy 0, from all %zu matches at once (95 %% intervals); the\n"
                  "landlord's seat is worth %+.0f (+/- %.0f):\n",
                  matches.size(), fit.landlordEdge.elo, fit.landlordEdge.margin);
    out << line;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const std::size_t c = order[rank];
        const std::string level(everyone[c].strategy == Strategy::External ? "" : entryOf(everyone[c].strategy).level);
        std::snprintf(line, sizeof line, "%3zu. %-12s %+6.0f  +/- %3.0f%s\n", rank + 1, everyone[c].name().c_str(),
                      fit.ratings[c].elo, fit.ratings[c].margin,
                      level.empty() ? "" : ("   (level " + level + ")").c_str());
        out << line;
    }
    out << "\nlandlord wins in percent, the landlord by row, the farmers by column:\n";
    std::string header = "            ";
    for (const std::size_t c : order) {
        std::snprintf(line, sizeof line, " %8.8s", everyone[c].name().c_str());
        header += line;
    }
    out << header << "\n";
    for (const std::size_t l : order) {
        std::snprintf(line, sizeof line, "%-12.12s", everyone[l].name().c_str());
        std::string row = line;
        for (const std::size_t f : order) {
            std::snprintf(line, sizeof line, " %8.1f", percentOf(wins[l][f], base.deals));
            row += line;
        }
        out << row << "\n";
    }
    out.flush();
    return out ? exitPlayed : outputFailed(screen);
}

}  // namespace

int main(int argc, char** argv) {
    openClosedStandardStreams();
    endOnOutOfMemory(programName);
    // Waiting for a program that has ended needs SIGCHLD as it is by default,
    // whatever the arena was started with.
    std::signal(SIGCHLD, SIG_DFL);
    adoptOrphans();
    // The report goes through std::cout with a buffer that checks every write.
    CheckedOutput screen(STDOUT_FILENO);
    std::streambuf* const standardBuffer = std::cout.rdbuf(&screen);
    ArenaCommand command = parseArenaCommandLine(argc, argv, std::cout, std::cerr);
    int status = 0;
    if (command.exitStatus) {
        std::cout.flush();
        status = std::cout ? *command.exitStatus : outputFailed(screen);
    } else if (command.tally) {
        status = tallyDuel(command.files, std::cout, screen);
    } else {
        stopOnSignals();
        command.settings.stopSignal = &stopSignal;
        std::unique_ptr<RecordFile> record;
        bool recordFailed = false;
        if (!command.record.empty()) {
            std::string why;
            record = RecordFile::open(command.record, why);
            if (!record) {
                std::cerr << programName << ": " << why << std::endl;
                status = exitUnfinished;
            } else {
                command.settings.record = [&record, &recordFailed](const std::string& text) {
                    if (!record->write(text) && !recordFailed) {
                        recordFailed = true;
                        std::cerr << programName << ": cannot write the record "
                                  << printable(record->path(), false, 200) << ": " << std::strerror(record->error())
                                  << "; the deals go on without it" << std::endl;
                    }
                };
            }
        }
        if (status == 0) {
            status = command.ladder  ? playLadder(command.settings, std::cout, screen)
                     : command.panel ? playPanel(command.settings, *command.panel, std::cout, screen)
                                     : playArena(command.settings, std::cout, screen);
            if (recordFailed && status == 0) {
                status = exitUnfinished;
            }
        }
    }
    std::cout.rdbuf(standardBuffer);
    // Whatever the programs from outside left running, however they detached.
    endEveryChild();
    return status;
}
