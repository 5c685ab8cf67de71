#pragma once

#include <getopt.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "search/strong_search.h"

// The options of a command line, each declared once: its spellings, its
// lines in the help and the bounds of its value, from which getopt_long's
// tables, the help and the documentation's check all come.

// Whether an option takes a value.
enum class Takes { Nothing, Value, MaybeValue };

struct OptionSpec {
    char letter;  // the short form, or 0 for none
    std::string_view name;
    Takes takes;
    // What follows the long name in the help: "=N", "[=WHEN]", " FILE...".
    std::string_view shown;
    // The help's words, '\n' where a line breaks; "{most}" stands for
    // `most`, "{default}" for `byDefault`.
    std::string_view help;
    // A count's unit in its message ("deals": "invalid number of deals"),
    // and its bounds; unused by the other options.
    std::string_view counts = {};
    int lowest = 1;
    int most = 0;
    int byDefault = 0;
    // Lines that follow the help's, already indented, built when the help
    // is printed; or null.
    std::string (*more)() = nullptr;
};

// The most playouts per decision that --think takes.
inline constexpr int mostThink = StrongSettings::mostPlayouts;

// The options both programs take alike.
inline constexpr OptionSpec thinkOption{
    't',
    "think",
    Takes::Value,
    "=N",
    "the most deals a searching strategy plays out per\ndecision (1 to {most}; default below)",
    "playouts",
    1,
    mostThink};
inline constexpr OptionSpec thinkMsOption{
    0, "think-ms", Takes::Value, "=MS",
    "the most CPU time in milliseconds a searching\ndecision takes (above 0, up to an hour); with no\n--think, "
    "the playouts are not counted"};
inline constexpr OptionSpec helpOption{'h', "help", Takes::Nothing, "", "show this help and exit"};
inline constexpr OptionSpec versionOption{'V', "version", Takes::Nothing, "", "show the version and licence and exit"};

// An option of the command line of `Command`: its declaration, and how its
// value goes into the command (null for --help and --version, which the scan
// answers itself).
template <typename Command>
struct OptionRow {
    OptionSpec spec;
    // Takes the value (null when none was given) into the command: empty,
    // or what was wrong, for the usage error.
    std::string (*read)(Command& command, const OptionSpec& spec, const char* value);
    // Another line of the help for an option of another row, under another
    // form, and no option of its own.
    bool helpLineOnly = false;
};

// Whether each option of the rows has a name and a letter of its own, and
// each row of help alone names an option of the rows.
template <typename Command, std::size_t N>
constexpr bool optionsAreDistinct(const OptionRow<Command> (&rows)[N]) {
    const auto isOption = [](const OptionRow<Command>& row) { return !row.helpLineOnly; };
    for (std::size_t a = 0; a < N; ++a) {
        bool named = isOption(rows[a]);
        for (std::size_t b = 0; b < N; ++b) {
            named = named || (isOption(rows[b]) && rows[b].spec.name == rows[a].spec.name);
        }
        if (!named) {
            return false;
        }
        for (std::size_t b = a + 1; b < N; ++b) {
            if (isOption(rows[a]) && isOption(rows[b]) &&
                (rows[a].spec.name == rows[b].spec.name ||
                 (rows[a].spec.letter != 0 && rows[a].spec.letter == rows[b].spec.letter))) {
                return false;
            }
        }
    }
    return true;
}

// The reading of a flag that sets the command's member `flag`.
template <typename Command, bool Command::*flag>
std::string turnOn(Command& command, const OptionSpec& /*spec*/, const char* /*value*/) {
    command.*flag = true;
    return {};
}

// Reads a count within the option's bounds into `into`: empty, or
// "invalid number of deals 'x' (1 to 100000)".
std::string readCount(const OptionSpec& spec, const char* value, int& into);

// Reads a value that may not be empty, such as a file's name: empty, or `problem`.
std::string readNonEmpty(const char* value, std::string& into, const char* problem);

// Reads --think-ms's milliseconds into `into`: empty, or "invalid time 'x' (...)".
std::string readThinkMs(const char* value, double& into);

// The help's lines of one option, its text starting at `column`; a long
// name that leaves less than two blanks before it has a line of its own.
std::string optionHelp(const OptionSpec& spec, std::size_t column);

// What getopt_long returns for an option without a letter: this and its
// place among the options, beyond every character.
inline constexpr int firstUnlettered = 256;

