/*
 * Declares climb's options as one table and turns a command line into a ParsedCommandLine.
 * parseCommandLine lets scanOptions run the table's rows, each writing its value into Options, and
 * then checks the combinations the options make; the first clash writes one "climb:" line and the
 * pointer to --help, and sets the exit status. Settings that follow from others, the notes that
 * come with hints and the random seed, are filled in only after the checks have passed. The help
 * text is built from the same table, followed by the list of strategies, and smaller functions
 * derive a record's comment and the adviser's settings from the finished Options.
 */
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
        // Some strategies have no level and are reached by their own name alone; they would leave
        // a gap in the list.
        if (!entry.level.empty()) {
            levels.push_back(entry.level);
        }
    }
    return listOf(levels, " or ");
}

using ClimbOption = OptionRow<Options>;

// The help's column of the options' texts.
constexpr std::size_t climbHelpColumn = 24;

// Serves both --seed and --deal. `into` changes only on success, but --deal passes a freshly
// emplaced 0, so after a refused value replayDeal is set all the same; the scan then ends with a
// usage error.
std::string readDealNumber(const char* value, std::uint32_t& into) {
    const std::optional<std::uint32_t> number = parseDealNumber(value);
    if (!number) {
        return std::string("invalid deal number '") + value + "'";
    }
    into = *number;
    return {};
}

// Shared by --host, --join, --watch and --code. tableClash takes an empty string to mean that the
// option was not given, so an empty value has to be refused here.
constexpr const char* tableValueEmpty = "an option of the table was given an empty value";

