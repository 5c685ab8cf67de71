/*
 * Turns the words a user gives into rows of strategyTable, and rows into players.
 * parseStrategySpec takes off "exec:" or "+count" and leaves the name itself to findStrategy.
 * makeComputerPlayer calls the row's function pointer, which leads to one of the makers here; the
 * searching one gets its budget and models through searchSettingsOf. The functions keep no state
 * between calls.
 */
#include "players/strategy.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "players/panel_player.h"
#include "players/planning_player.h"
#include "players/strong_player.h"

namespace {

// A program from outside: the arena makes its player itself.
constexpr StrategyEntry externalEntry{Strategy::External, "exec", "", "a program from outside", nullptr, 0};

}  // namespace

// The enum's value is the row's index, which holds because the header asserts the table's order.
// External comes one past the last row, so it fails the bounds check and gets externalEntry
// instead.
const StrategyEntry& entryOf(Strategy strategy) {
    const auto row = static_cast<std::size_t>(strategy);
    return row < strategyTable.size() ? strategyTable[row] : externalEntry;
}

const StrategyEntry* findStrategy(std::string_view name) {
    // The old spelling is translated before the search, since no row may carry it: "strong" is
    // looked up as "expert".
    const std::string_view wanted = name == oldStrongName ? entryOf(Strategy::Expert).name : name;
    const auto* found = std::find_if(strategyTable.begin(), strategyTable.end(), [wanted](const StrategyEntry& e) {
        // Without the check for an empty level, an empty name would match the first row that has
        // none.
        return e.name == wanted || (!e.level.empty() && e.level == wanted);
    });
    return found == strategyTable.end() ? nullptr : &*found;
}

std::optional<StrategySpec> parseStrategySpec(std::string_view text) {
    constexpr std::string_view prefix = "exec:";
    // Tested before the suffix, so a command keeps all its text: "exec:bot+count" runs "bot+count"
    // and leaves countBids false.
    if (text.substr(0, prefix.size()) == prefix) {
        if (text.size() == prefix.size()) {
            return std::nullopt;
        }
        return StrategySpec{Strategy::External, std::string(text.substr(prefix.size()))};
    }
    const std::string_view suffix = StrategySpec::countBidsSuffix;
    // The length is compared first because the subtraction is unsigned and would wrap on a shorter
    // text. "greedy+count" has 12 characters, 6 of them the suffix, which leaves "greedy"; a bare
    // "+count" is looked up whole and finds nothing.
    const bool countBids = text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
    if (const StrategyEntry* entry = findStrategy(countBids ? text.substr(0, text.size() - suffix.size()) : text)) {
        return StrategySpec{entry->strategy, {}, countBids};
    }
    return std::nullopt;
}

std::string listOf(const std::vector<std::string_view>& words, std::string_view last) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The first word is tested before the last, so a single word gets no separator.
        text += std::string(i == 0 ? "" : i + 1 == words.size() ? last : ", ") + std::string(words[i]);
    }
    return text;
}

std::string strategyNames() {
    std::vector<std::string_view> names;
    names.reserve(strategyTable.size());
    for (const StrategyEntry& entry : strategyTable) {
        names.push_back(entry.name);
    }
    return listOf(names, " or ");
}

namespace {

std::string millisecondsText(double milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", milliseconds);
    return text;
}

}  // namespace

std::string thinkingText(int playouts, bool playoutsTold, double thinkMs) {
    if (thinkMs <= 0) {
        return std::to_string(playouts) + " playouts";
    }
    return (playoutsTold ? std::to_string(playouts) + " playouts and " : std::string()) + "at most " +
           millisecondsText(thinkMs) + " ms of CPU time";
}

StrongSettings searchSettingsOf(const StrategyEntry& entry, const PlayerMaking& making) {
    // A count that was given wins. Without one, a time limit raises the cap to mostPlayouts so
    // that the clock decides, and with neither the row's default holds.
    const int untold = making.thinkMs > 0 ? StrongSettings::mostPlayouts : entry.defaultPlayouts;
    StrongSettings settings{making.deal, making.playouts > 0 ? making.playouts : untold, entry.policy, entry.bids};
    settings.thinkMs = making.thinkMs;
    return settings;
}

// With both roles off, StrongPlayer's thinks() is false in every seat, so its plays, bids and
// doubling fall back to KavPlayer's and the 0 playouts are never used.
std::unique_ptr<KavPlayer> makeGreedyPlayer(const StrategyEntry& /*entry*/, std::string name, std::ostream& out,
                                            const PlayerMaking& making) {
    if (!making.ownCounts) {
        return std::make_unique<KavPlayer>(std::move(name), out);
    }
    // The greedy choice on counts of its own: nothing shared between threads.
    return std::make_unique<StrongPlayer>(std::move(name), out, StrongSettings{making.deal, 0}, false, false);
}

std::unique_ptr<KavPlayer> makePanelPlayer(const StrategyEntry& entry, std::string name, std::ostream& out,
                                           const PlayerMaking& making) {
    return std::make_unique<PanelPlayer>(std::move(name), out, entry.strategy, making.deal);
}

std::unique_ptr<KavPlayer> makePlanningPlayer(const StrategyEntry& /*entry*/, std::string name, std::ostream& out,
                                              const PlayerMaking& /*making*/) {
    return std::make_unique<PlanningPlayer>(std::move(name), out);
}

std::unique_ptr<KavPlayer> makeSearchingPlayer(const StrategyEntry& entry, std::string name, std::ostream& out,
                                               const PlayerMaking& making) {
    // The player keeps the decisions pointer without owning it and calls it after each search, so
    // the sink must outlive the player; null means nobody is told.
    return std::make_unique<StrongPlayer>(std::move(name), out, searchSettingsOf(entry, making), true, true,
                                          making.decisions);
}

std::unique_ptr<KavPlayer> makeComputerPlayer(const StrategyEntry& entry, std::string name, std::ostream& out,
                                              const PlayerMaking& making) {
    // The entry must be one of the table's rows: External's has a null maker.
    return entry.make(entry, std::move(name), out, making);
}