// getopt_long's tables for the options: its long options (ended by a row
// of zeros), each returning its letter or firstUnlettered and its place in
// `specs`, and its string of short options.
struct GetoptTables {
    std::vector<option> longOptions;
    std::string shortOptions;
};
GetoptTables getoptTables(const std::vector<const OptionSpec*>& specs);

// The declarations of the rows that are options, not other lines of help.
template <typename Command, std::size_t N>
std::vector<const OptionSpec*> optionSpecs(const OptionRow<Command> (&rows)[N]) {
    std::vector<const OptionSpec*> specs;
    for (const OptionRow<Command>& row : rows) {
        if (!row.helpLineOnly) {
            specs.push_back(&row.spec);
        }
    }
    return specs;
}

// The help's lines of every row.
template <typename Command, std::size_t N>
std::string optionsHelp(const OptionRow<Command> (&rows)[N], std::size_t column) {
    std::string text;
    for (const OptionRow<Command>& row : rows) {
        text += optionHelp(row.spec, column);
    }
    return text;
}

// How a scan of the options ended: the status to exit with at once, or
// nothing, with the operands from `operand` on.
struct OptionScan {
    std::optional<int> exitStatus;
    int operand = 0;
};

// Exit statuses of the program.
inline constexpr int exitPlayed = 0;
inline constexpr int exitUnfinished = 1;
inline constexpr int exitUsage = 2;
// Ctrl-C during a match: 128 and the signal's number, as the shell reports it.
inline constexpr int exitInterrupted = 130;

// What --version prints, in the GNU form: the program and its version, the
// copyright and the licence.
std::string versionText(std::string_view program);

// A deal number: decimal digits only, 0 to 4294967295.
std::optional<std::uint32_t> parseDealNumber(std::string_view text);

// A count written as a deal number is, from lowest to highest.
std::optional<int> parseCount(std::string_view text, int lowest, int highest);

// The most milliseconds --think-ms takes: an hour.
inline constexpr double mostThinkMs = 3600000;
// A time in milliseconds for --think-ms: decimal digits with at most one
// point and three digits after it, above 0 and at most mostThinkMs.
std::optional<double> parseMilliseconds(std::string_view text);

// Reads the options of argv[1..argc) into `command` in the order given,
// `given` getting each one's long name. --help writes `usage()` to `out`,
// --version the version; a value the option refuses writes
// "PROGRAM: problem" and a pointer to --help to `err` (getopt_long writes
// its own messages for malformed options, to standard error, naming
// argv[0], which should be the program's name).
template <typename Command, std::size_t N>
OptionScan scanOptions(const OptionRow<Command> (&rows)[N], std::string_view program, std::string (*usage)(), int argc,
                       char* const* argv, Command& command, std::vector<std::string>& given, std::ostream& out,
                       std::ostream& err) {
    const std::vector<const OptionSpec*> specs = optionSpecs(rows);
    const GetoptTables tables = getoptTables(specs);
    const auto tryHelp = [&]() {
        err << "Try '" << program << " --help' for more information.\n";
        return OptionScan{exitUsage, optind};
    };
    optind = 0;  // a full restart of the scan, so that a program may scan again
    opterr = 1;
    int found = 0;
    while ((found = getopt_long(argc, argv, tables.shortOptions.c_str(), tables.longOptions.data(), nullptr)) != -1) {
        const OptionSpec* spec = nullptr;
        for (std::size_t k = 0; k < specs.size() && spec == nullptr; ++k) {
            const int val = specs[k]->letter != 0 ? specs[k]->letter : firstUnlettered + static_cast<int>(k);
            spec = val == found ? specs[k] : nullptr;
        }
        if (spec == nullptr) {  // getopt_long has written what was wrong
            return tryHelp();
        }
        if (spec->letter == 'h' || spec->letter == 'V') {
            out << (spec->letter == 'h' ? usage() : versionText(program));
            return {exitPlayed, optind};
        }
        given.emplace_back(spec->name);
        for (const OptionRow<Command>& row : rows) {
            if (&row.spec == spec && row.read != nullptr) {
                const std::string problem = row.read(command, *spec, optarg);
                if (!problem.empty()) {
                    err << program << ": " << problem << "\n";
                    return tryHelp();
                }
            }
        }
    }
    return {std::nullopt, optind};
}