// climb's options, in the help's order.
constexpr ClimbOption climbOptions[] = {
    {{'s',
      "seed",
      Takes::Value,
      "=N",
      "play deal number N (0 to 4294967295; default {default})",
      {},
      0,
      0,
      static_cast<int>(defaultSeed)},
     [](Options& o, const OptionSpec&, const char* v) { return readDealNumber(v, o.seed); }},
    {{'r', "random", Takes::Nothing, "",
      "play a random deal (each deal of a match at random);\nits number goes to standard error"},
     turnOn<Options, &Options::randomDeal>},
    {{0, "hints", Takes::Nothing, "",
      "suggest a play before each of your turns, with the\nnotes on the table (on standard error)"},
     turnOn<Options, &Options::hints>},
    {{0, "notes", Takes::MaybeValue, "[=WHEN]",
      "notes on the table on standard error: the cards\neach player holds, what to beat, new rounds, why a\nplay "
      "was refused, the end; WHEN is auto (the\ndefault: when playing at a terminal), always or\nnever"},
     [](Options& o, const OptionSpec&, const char* v) {
         // A bare --notes arrives as null and means always. getopt_long takes an optional value
         // only when it is attached with '=', so in "--notes never" the "never" becomes an
         // operand, which parseCommandLine refuses.
         const std::string_view when = v == nullptr ? "always" : v;
         if (when != "auto" && when != "always" && when != "never") {
             return "invalid argument '" + std::string(when) + "' for --notes (auto, always or never)";
         }
         o.notes = when == "auto" ? NotesWhen::Auto : when == "always" ? NotesWhen::Always : NotesWhen::Never;
         return std::string();
     }},
    {{'n', "deals", Takes::Value, "=N",
      "play N deals in a row (1 to {most}), numbered from\nthe --seed up, with the score on standard error", "deals", 1,
      mostDeals},
     [](Options& o, const OptionSpec& spec, const char* v) { return readCount(spec, v, o.deals); }},
    {{0, "review", Takes::MaybeValue, "",
      "after each deal, look again at each of your\ndecisions beside the expert's play (standard error)"},
     [](Options& o, const OptionSpec&, const char* v) {
         // The seat is optional, and an explicit but empty one is refused. An empty reviewSeat
         // therefore means a plain --review, which replayClash lets through in a live game.
         o.review = true;
         return v == nullptr ? std::string() : readNonEmpty(v, o.reviewSeat, "--review= names no seat");
     }},
    {{0, "opponent", Takes::Value, "=LEVEL",
      "how Alice and Bob play: a level or a strategy of\nthe table below (default easy)"},
     [](Options& o, const OptionSpec&, const char* v) {
         const StrategyEntry* entry = findStrategy(v);
         if (entry == nullptr) {
             return "invalid opponent '" + std::string(v) + "' (" + levelNames() + "; or " + strategyNames() + ")";
         }
         // Only the strategy is kept, so a level and the name of its strategy give the same
         // Options.
         o.opponents = entry->strategy;
         return std::string();
     }},
    {thinkOption, [](Options& o, const OptionSpec& spec, const char* v) { return readCount(spec, v, o.think); }},
    {thinkMsOption, [](Options& o, const OptionSpec&, const char* v) { return readThinkMs(v, o.thinkMs); }},
    {{'b', "bidding", Takes::Nothing, "",
      "bid for the landlord's seat; bombs, the rocket and a\nclean sweep double a deal's stake"},
     turnOn<Options, &Options::bidding>},
    {{0, "doubling", Takes::Nothing, "", "bid, then each farmer may double the stake and the\nlandlord redouble it"},
     [](Options& o, const OptionSpec&, const char*) {
         // Doubling brings bidding with it, so tableClash and replayClash need to test `bidding`
         // alone to catch both options.
         o.bidding = true;
         o.doubling = true;
         return std::string();
     }},
    {{'S', "screen", Takes::Nothing, "",
      "play on the whole terminal: the table, your hand as\ncards, keys to mark and play them (? shows them)"},
     turnOn<Options, &Options::screen>},
    {{0, "name", Takes::Value, "=NAME", "play as NAME instead of being asked for a name"},
     [](Options& o, const OptionSpec&, const char* v) {
         // Unlike the file names, an empty name is accepted here, and replayClash still counts it
         // as given.
         o.name = v;
         return std::string();
     }},
    {{0, "stats", Takes::Nothing, " FILE...",
      "your deals, wins and points in the records FILE...,\nby role, opponents and bidding, your longest run\nof "
      "wins and the reviews' ratings"},
     turnOn<Options, &Options::stats>},
    {{0, "json", Takes::Nothing, "", "with --stats: the same as one JSON object"}, turnOn<Options, &Options::json>},
    {{0, "record", Takes::Value, "=FILE",
      "append the record of every deal to FILE (created\nwhen missing), line by line as it is played"},
     [](Options& o, const OptionSpec&, const char* v) { return readNonEmpty(v, o.record, "--record names no file"); }},
    {{0, "replay", Takes::Value, "=FILE",
      "play the deals of a record again, as they were\nplayed (at a terminal, a play at each key)"},
     [](Options& o, const OptionSpec&, const char* v) { return readNonEmpty(v, o.replay, "--replay names no file"); }},
    {{0, "deal", Takes::Value, "=N", "with --replay: only the deal numbered N"},
     [](Options& o, const OptionSpec&, const char* v) { return readDealNumber(v, o.replayDeal.emplace()); }},
    {{0, "review", Takes::MaybeValue, "=SEAT",
      "with --replay: review that seat's decisions (0 the\nlandlord, 1, 2, or a name) instead of yours"},
     nullptr,
     true},
    {{0, "host", Takes::Value, "=[ADDR:]PORT",
      "open a table over the network for friends to join\n(the computer plays the seats nobody takes); the\nmatch "
      "options above are the table's"},
     [](Options& o, const OptionSpec&, const char* v) { return readNonEmpty(v, o.host, tableValueEmpty); }},
    {{0,
      "join",
      Takes::Value,
      "=HOST[:PORT]",
      "take a seat at a friend's table (port {default}\nunless given)",
      {},
      0,
      0,
      defaultTablePort},
     [](Options& o, const OptionSpec&, const char* v) { return readNonEmpty(v, o.join, tableValueEmpty); }},
    {{0, "watch", Takes::Value, "=HOST[:PORT]", "watch a table: the plays, never a hand"},
     [](Options& o, const OptionSpec&, const char* v) { return readNonEmpty(v, o.watch, tableValueEmpty); }},
    {{0, "code", Takes::Value, "=WORDS", "the table's join code (the host prints it; without\nit a guest is asked)"},
     [](Options& o, const OptionSpec&, const char* v) { return readNonEmpty(v, o.code, tableValueEmpty); }},
    {{0, "patience", Takes::Value, "=SECONDS",
      "at a table, the time for each turn before the\ncomputer plays the seat (1 to {most}; default {default})",
      "seconds", 1, mostPatience, defaultPatience},
     [](Options& o, const OptionSpec& spec, const char* v) { return readCount(spec, v, o.patience); }},
    {helpOption, nullptr},
    {versionOption, nullptr},
};
// A repeated name or letter stops the build. "review" stands in the table twice, which passes
// because its second row is marked as a line of help only.
static_assert(optionsAreDistinct(climbOptions), "each option of climb has a name and a letter of its own");

