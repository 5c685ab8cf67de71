#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "players/kav_player.h"
#include "search/strong_search.h"

// The computer players both programs know: one entry a strategy, read by the
// command lines, their help and the players' maker, so that a name means the
// same everywhere.
enum class Strategy {
    Random,    // any legal play
    Greedy,    // the most elaborate lead, the lowest play that beats
    Partner,   // a heuristic that lets its partner's plays stand
    Cautious,  // a heuristic that keeps its bombs and the rocket for the end
    Hoarder,   // traits: keeps its sets, 2s and jokers whole, leads its lowest
    Bomber,    // traits: bombs at once, beats its partner, leads its strongest
    Steady,    // traits with settings the search does not weigh
    Planner,   // plans its hand into the fewest plays, searching nothing
    Search,    // search, its playouts all greedy
    Mixed,     // search, its playouts in a mixture of styles
    Expert,    // search, its playouts by role, ending in an exact search
    Reader,    // the expert's search, the others' styles inferred from their play
    External,  // a program from outside, through the arena's line protocol
};

inline constexpr int strategyCount = static_cast<int>(Strategy::External) + 1;
inline constexpr int builtInStrategyCount = strategyCount - 1;

// Told of each searching decision a player made: how long it took (CPU
// time of the deciding thread), how many deals it played out, and whether
// it was forced (one candidate, or one that wins for certain).
class DecisionSink {
public:
    virtual ~DecisionSink() = default;
    virtual void decided(double milliseconds, int playouts, bool forced) = 0;
};

// How a computer player is made: the deal it plays (its random choices come
// from it), its budget (0 for the entry's default), and whether it must keep
// counts of its own rather than use the table one run shares, to play beside
// other deals on other threads.
struct PlayerMaking {
    std::uint64_t deal = 0;
    int playouts = 0;
    bool ownCounts = false;
    DecisionSink* decisions = nullptr;
    // The most CPU time of a decision, in milliseconds; 0 for none. With a
    // time limit and no count of playouts, the playouts are not counted.
    double thinkMs = 0;
};

struct StrategyEntry;

// Makes a player of a strategy, named `name`, writing its plays to `out`.
using PlayerMaker = std::unique_ptr<KavPlayer> (*)(const StrategyEntry& entry, std::string name, std::ostream& out,
                                                   const PlayerMaking& making);

// The makers of the table's players, one a kind of player.
std::unique_ptr<KavPlayer> makeGreedyPlayer(const StrategyEntry& entry, std::string name, std::ostream& out,
                                            const PlayerMaking& making);
std::unique_ptr<KavPlayer> makePanelPlayer(const StrategyEntry& entry, std::string name, std::ostream& out,
                                           const PlayerMaking& making);
std::unique_ptr<KavPlayer> makePlanningPlayer(const StrategyEntry& entry, std::string name, std::ostream& out,
                                              const PlayerMaking& making);
std::unique_ptr<KavPlayer> makeSearchingPlayer(const StrategyEntry& entry, std::string name, std::ostream& out,
                                               const PlayerMaking& making);

struct StrategyEntry {
    Strategy strategy;
    std::string_view name;
    // A level of play a person picks (`climb --opponent`), or empty; the
    // level's name means this strategy. The levels go from the weakest up
    // in the table's order.
    std::string_view level;
    std::string_view summary;  // one line, for the help and the pages
    PlayerMaker make;
    // Its place in the panel that `climb-arena --panel` plays a strategy
    // against, from 1; 0 when it is not on the panel.
    int panelPlace;
    // The playouts of one decision when nobody says how many; 0 for the
    // strategies that do not search.
    int defaultPlayouts = 0;
    PlayoutModel policy{};  // how a searching strategy's playouts play
    BidModel bids{};        // how a searching strategy bids
};

// The searching strategies' bids, each calibrated on 2,000 to 12,000 deals
// (300001 on) that it played with each player in turn as the landlord. The
// reader makes the expert's estimate, and its calibration is the expert's.
inline constexpr BidModel searchBids{
    BidModel::defaultPlayouts, {-0.758, {0.267, 0.886, 0.539, 0.408, 0.199, 0.129, 0.792, 0.191, 0.029, -0.142}}, 0.48};
