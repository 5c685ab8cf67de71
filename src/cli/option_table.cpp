/*
 * Checks the values typed after a program's options and builds, from the options' declarations,
 * both the text of --help and the tables getopt_long scans with. The parse functions turn text
 * into a number, or nothing when they refuse it; readCount and readThinkMs wrap them for the rows
 * of an option table, giving an empty string on success and the user's message otherwise.
 * scanOptions matches getopt_long's results against the values getoptTables hands out, so the two
 * must number the options alike.
 */
#include "cli/option_table.h"

#include <algorithm>
#include <charconv>

#ifndef CLIMB_VERSION
#error "CLIMB_VERSION must be defined by the build"
#endif

namespace {

// `text` with each `key` replaced by the number.
std::string replaced(std::string text, std::string_view key, int number) {
    // The search goes on after the inserted digits, so they are not scanned again. The key must
    // not be empty: an empty one is found at every position and the loop would not end.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        const std::string digits = std::to_string(number);
        text.replace(at, key.size(), digits);
        at += digits.size();
    }
    return text;
}

}  // namespace

std::optional<std::uint32_t> parseDealNumber(std::string_view text) {
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no sign, no blanks and no base prefix, and reports overflow.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars succeeds on "12x" with 12 and stops at the x; the test against `end` is what
    // refuses it.
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> parseCount(std::string_view text, int lowest, int highest) {
    const std::optional<std::uint32_t> number = parseDealNumber(text);
    // Compared as unsigned, since 4294967295 would turn to -1 as an int; the bounds must therefore
    // not be negative. Past this test the number is at most `highest` and fits an int.
    if (!number || *number < static_cast<std::uint32_t>(lowest) || *number > static_cast<std::uint32_t>(highest)) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

std::string versionText(std::string_view program) {
    std::string text(program);
    text += " " CLIMB_VERSION
            "\n"
            "Copyright (C) 2026 The Climb developers.\n"
            "License MIT: <https://opensource.org/license/mit>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n";
    return text;
}

std::optional<double> parseMilliseconds(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    constexpr std::size_t mostWholeDigits = 7;
    constexpr std::size_t mostFractionDigits = 3;
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // "5." and ".5" are refused, and "1.2.3" too, as its fraction "2.3" holds a point. Seven whole
    // digits are enough for 3600000; leading zeros count towards them.
    if (whole.empty() || whole.size() > mostWholeDigits || !digits(whole) || !digits(fraction) ||
        fraction.size() > mostFractionDigits || (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    double value = 0;
    for (const char c : whole) {
        value = value * 10 + (c - '0');
    }
    double scale = 1;
    // "2.25" adds 0.2, then 0.05.
    for (const char c : fraction) {
        scale /= 10;
        value += scale * (c - '0');
    }
    if (value <= 0 || value > mostThinkMs) {
        return std::nullopt;
    }
    return value;
}

std::string readCount(const OptionSpec& spec, const char* value, int& into) {
    const std::optional<int> count = parseCount(value, spec.lowest, spec.most);
    if (!count) {
        return "invalid number of " + std::string(spec.counts) + " '" + value + "' (" + std::to_string(spec.lowest) +
               " to " + std::to_string(spec.most) + ")";
    }
    into = *count;
    return {};
}

std::string readNonEmpty(const char* value, std::string& into, const char* problem) {
    // Stored before the test, so a refused value leaves `into` empty.
    into = value;
    return into.empty() ? problem : std::string();
}

std::string readThinkMs(const char* value, double& into) {
    const std::optional<double> ms = parseMilliseconds(value);
    if (!ms) {
        return std::string("invalid time '") + value + "' (milliseconds above 0, at most " +
               std::to_string(static_cast<long long>(mostThinkMs)) + ")";
    }
    into = *ms;
    return {};
}

std::string optionHelp(const OptionSpec& spec, std::size_t column) {
    std::string text = spec.letter != 0 ? std::string("  -") + spec.letter + ", --" : std::string("      --");
    text += std::string(spec.name) + std::string(spec.shown);
    constexpr std::size_t gap = 2;
    // With column 24, "  -s, --seed=N" has 14 characters and gets 10 blanks, while "
    // --host=[ADDR:]PORT" fills all 24 and sends the words to the next line.
    text += text.size() + gap > column ? "\n" + std::string(column, ' ') : std::string(column - text.size(), ' ');
    const std::string words =
        replaced(replaced(std::string(spec.help), "{most}", spec.most), "{default}", spec.byDefault);
    for (const char c : words) {
        text += c == '\n' ? "\n" + std::string(column, ' ') : std::string(1, c);
    }
    text += "\n";
    if (spec.more != nullptr) {
        text += spec.more() + "\n";
    }
    return text;
}

GetoptTables getoptTables(const std::vector<const OptionSpec*>& specs) {
    GetoptTables tables;
    for (std::size_t k = 0; k < specs.size(); ++k) {
        const OptionSpec& spec = *specs[k];
        const int takes = spec.takes == Takes::Nothing ? no_argument
                          : spec.takes == Takes::Value ? required_argument
                                                       : optional_argument;
        // The names are literals, ended by their NUL.
        tables.longOptions.push_back(
            {spec.name.data(), takes, nullptr, spec.letter != 0 ? spec.letter : firstUnlettered + static_cast<int>(k)});
        if (spec.letter != 0) {
            tables.shortOptions += spec.letter;
            tables.shortOptions += spec.takes == Takes::Value ? ":" : spec.takes == Takes::MaybeValue ? "::" : "";
        }
    }
    tables.longOptions.push_back({nullptr, 0, nullptr, 0});
    return tables;
}