// Handed to scanOptions as a function, so the text is built only when --help is met.
std::string usageText() {
    return std::string(
               "Usage: climb [OPTION]...\n"
               "Play one deal of a three-player climbing card game against Alice and Bob.\n"
               "Type your name (its first 1024 bytes are kept), then one line of card faces\n"
               "per play; an empty line passes.\n"
               "\n") +
           optionsHelp(climbOptions, climbHelpColumn) + "\n" + strategyHelp() +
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

// What a table over the network cannot be asked together with, or null.
const char* tableClash(const Options& options, bool seedGiven, bool patienceGiven) {
    // Counts the table options in use: 0 for a local game, 1 for a valid choice, 2 or 3 for a
    // clash.
    const int tables = static_cast<int>(!options.host.empty()) + static_cast<int>(!options.join.empty()) +
                       static_cast<int>(!options.watch.empty());
    if (tables == 0) {
        // The patience has a default, so its value cannot tell whether it was typed; the caller
        // passes that in. The code can be tested directly, as it is not allowed to be empty.
        return !options.code.empty() || patienceGiven ? "--code and --patience go with --host, --join or --watch"
                                                      : nullptr;
    }
    if (tables > 1) {
        return "--host, --join and --watch cannot be used together";
    }
    if (!options.replay.empty() || options.hints || options.review) {
        return "a table over the network takes no --replay, --hints or --review";
    }
    // Exactly one of the three is set by now, so no host means --join or --watch.
    const bool guest = options.host.empty();
    // Apart from the seed and the patience, these are judged by value and not by whether they were
    // typed: --deals=1 from a guest passes, since it asks for nothing different.
    if (guest && (seedGiven || options.randomDeal || options.deals > 1 || options.bidding || !options.record.empty() ||
                  options.opponents != Strategy::Greedy || options.think > 0 || patienceGiven)) {
        return "the host's options set the match: --join and --watch take only --code and --screen";
    }
    // The screen is for a guest who plays, so it passes with --join and is refused with --watch.
    if (!options.watch.empty() && options.screen) {
        return "--watch shows the table as lines";
    }
    return nullptr;
}

// What a replay cannot be asked together with, or null.
const char* replayClash(const Options& options, bool seedGiven, bool notesGiven) {
    // Without --replay only the two options that need a record can clash: --deal, and --review
    // with a seat.
    if (options.replay.empty()) {
        if (options.replayDeal) {
            return "--deal picks a deal of a record: it goes with --replay (a live deal is --seed)";
        }
        if (!options.reviewSeat.empty()) {
            return "--review=SEAT goes with --replay; a live game reviews your decisions";
        }
        return nullptr;
    }
    // --host, --join and --watch are not tested here; tableClash, which runs next, refuses them
    // beside --replay. `notesGiven` is used because --notes counts whatever its WHEN is.
    if (seedGiven || options.randomDeal || options.deals > 1 || options.hints || notesGiven || options.screen ||
        options.bidding || !options.record.empty() || options.opponents != Strategy::Greedy || options.name) {
        return "--replay takes only --deal, --review and --think: the record says the rest";
    }
    return nullptr;
}

// The second half of a usage error: the caller has already written the line that names the
// problem. The result is the status to store in exitStatus.
int usageError(std::ostream& err) {
    err << "Try 'climb --help' for more information.\n";
    return exitUsage;
}

}  // namespace