inline constexpr BidModel mixedBids{
    BidModel::defaultPlayouts, {-1.456, {0.258, 0.976, 0.738, 0.361, 0.184, 0.101, 0.944, 0.275, 0.083, -0.128}}, 0.52};
inline constexpr BidModel expertBids{
    BidModel::defaultPlayouts, {-1.185, {0.247, 1.281, 0.398, 0.468, 0.166, 0.145, 0.738, 0.079, 0.017, -0.124}}, 0.52};

// Every built-in strategy, one row each in the order of the enum (checked
// below): adding a strategy is its enumerator, its row and, for a new kind
// of player, its maker.
inline constexpr std::array<StrategyEntry, builtInStrategyCount> strategyTable{{
    {Strategy::Random, "random", "beginner", "any play the rules accept, each as likely", makePanelPlayer, 4},
    {Strategy::Greedy, "greedy", "easy", "its most elaborate lead, the lowest play that beats", makeGreedyPlayer, 1},
    {Strategy::Partner, "partner", "", "greedy, but lets its partner's plays stand", makePanelPlayer, 2},
    {Strategy::Cautious, "cautious", "", "greedy, but keeps its bombs and the rocket for the end", makePanelPlayer, 3},
    {Strategy::Hoarder, "hoarder", "", "leads its lowest, keeps its sets, 2s and jokers back", makePanelPlayer, 5},
    {Strategy::Bomber, "bomber", "", "leads its strongest, bombs at once, beats its partner", makePanelPlayer, 6},
    {Strategy::Steady, "steady", "", "leads its lowest, keeps its sets, bombs late", makePanelPlayer, 7},
    {Strategy::Planner, "planner", "medium", "plans its hand into the fewest plays, bombs kept whole",
     makePlanningPlayer, 8},
    {Strategy::Search,
     "search",
     "hard",
     "searches, the deals it imagines played out greedily",
     makeSearchingPlayer,
     9,
     StrongSettings::defaultPlayouts,
     {},
     searchBids},
    {Strategy::Mixed, "mixed", "", "searches, its playouts mixing three styles of play", makeSearchingPlayer, 0,
     StrongSettings::mixedDefaultPlayouts, PlayoutModel{PlayoutStyles::Mixed}, mixedBids},
    {Strategy::Expert, "expert", "expert", "the strongest: a tree of answers, a plan, an exact end",
     makeSearchingPlayer, 0, StrongSettings::expertDefaultPlayouts, expertModel, expertBids},
    {Strategy::Reader, "reader", "master", "the expert, reading the others' styles from their play",
     makeSearchingPlayer, 0, StrongSettings::expertDefaultPlayouts, readerModel, expertBids},
}};

// Older spellings kept for scripts: `strong` was climb's searching opponent,
// the expert.
inline constexpr std::string_view oldStrongName = "strong";

// The longest name or level: the help's table gives each a column of ten.
inline constexpr std::size_t longestStrategyWord = 9;

// Whether every row stands in its enumerator's place (a missing row leaves a
// default one, Random's, out of place). A row's maker cannot be checked
// here: a function's address is no constant to compare under every build's
// options; the deal signature makes a player of every row.
constexpr bool rowsInEnumOrder() {
    for (std::size_t row = 0; row < strategyTable.size(); ++row) {
        if (static_cast<std::size_t>(strategyTable[row].strategy) != row) {
            return false;
        }
    }
    return true;
}

// Whether a word fits the help's column: lower-case letters, at most longestStrategyWord.
constexpr bool isStrategyWord(std::string_view word) {
    if (word.empty() || word.size() > longestStrategyWord) {
        return false;
    }
    for (const char c : word) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    return true;
}

