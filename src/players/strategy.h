#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "search/strong_search.h"

// How a computer player chooses its plays.
enum class Strategy {
    Greedy,    // the most elaborate lead, the lowest play that beats
    Strong,    // search, its playouts all greedy
    Mixed,     // search, its playouts in a mixture of styles
    Expert,    // search, its playouts by role, ending in an exact search
    Partner,   // the panel: a heuristic that lets its partner's plays stand
    Cautious,  // the panel: keeps its bombs and the rocket for the end
    Random,    // the panel: any legal play
    External,  // a program from outside, through the arena's line protocol
};

inline constexpr int strategyCount = static_cast<int>(Strategy::External) + 1;

// The strategy's name as the command lines spell it.
constexpr std::string_view strategyName(Strategy strategy) {
    constexpr std::array<std::string_view, strategyCount> names{"greedy",  "strong",   "mixed",  "expert",
                                                                "partner", "cautious", "random", "exec"};
    return names[static_cast<std::size_t>(strategy)];
}

// The built-in strategy of that name, or nothing.
constexpr std::optional<Strategy> parseStrategy(std::string_view text) {
    for (int i = 0; i < strategyCount; ++i) {
        if (static_cast<Strategy>(i) != Strategy::External && strategyName(static_cast<Strategy>(i)) == text) {
            return static_cast<Strategy>(i);
        }
    }
    return std::nullopt;
}

// Whether the strategy searches, thinking as hard as it is told.
constexpr bool searches(Strategy strategy) {
    return strategy == Strategy::Strong || strategy == Strategy::Mixed || strategy == Strategy::Expert;
}

// How a searching strategy's playouts judge its candidates.
constexpr PlayoutModel playoutModelOf(Strategy strategy) {
    return strategy == Strategy::Expert  ? expertModel
           : strategy == Strategy::Mixed ? PlayoutModel{PlayoutStyles::Mixed}
                                         : PlayoutModel{};
}

// The playouts of one decision when nobody says how many.
constexpr int defaultPlayoutsOf(Strategy strategy) {
    return strategy == Strategy::Mixed    ? StrongSettings::mixedDefaultPlayouts
           : strategy == Strategy::Expert ? StrongSettings::expertDefaultPlayouts
                                          : StrongSettings::defaultPlayouts;
}

// A strategy as the arena's options name it: a built-in one, or
// "exec:COMMAND" for a program from outside.
struct StrategySpec {
    Strategy strategy = Strategy::Greedy;
    std::string command;  // for External

    std::string name() const {
        return strategy == Strategy::External ? "exec:" + command : std::string(strategyName(strategy));
    }
};

inline std::optional<StrategySpec> parseStrategySpec(std::string_view text) {
    constexpr std::string_view prefix = "exec:";
    if (text.substr(0, prefix.size()) == prefix) {
        if (text.size() == prefix.size()) {
            return std::nullopt;
        }
        return StrategySpec{Strategy::External, std::string(text.substr(prefix.size()))};
    }
    if (const std::optional<Strategy> strategy = parseStrategy(text)) {
        return StrategySpec{*strategy, {}};
    }
    return std::nullopt;
}