// The pointers lead into climbOptions, which lasts as long as the program, so callers may keep
// them.
std::vector<const OptionSpec*> climbOptionSpecs() { return optionSpecs(climbOptions); }

// Expects the long name without its dashes and in full; getopt_long's abbreviations are not known
// here. The result is one of getopt's own constants, or nothing for a name that is no option.
std::optional<int> optionArgument(std::string_view name) {
    for (const OptionSpec* spec : optionSpecs(climbOptions)) {
        if (spec->name == name) {
            return spec->takes == Takes::Nothing ? no_argument
                   : spec->takes == Takes::Value ? required_argument
                                                 : optional_argument;
        }
    }
    return std::nullopt;
}

// Fills each line with as many words as fit. With indent 2 and width 10, "ab cdef ghi" gives "  ab
// cdef" (9 characters) and then "  ghi", since adding "ghi" to the first line would make 13. The
// last line gets no newline, and empty words give just the indent.
std::string indentedLines(const std::string& words, std::size_t indent, std::size_t width) {
    std::string text;
    std::string line(indent, ' ');
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find(' ', start);
        end = end == std::string::npos ? words.size() : end;
        const std::string word = words.substr(start, end - start);
        // A line that holds only its indent is not ended, so a word wider than the line stands on
        // its own, uncut and with no blank line before it.
        if (line.size() > indent && line.size() + 1 + word.size() > width) {
            text += line + "\n";
            line.assign(indent, ' ');
        }
        line += (line.size() > indent ? " " : "") + word;
        // Skips the blank. After the last word this is one past the size, which ends the loop.
        start = end + 1;
    }
    return text + line;
}