// Whether each name and level means one strategy: each a word, none that
// another row or the older spelling also answers to.
constexpr bool wordsMeanOneStrategy() {
    for (std::size_t a = 0; a < strategyTable.size(); ++a) {
        const StrategyEntry& one = strategyTable[a];
        if (!isStrategyWord(one.name) || (!one.level.empty() && !isStrategyWord(one.level)) ||
            one.name == oldStrongName || one.level == oldStrongName) {
            return false;
        }
        for (std::size_t b = a + 1; b < strategyTable.size(); ++b) {
            const StrategyEntry& other = strategyTable[b];
            if (one.name == other.name || one.name == other.level || other.name == one.level ||
                (!one.level.empty() && one.level == other.level)) {
                return false;
            }
        }
    }
    return true;
}

// The number of strategies on the arena's panel.
constexpr std::size_t panelSize() {
    std::size_t size = 0;
    for (const StrategyEntry& entry : strategyTable) {
        size += entry.panelPlace > 0 ? 1 : 0;
    }
    return size;
}

// Whether the panel's places are 1 to its size, each once.
constexpr bool panelPlacesEachOnce() {
    for (std::size_t place = 1; place <= panelSize(); ++place) {
        std::size_t holders = 0;
        for (const StrategyEntry& entry : strategyTable) {
            holders += static_cast<std::size_t>(entry.panelPlace) == place ? 1 : 0;
        }
        if (holders != 1) {
            return false;
        }
    }
    return true;
}

static_assert(rowsInEnumOrder(), "each enumerator but External has its row, in the enum's order");
static_assert(wordsMeanOneStrategy(), "a strategy's name or level is no short lower-case word, or another's");
static_assert(panelPlacesEachOnce(), "the panel's places go from 1 up, each taken once");

// The strategies a `climb-arena --panel` run plays the tested one against,
// in their places.
inline constexpr std::array<Strategy, panelSize()> panelStrategies = [] {
    std::array<Strategy, panelSize()> panel{};
    for (const StrategyEntry& entry : strategyTable) {
        if (entry.panelPlace > 0) {
            panel[static_cast<std::size_t>(entry.panelPlace - 1)] = entry.strategy;
        }
    }
    return panel;
}();

// The entry of a strategy; a program from outside has one of its own, with
// no maker, no level and no search.
const StrategyEntry& entryOf(Strategy strategy);

// The built-in strategy of that name, level or older spelling, or nothing.
const StrategyEntry* findStrategy(std::string_view name);

// Whether the strategy searches, thinking as hard as it is told.
inline bool searches(Strategy strategy) { return entryOf(strategy).defaultPlayouts > 0; }

// A strategy as the arena's options name it: a built-in one, or
// "exec:COMMAND" for a program from outside; a built-in one with
// "+count" after its name plays as the strategy does but bids by the
// easy players' count rule.
struct StrategySpec {
    Strategy strategy = Strategy::Greedy;
    std::string command;  // for External
    bool countBids = false;

    std::string name() const {
        return strategy == Strategy::External
                   ? "exec:" + command
                   : std::string(entryOf(strategy).name) + (countBids ? std::string(countBidsSuffix) : std::string());
    }

    static constexpr std::string_view countBidsSuffix = "+count";
};

std::optional<StrategySpec> parseStrategySpec(std::string_view text);

// Words in a list, for messages: "a, b and c" with `last` " and ".
std::string listOf(const std::vector<std::string_view>& words, std::string_view last);

// The strategies' names, for messages: "random, greedy, ... or expert".
std::string strategyNames();

// How hard a search thinks, for reports and records: "4000 playouts", or
// with a time limit "at most 2.5 ms of CPU time" (the playouts before it
// when they were told: "800 playouts and at most 2.5 ms of CPU time").
std::string thinkingText(int playouts, bool playoutsTold, double thinkMs);

// A computer player of a built-in strategy, made by its row's maker.
std::unique_ptr<KavPlayer> makeComputerPlayer(const StrategyEntry& entry, std::string name, std::ostream& out,
                                              const PlayerMaking& making);

// The search settings of a searching strategy's decision.
StrongSettings searchSettingsOf(const StrategyEntry& entry, const PlayerMaking& making);
