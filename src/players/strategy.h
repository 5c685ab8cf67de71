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

struct StrategyEntry {
    Strategy strategy;
    std::string_view name;
    // A level of play a person picks (`climb --opponent`), from the weakest
    // up, or empty; the level's name means this strategy.
    std::string_view level;
    std::string_view summary;  // one line, for the help and the pages
    // The playouts of one decision when nobody says how many; 0 for the
    // strategies that do not search.
    int defaultPlayouts;
    PlayoutModel policy;  // how a searching strategy's playouts play
    BidModel bids{};      // how a searching strategy bids
};

// The searching strategies' bids, each calibrated on 2,000 to 3,000 deals
// (300001 on) that it played with each player in turn as the landlord. The
// reader makes the expert's estimate, and its calibration is the expert's.
inline constexpr BidModel searchBids{BidModel::defaultPlayouts, {-0.888, 0.392, 0.1334}};
inline constexpr BidModel mixedBids{BidModel::defaultPlayouts, {-1.234, 0.444, 0.1310}};
inline constexpr BidModel expertBids{BidModel::defaultPlayouts, {-1.250, 0.577, 0.1325}};

inline constexpr std::array<StrategyEntry, builtInStrategyCount> strategyTable{{
    {Strategy::Random, "random", "beginner", "any play the rules accept, each as likely", 0, {}},
    {Strategy::Greedy, "greedy", "easy", "its most elaborate lead, the lowest play that beats", 0, {}},
    {Strategy::Partner, "partner", "", "greedy, but lets its partner's plays stand", 0, {}},
    {Strategy::Cautious, "cautious", "", "greedy, but keeps its bombs and the rocket for the end", 0, {}},
    {Strategy::Hoarder, "hoarder", "", "leads its lowest, keeps its sets, 2s and jokers back", 0, {}},
    {Strategy::Bomber, "bomber", "", "leads its strongest, bombs at once, beats its partner", 0, {}},
    {Strategy::Steady, "steady", "", "leads its lowest, keeps its sets, bombs late", 0, {}},
    {Strategy::Planner, "planner", "medium", "plans its hand into the fewest plays, bombs kept whole", 0, {}},
    {Strategy::Search,
     "search",
     "hard",
     "searches, the deals it imagines played out greedily",
     StrongSettings::defaultPlayouts,
     {},
     searchBids},
    {Strategy::Mixed, "mixed", "", "searches, its playouts mixing three styles of play",
     StrongSettings::mixedDefaultPlayouts, PlayoutModel{PlayoutStyles::Mixed}, mixedBids},
    {Strategy::Expert, "expert", "expert", "the strongest: a tree of answers, a plan, an exact end",
     StrongSettings::expertDefaultPlayouts, expertModel, expertBids},
    {Strategy::Reader, "reader", "master", "the expert, reading the others' styles from their play",
     StrongSettings::expertDefaultPlayouts, readerModel, expertBids},
}};

// Older spellings kept for scripts: `strong` was climb's searching opponent,
// the expert.
inline constexpr std::string_view oldStrongName = "strong";

// The entry of a built-in strategy.
const StrategyEntry& entryOf(Strategy strategy);

// The built-in strategy of that name, level or older spelling, or nothing.
const StrategyEntry* findStrategy(std::string_view name);

// Whether the strategy searches, thinking as hard as it is told.
inline bool searches(Strategy strategy) {
    return strategy != Strategy::External && entryOf(strategy).defaultPlayouts > 0;
}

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

// A computer player of a built-in strategy.
std::unique_ptr<KavPlayer> makeComputerPlayer(const StrategyEntry& entry, std::string name, std::ostream& out,
                                              const PlayerMaking& making);

// The search settings of a searching strategy's decision.
StrongSettings searchSettingsOf(const StrategyEntry& entry, const PlayerMaking& making);