std::string strategyHelp() {
    std::string text = "Levels and strategies (both programs take either name):\n";
    std::string defaults;
    for (const StrategyEntry& entry : strategyTable) {
        std::string line = "  " + std::string(entry.level);
        // The name starts at column 12 and the summary at 22. resize cuts as well as pads, so a
        // level or a name must stay under 10 characters to be shown whole with a blank after it.
        line.resize(12, ' ');
        line += entry.name;
        line.resize(22, ' ');
        text += line + std::string(entry.summary) + "\n";
        // Gathers the strategies with a default count into one sentence. Only the first carries
        // the word "playouts": counts of 100 and 50 would read "100 playouts for A, 50 for B".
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
    // "level (name)" when the strategy has a level, otherwise the name alone.
    text +=
        entry.level.empty() ? std::string(entry.name) : std::string(entry.level) + " (" + std::string(entry.name) + ")";
    if (searches(options.opponents)) {
        // --think takes no count below 1, so 0 can stand for "not given" and the strategy's own
        // default is named instead. The second argument tells thinkingText whether the count was
        // the user's.
        text += ", " +
                thinkingText(options.think > 0 ? options.think : entry.defaultPlayouts, options.think > 0,
                             options.thinkMs) +
                " a decision";
    }
    return text;
}

// A match of several deals has no take-backs, even on the screen.
bool takeBacksAllowed(const Options& options) { return options.screen && options.deals == 1; }

// Builds the settings of the expert whatever --opponent says, but with the user's own --think and
// --think-ms. A `think` of 0, for no --think, is passed on as it is.
StrongSettings adviserSettings(const Options& options, std::uint64_t deal) {
    PlayerMaking making{deal, options.think};
    making.thinkMs = options.thinkMs;
    return searchSettingsOf(entryOf(Strategy::Expert), making);
}

// An exitStatus in the result means the caller should stop with it; otherwise the options have
// passed every check below. Options are read in order, so of two --seed the last one holds.
ParsedCommandLine parseCommandLine(int argc, char* const* argv, std::ostream& out, std::ostream& err) {
    if (argc <= 1) {
        // Covers an argc of 0 too, so args[0] exists below.
        return {};  // the plain run: the parser need not even start
    }
    // getopt_long names the program after argv[0] in its messages; they
    // should say "climb" however the program was started.
    static char programName[] = "climb";
    // A copy, because the program's name is replaced and because getopt_long moves operands behind
    // the options as it scans. The caller's argv keeps its order, and `operand` is an index into
    // `args`, not into argv.
    std::vector<char*> args(argv, argv + argc);
    args[0] = programName;
    // Ends the array with null, as argv itself ends. The number of arguments is therefore
    // args.size() - 1 from here on.
    args.push_back(nullptr);

    ParsedCommandLine parsed;
    const OptionScan scan = scanOptions(climbOptions, "climb", usageText, static_cast<int>(args.size()) - 1,
                                        args.data(), parsed.options, parsed.given, out, err);
    // Set for --help and --version (status 0) and for a refused option (status 2). The checks
    // below are then skipped, so --help works even beside options that clash.
    if (scan.exitStatus) {
        parsed.exitStatus = scan.exitStatus;
        return parsed;
    }
    // Looks up the long name, which scanOptions records for the short spelling as well: -s counts
    // as "seed". Needed where a value may equal its default and so cannot show that it was typed.
    const auto given = [&parsed](std::string_view option) {
        return std::find(parsed.given.begin(), parsed.given.end(), option) != parsed.given.end();
    };
    const bool seedGiven = given("seed");
    const bool notesGiven = given("notes");
    const bool patienceGiven = given("patience");
    const int operand = scan.operand;
    // Handled first because --stats is the one option that takes operands, which are an error for
    // any other run.
    if (parsed.options.stats || parsed.options.json) {
        // The order matters: --json alone is reported as lacking --stats before its missing files
        // or other options are looked at.
        const char* clash = !parsed.options.stats                          ? "--json goes with --stats"
                            : operand >= static_cast<int>(args.size()) - 1 ? "--stats names no record file"
                            : std::any_of(parsed.given.begin(), parsed.given.end(),
                                          [](const std::string& given) { return given != "stats" && given != "json"; })
                                ? "--stats takes only --json and the record files"
                                : nullptr;
        if (clash != nullptr) {
            err << "climb: " << clash << "\n";
            parsed.exitStatus = usageError(err);
            return parsed;
        }
        // For "climb --stats a b", `args` holds five entries with the null and `operand` is 2, so
        // the files are entries 2 and 3.
        parsed.options.statsFiles.assign(args.begin() + operand, args.end() - 1);
        return parsed;
    }
    if (operand < static_cast<int>(args.size()) - 1) {
        err << "climb: extra operand '" << args[operand] << "'\n";
        parsed.exitStatus = usageError(err);
        return parsed;
    }
    if (seedGiven && parsed.options.randomDeal) {
        err << "climb: --random and --seed cannot be used together\n";
        parsed.exitStatus = usageError(err);
        return parsed;
    }
    // The last deal is seed + deals - 1, which could wrap, so the room is subtracted from the
    // maximum instead. Seed 4294967290 may have 6 deals, ending at 4294967295, but not 7. `deals`
    // is at least 1, so the subtraction cannot wrap either. Random deals are not numbered upwards
    // from a seed and skip the check.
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
    // Hints are shown along with the notes, so they turn these on, but a --notes that was typed
    // wins: --hints --notes=never stays without notes.
    if (parsed.options.hints && !notesGiven) {
        parsed.options.notes = NotesWhen::Always;
    }
    // The drawn number goes where --seed's would, so later code reads one field in both cases.
    // `given` still holds "random" and not "seed".
    if (parsed.options.randomDeal) {
        parsed.options.seed = std::random_device{}();
    }
    return parsed;
}
