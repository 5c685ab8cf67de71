#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "net/table_protocol.h"

#ifndef CLIMB_VERSION
#error "CLIMB_VERSION must be defined by the build"
#endif

namespace {

// The levels, weakest first: "beginner, easy, hard or expert".
std::string levelNames() {
    std::vector<std::string_view> levels;
    for (const StrategyEntry& entry : strategyTable) {
        if (!entry.level.empty()) {
            levels.push_back(entry.level);
        }
    }
    return listOf(levels, " or ");
}

std::string usageText() {
    return "Usage: climb [OPTION]...\n"
           "Play one deal of a three-player climbing card game against Alice and Bob.\n"
           "Type your name (its first 1024 bytes are kept), then one line of card faces\n"
           "per play; an empty line passes.\n"
           "\n"
           "  -s, --seed=N          play deal number N (0 to 4294967295; default 3267)\n"
           "  -r, --random          play a random deal (each deal of a match at random);\n"
           "                        its number goes to standard error\n"
           "      --hints           suggest a play before each of your turns, with the\n"
           "                        notes on the table (on standard error)\n"
           "      --notes[=WHEN]    notes on the table on standard error: the cards\n"
           "                        each player holds, what to beat, new rounds, why a\n"
           "                        play was refused, the end; WHEN is auto (the\n"
           "                        default: when playing at a terminal), always or\n"
           "                        never\n"
           "  -n, --deals=N         play N deals in a row (1 to " +
           std::to_string(mostDeals) +
           "), numbered from\n"
           "                        the --seed up, with the score on standard error\n"
           "      --review          after each deal, look again at each of your\n"
           "                        decisions beside the expert's play (standard error)\n"
           "      --opponent=LEVEL  how Alice and Bob play: a level or a strategy of\n"
           "                        the table below (default easy)\n"
           "      --think=N         the most deals a searching strategy plays out per\n"
           "                        decision (1 to " +
           std::to_string(mostThink) +
           "; default below)\n"
           "      --think-ms=MS     the most CPU time in milliseconds a searching\n"
           "                        decision takes (above 0, up to an hour); with no\n"
           "                        --think, the playouts are not counted\n"
           "  -b, --bidding         bid for the landlord's seat; bombs, the rocket and a\n"
           "                        clean sweep double a deal's stake\n"
           "      --doubling        bid, then each farmer may double the stake and the\n"
           "                        landlord redouble it\n"
           "  -S, --screen          play on the whole terminal: the table, your hand as\n"
           "                        cards, keys to mark and play them (? shows them)\n"
           "      --name=NAME       play as NAME instead of being asked for a name\n"
           "      --stats FILE...   your deals, wins and points in the records FILE...,\n"
           "                        by role, opponents and bidding, your longest run\n"
           "                        of wins and the reviews' ratings\n"
           "      --json            with --stats: the same as one JSON object\n"
           "      --record=FILE     append the record of every deal to FILE (created\n"
           "                        when missing), line by line as it is played\n"
           "      --replay=FILE     play the deals of a record again, as they were\n"
           "                        played (at a terminal, a play at each key)\n"
           "      --deal=N          with --replay: only the deal numbered N\n"
           "      --review=SEAT     with --replay: review that seat's decisions (0 the\n"
           "                        landlord, 1, 2, or a name) instead of yours\n"
           "      --host=[ADDR:]PORT\n"
           "                        open a table over the network for friends to join\n"
           "                        (the computer plays the seats nobody takes); the\n"
           "                        match options above are the table's\n"
           "      --join=HOST[:PORT]\n"
           "                        take a seat at a friend's table (port " +
           std::to_string(defaultTablePort) +
           "\n"
           "                        unless given)\n"
           "      --watch=HOST[:PORT]\n"
           "                        watch a table: the plays, never a hand\n"
           "      --code=WORDS      the table's join code (the host prints it; without\n"
           "                        it a guest is asked)\n"
           "      --patience=SECONDS\n"
           "                        at a table, the time for each turn before the\n"
           "                        computer plays the seat (1 to " +
           std::to_string(mostPatience) + "; default " + std::to_string(defaultPatience) +
           ")\n"
           "  -h, --help            show this help and exit\n"
           "  -V, --version         show the version and licence and exit\n"
           "\n" +
           strategyHelp() +
           "\n"
           "Exit status: 0 the deal was played to its end; 1 it could not be finished\n"
           "(input ended, you left it, or output failed), or a review could not be\n"
           "written; 2 usage error, or --screen without a terminal; 130 Control-C ended\n"
           "a match or the screen.\n"
           "\n"
           "At a terminal, the settings file $XDG_CONFIG_HOME/climb/climb.conf (by default\n"
           "~/.config/climb/climb.conf) gives options, one 'option = value' a line; the\n"
           "command line wins over it.\n"
           "\n"
           "Example: climb --seed 42    replays deal 42, as often as you like.\n";
}

// getopt_long names the program after argv[0] in its messages; they should
// say "climb" however the program was started.
char programName[] = "climb";

// Options without a short form get values outside the characters.
constexpr int hintsOption = 256;
constexpr int opponentOption = 257;
constexpr int thinkOption = 258;
constexpr int notesOption = 259;
constexpr int reviewOption = 260;
constexpr int recordOption = 261;
constexpr int replayOption = 262;
constexpr int dealOption = 263;
constexpr int nameOption = 264;
constexpr int thinkMsOption = 265;
constexpr int doublingOption = 266;
constexpr int hostOption = 267;
constexpr int joinOption = 268;
constexpr int watchOption = 269;
constexpr int codeOption = 270;
constexpr int patienceOption = 271;
constexpr int statsOption = 272;
constexpr int jsonOption = 273;

const option longOptions[] = {
    {"seed", required_argument, nullptr, 's'},
    {"random", no_argument, nullptr, 'r'},
    {"hints", no_argument, nullptr, hintsOption},
    {"opponent", required_argument, nullptr, opponentOption},
    {"think", required_argument, nullptr, thinkOption},
    {"think-ms", required_argument, nullptr, thinkMsOption},
    {"notes", optional_argument, nullptr, notesOption},
    {"deals", required_argument, nullptr, 'n'},
    {"review", optional_argument, nullptr, reviewOption},
    {"record", required_argument, nullptr, recordOption},
    {"replay", required_argument, nullptr, replayOption},
    {"deal", required_argument, nullptr, dealOption},
    {"screen", no_argument, nullptr, 'S'},
    {"bidding", no_argument, nullptr, 'b'},
    {"doubling", no_argument, nullptr, doublingOption},
    {"stats", no_argument, nullptr, statsOption},
    {"json", no_argument, nullptr, jsonOption},
    {"name", required_argument, nullptr, nameOption},
    {"host", required_argument, nullptr, hostOption},
    {"join", required_argument, nullptr, joinOption},
    {"watch", required_argument, nullptr, watchOption},
    {"code", required_argument, nullptr, codeOption},
    {"patience", required_argument, nullptr, patienceOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// What a table over the network cannot be asked together with, or null.
const char* tableClash(const Options& options, bool seedGiven, bool patienceGiven) {
    const int tables = static_cast<int>(!options.host.empty()) + static_cast<int>(!options.join.empty()) +
                       static_cast<int>(!options.watch.empty());
    if (tables == 0) {
        return !options.code.empty() || patienceGiven ? "--code and --patience go with --host, --join or --watch"
                                                      : nullptr;
    }
    if (tables > 1) {
        return "--host, --join and --watch cannot be used together";
    }
    if (!options.replay.empty() || options.hints || options.review) {
        return "a table over the network takes no --replay, --hints or --review";
    }
    const bool guest = options.host.empty();
    if (guest && (seedGiven || options.randomDeal || options.deals > 1 || options.bidding || !options.record.empty() ||
                  options.opponents != Strategy::Greedy || options.think > 0 || patienceGiven)) {
        return "the host's options set the match: --join and --watch take only --code and --screen";
    }
    if (!options.watch.empty() && options.screen) {
        return "--watch shows the table as lines";
    }
    return nullptr;
}

// What a replay cannot be asked together with, or null.
const char* replayClash(const Options& options, bool seedGiven, bool notesGiven) {
    if (options.replay.empty()) {
        if (options.replayDeal) {
            return "--deal picks a deal of a record: it goes with --replay (a live deal is --seed)";
        }
        if (!options.reviewSeat.empty()) {
            return "--review=SEAT goes with --replay; a live game reviews your decisions";
        }
        return nullptr;
    }
    if (seedGiven || options.randomDeal || options.deals > 1 || options.hints || notesGiven || options.screen ||
        options.bidding || !options.record.empty() || options.opponents != Strategy::Greedy || options.name) {
        return "--replay takes only --deal, --review and --think: the record says the rest";
    }
    return nullptr;
}

int usageError(std::ostream& err) {
    err << "Try 'climb --help' for more information.\n";
    return exitUsage;
}

}  // namespace

std::optional<int> optionArgument(std::string_view name) {
    for (const option& known : longOptions) {
        if (known.name != nullptr && name == known.name) {
            return known.has_arg;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> parseDealNumber(std::string_view text) {
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no sign, no blanks and no base prefix, and reports overflow.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> parseCount(std::string_view text, int lowest, int highest) {
    const std::optional<std::uint32_t> number = parseDealNumber(text);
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

std::string indentedLines(const std::string& words, std::size_t indent, std::size_t width) {
    std::string text;
    std::string line(indent, ' ');
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find(' ', start);
        end = end == std::string::npos ? words.size() : end;
        const std::string word = words.substr(start, end - start);
        if (line.size() > indent && line.size() + 1 + word.size() > width) {
            text += line + "\n";
            line.assign(indent, ' ');
        }
        line += (line.size() > indent ? " " : "") + word;
        start = end + 1;
    }
    return text + line;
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
    if (whole.empty() || whole.size() > mostWholeDigits || !digits(whole) || !digits(fraction) ||
        fraction.size() > mostFractionDigits || (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    double value = 0;
    for (const char c : whole) {
        value = value * 10 + (c - '0');
    }
    double scale = 1;
    for (const char c : fraction) {
        scale /= 10;
        value += scale * (c - '0');
    }
    if (value <= 0 || value > mostThinkMs) {
        return std::nullopt;
    }
    return value;
}

std::string strategyHelp() {
    std::string text = "Levels and strategies (both programs take either name):\n";
    std::string defaults;
    for (const StrategyEntry& entry : strategyTable) {
        std::string line = "  " + std::string(entry.level);
        line.resize(12, ' ');
        line += entry.name;
        line.resize(22, ' ');
        text += line + std::string(entry.summary) + "\n";
        if (entry.defaultPlayouts > 0) {
            defaults += std::string(defaults.empty() ? "" : ", ") + std::to_string(entry.defaultPlayouts) +
                        (defaults.empty() ? " playouts for " : " for ") + std::string(entry.name);
        }
    }
    return text + "'" + std::string(oldStrongName) + "', an older name, is expert.\n" +
           indentedLines("--think's default: " + defaults + ".", 0, helpWidth) + "\n";
}

std::string recordComment(const Options& options) {
    const StrategyEntry& entry = entryOf(options.opponents);
    std::string text = "climb " CLIMB_VERSION ": Alice and Bob play ";
    text +=
        entry.level.empty() ? std::string(entry.name) : std::string(entry.level) + " (" + std::string(entry.name) + ")";
    if (searches(options.opponents)) {
        text += ", " +
                thinkingText(options.think > 0 ? options.think : entry.defaultPlayouts, options.think > 0,
                             options.thinkMs) +
                " a decision";
    }
    return text;
}

bool takeBacksAllowed(const Options& options) { return options.screen && options.deals == 1; }

StrongSettings adviserSettings(const Options& options, std::uint64_t deal) {
    PlayerMaking making{deal, options.think};
    making.thinkMs = options.thinkMs;
    return searchSettingsOf(entryOf(Strategy::Expert), making);
}

std::optional<int> answerInformationOption(int option, std::string_view program, std::string (*usage)(),
                                           std::ostream& out) {
    if (option == 'h') {
        out << usage();
    } else if (option == 'V') {
        out << versionText(program);
    } else {
        return std::nullopt;
    }
    return exitPlayed;
}

ParsedCommandLine parseCommandLine(int argc, char* const* argv, std::ostream& out, std::ostream& err) {
    if (argc <= 1) {
        return {};  // the plain run: the parser need not even start
    }
    std::vector<char*> args(argv, argv + argc);
    if (args.empty()) {
        args.push_back(programName);
    }
    args[0] = programName;
    args.push_back(nullptr);

    ParsedCommandLine parsed;
    bool seedGiven = false;
    bool notesGiven = false;
    bool patienceGiven = false;
    // Reads the value of a count option; false after a usage error.
    const auto takeCount = [&parsed, &err](const char* what, int highest, int& into) {
        const std::optional<int> value = parseCount(optarg, 1, highest);
        if (!value) {
            err << "climb: invalid number of " << what << " '" << optarg << "' (1 to " << highest << ")\n";
            parsed.exitStatus = usageError(err);
            return false;
        }
        into = *value;
        return true;
    };
    optind = 0;  // a full restart of the scan, so the parser can be called again
    opterr = 1;
    int option = 0;
    while ((option = getopt_long(static_cast<int>(args.size()) - 1, args.data(), "s:rn:SbhV", longOptions, nullptr)) !=
           -1) {
        if (const std::optional<int> answered = answerInformationOption(option, "climb", usageText, out)) {
            parsed.exitStatus = answered;
            return parsed;
        }
        for (const struct option& known : longOptions) {
            if (known.name != nullptr && known.val == option) {
                parsed.given.emplace_back(known.name);
            }
        }
        switch (option) {
            case 's': {
                const std::optional<std::uint32_t> seed = parseDealNumber(optarg);
                if (!seed) {
                    err << "climb: invalid deal number '" << optarg << "'\n";
                    parsed.exitStatus = usageError(err);
                    return parsed;
                }
                parsed.options.seed = *seed;
                seedGiven = true;
                break;
            }
            case 'r':
                parsed.options.randomDeal = true;
                break;
            case hintsOption:
                parsed.options.hints = true;
                break;
            case opponentOption: {
                const StrategyEntry* entry = findStrategy(optarg);
                if (entry == nullptr) {
                    err << "climb: invalid opponent '" << optarg << "' (" << levelNames() << "; or " << strategyNames()
                        << ")\n";
                    parsed.exitStatus = usageError(err);
                    return parsed;
                }
                parsed.options.opponents = entry->strategy;
                break;
            }
            case notesOption: {
                const std::string_view when = optarg == nullptr ? "always" : optarg;
                if (when == "auto" || when == "always" || when == "never") {
                    parsed.options.notes = when == "auto"     ? NotesWhen::Auto
                                           : when == "always" ? NotesWhen::Always
                                                              : NotesWhen::Never;
                    notesGiven = true;
                    break;
                }
                err << "climb: invalid argument '" << when << "' for --notes (auto, always or never)\n";
                parsed.exitStatus = usageError(err);
                return parsed;
            }
            case 'n':
                if (!takeCount("deals", mostDeals, parsed.options.deals)) {
                    return parsed;
                }
                break;
            case reviewOption:
                parsed.options.review = true;
                if (optarg != nullptr) {
                    parsed.options.reviewSeat = optarg;
                    if (parsed.options.reviewSeat.empty()) {
                        err << "climb: --review= names no seat\n";
                        parsed.exitStatus = usageError(err);
                        return parsed;
                    }
                }
                break;
            case recordOption:
            case replayOption:
                (option == recordOption ? parsed.options.record : parsed.options.replay) = optarg;
                if (*optarg == '\0') {
                    err << "climb: --" << (option == recordOption ? "record" : "replay") << " names no file\n";
                    parsed.exitStatus = usageError(err);
                    return parsed;
                }
                break;
            case dealOption:
                parsed.options.replayDeal = parseDealNumber(optarg);
                if (!parsed.options.replayDeal) {
                    err << "climb: invalid deal number '" << optarg << "'\n";
                    parsed.exitStatus = usageError(err);
                    return parsed;
                }
                break;
            case 'b':
                parsed.options.bidding = true;
                break;
            case doublingOption:
                parsed.options.bidding = true;
                parsed.options.doubling = true;
                break;
            case statsOption:
                parsed.options.stats = true;
                break;
            case jsonOption:
                parsed.options.json = true;
                break;
            case nameOption:
                parsed.options.name = optarg;
                break;
            case 'S':
                parsed.options.screen = true;
                break;
            case hostOption:
            case joinOption:
            case watchOption:
            case codeOption:
                (option == hostOption    ? parsed.options.host
                 : option == joinOption  ? parsed.options.join
                 : option == watchOption ? parsed.options.watch
                                         : parsed.options.code) = optarg;
                if (*optarg == '\0') {
                    err << "climb: an option of the table was given an empty value\n";
                    parsed.exitStatus = usageError(err);
                    return parsed;
                }
                break;
            case patienceOption:
                if (!takeCount("seconds", mostPatience, parsed.options.patience)) {
                    return parsed;
                }
                patienceGiven = true;
                break;
            case thinkOption:
                if (!takeCount("playouts", mostThink, parsed.options.think)) {
                    return parsed;
                }
                break;
            case thinkMsOption: {
                const std::optional<double> ms = parseMilliseconds(optarg);
                if (!ms) {
                    err << "climb: invalid time '" << optarg << "' (milliseconds above 0, at most "
                        << static_cast<long long>(mostThinkMs) << ")\n";
                    parsed.exitStatus = usageError(err);
                    return parsed;
                }
                parsed.options.thinkMs = *ms;
                break;
            }
            default:  // getopt_long has written what was wrong
                parsed.exitStatus = usageError(err);
                return parsed;
        }
    }
    if (parsed.options.stats || parsed.options.json) {
        const char* clash = !parsed.options.stats                         ? "--json goes with --stats"
                            : optind >= static_cast<int>(args.size()) - 1 ? "--stats names no record file"
                            : std::any_of(parsed.given.begin(), parsed.given.end(),
                                          [](const std::string& given) { return given != "stats" && given != "json"; })
                                ? "--stats takes only --json and the record files"
                                : nullptr;
        if (clash != nullptr) {
            err << "climb: " << clash << "\n";
            parsed.exitStatus = usageError(err);
            return parsed;
        }
        parsed.options.statsFiles.assign(args.begin() + optind, args.end() - 1);
        return parsed;
    }
    if (optind < static_cast<int>(args.size()) - 1) {
        err << "climb: extra operand '" << args[optind] << "'\n";
        parsed.exitStatus = usageError(err);
        return parsed;
    }
    if (seedGiven && parsed.options.randomDeal) {
        err << "climb: --random and --seed cannot be used together\n";
        parsed.exitStatus = usageError(err);
        return parsed;
    }
    if (!parsed.options.randomDeal &&
        parsed.options.seed > std::numeric_limits<std::uint32_t>::max() - (parsed.options.deals - 1U)) {
        err << "climb: the deals would go past deal " << std::numeric_limits<std::uint32_t>::max()
            << ", the last one\n";
        parsed.exitStatus = usageError(err);
        return parsed;
    }
    if (const char* clash = replayClash(parsed.options, seedGiven, notesGiven)) {
        err << "climb: " << clash << "\n";
        parsed.exitStatus = usageError(err);
        return parsed;
    }
    if (const char* clash = tableClash(parsed.options, seedGiven, patienceGiven)) {
        err << "climb: " << clash << "\n";
        parsed.exitStatus = usageError(err);
        return parsed;
    }
    if (parsed.options.hints && !notesGiven) {
        parsed.options.notes = NotesWhen::Always;
    }
    if (parsed.options.randomDeal) {
        parsed.options.seed = std::random_device{}();
    }
    return parsed;
}
