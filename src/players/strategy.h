#pragma once

#include <array>
#include <optional>
#include <string_view>

// How a computer player chooses its plays.
enum class Strategy { Greedy, Strong };

inline constexpr int strategyCount = static_cast<int>(Strategy::Strong) + 1;

// The strategy's name as the command lines spell it.
constexpr std::string_view strategyName(Strategy strategy) {
    constexpr std::array<std::string_view, strategyCount> names{"greedy", "strong"};
    return names[static_cast<std::size_t>(strategy)];
}

// The strategy of that name, or nothing.
constexpr std::optional<Strategy> parseStrategy(std::string_view text) {
    for (int i = 0; i < strategyCount; ++i) {
        if (strategyName(static_cast<Strategy>(i)) == text) {
            return static_cast<Strategy>(i);
        }
    }
    return std::nullopt;
}
