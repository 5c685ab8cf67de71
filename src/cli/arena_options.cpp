/*
 * Turns climb-arena's arguments into an ArenaCommand and builds the help text from the same table
 * of options. Each working row of the table pairs an option's declaration with a function that
 * stores its value in the command and returns an empty string, or the text of the problem. The
 * parser first runs the whole table through scanOptions, then reads the operands, and only then
 * checks rules that involve several options, since those may be given in either order. Callers
 * look at exitStatus first: when it is set, the rest of the command may be half filled.
 */
#include "cli/arena_options.h"

#include <limits>
#include <ostream>

#include "cli/options.h"

namespace {

using ArenaOption = OptionRow<ArenaCommand>;

// The help's column of the options' texts.
constexpr std::size_t arenaHelpColumn = 23;

// The panel row holds this function rather than a text, so the names that follow "the panel is" in
// the help come from panelStrategies and change with it.
std::string panelLines() { return indentedLines(panelNames(), arenaHelpColumn, helpWidth); }

// Returns an empty string on success and the message otherwise; `into` is written only on success.
// The panel row passes a spec it has just emplaced, so there a refused value still leaves `panel`
// engaged.
std::string readStrategy(const char* value, StrategySpec& into) {
    const std::optional<StrategySpec> strategy = parseStrategySpec(value);
    if (!strategy) {
        return std::string("unknown strategy '") + value + "' (" + strategyNames() + "; a level; or exec:COMMAND)";
    }
    into = *strategy;
    return {};
}

// climb-arena's options, in the help's order.
constexpr ArenaOption arenaOptions[] = {
    {{'n', "deals", Takes::Value, "=N", "deals to play (1 to {most}; default 1000)", "deals", 1, mostArenaDeals},
     [](ArenaCommand& c, const OptionSpec& spec, const char* v) { return readCount(spec, v, c.settings.deals); }},
    {{'f', "first", Takes::Value, "=N",
      "number of the first deal (0 to 4294967295; default 1);\ndeal N is the deal that climb plays with seed N"},
     [](ArenaCommand& c, const OptionSpec&, const char* v) {
         // The optional keeps deal 0, which is a valid number, apart from a text that is refused.
         const std::optional<std::uint32_t> first = parseDealNumber(v);
         if (!first) {
             return std::string("invalid deal number '") + v + "' (0 to 4294967295)";
         }
         // Only the first number is checked here. Whether the last deal still fits depends on
         // --deals, which may come later, so the parser checks that after the scan.
         c.settings.firstDeal = *first;
         return std::string();
     }},
    {{'l', "landlord", Takes::Value, "=KIND", "the landlord's strategy (default greedy)"},
     [](ArenaCommand& c, const OptionSpec&, const char* v) { return readStrategy(v, c.settings.landlord); }},
    {{'F', "farmers", Takes::Value, "=KIND",
      "the farmers' strategy (default greedy); KIND is a\nlevel or strategy of the table below, or\nexec:COMMAND, a "
      "program that plays through the\narena's protocol; KIND+count plays as KIND but\nbids by the easy players' "
      "count rule"},
     [](ArenaCommand& c, const OptionSpec&, const char* v) { return readStrategy(v, c.settings.farmers); }},
    {{'p',
      "panel",
      Takes::Value,
      "=KIND",
      "play KIND in both roles against the panel, and the\npanel against itself; the panel is",
      {},
      1,
      0,
      0,
      panelLines},
     [](ArenaCommand& c, const OptionSpec&, const char* v) { return readStrategy(v, c.panel.emplace()); }},
    {{'L', "ladder", Takes::Nothing, "",
      "play every strategy of the table, and the\nprograms of --landlord and --farmers, against\nevery other in "
      "both roles, and rate them"},
     turnOn<ArenaCommand, &ArenaCommand::ladder>},
    {{'b', "bidding", Takes::Nothing, "",
      "bid for the landlord's seat, bombs doubling the\nstake: --landlord names one player's strategy and\n--farmers "
      "the other two's, each player bidding\nfirst in turn; the report is in points a deal"},
     [](ArenaCommand& c, const OptionSpec&, const char*) {
         // Bidding is a kind of match. Setting `match` too lets the parser's later checks against
         // --duel, --panel and --ladder test that one flag.
         c.settings.bidding = true;
         c.settings.match = true;
         return std::string();
     }},
    {{0, "doubling", Takes::Nothing, "",
      "the match with bidding, and after it each farmer\nmay double the stake and the landlord redouble it"},
     [](ArenaCommand& c, const OptionSpec&, const char*) {
         c.settings.bidding = true;
         c.settings.doubling = true;
         c.settings.match = true;
         return std::string();
     }},
    {{'M', "match", Takes::Nothing, "", "the same match without bidding: the landlord\ndrawn, every deal worth 1"},
     [](ArenaCommand& c, const OptionSpec&, const char*) {
         // Leaves `bidding` alone, so --match beside --bidding, in either order, is still the
         // match with bidding.
         c.settings.match = true;
         return std::string();
     }},
    {{0, "duel", Takes::Nothing, " A B",
      "play each deal twice, A as the landlord against\nB's farmers and B against A's; report A's share\nof the "
      "games won (WP) and its points a game\n(ADP, 1 doubled for each bomb and the rocket)"},
     [](ArenaCommand& c, const OptionSpec&, const char*) {
         // Takes no value of its own: A and B stay behind as operands, which the parser reads once
         // the scan is over.
         c.settings.duel = true;
         return std::string();
     }},
    {{0, "tally", Takes::Nothing, " FILE...",
      "the report of a duel from the records its runs\nwrote with --record, however its deals were split"},
     turnOn<ArenaCommand, &ArenaCommand::tally>},
    {thinkOption,
     [](ArenaCommand& c, const OptionSpec& spec, const char* v) { return readCount(spec, v, c.settings.think); }},
    {thinkMsOption,
     [](ArenaCommand& c, const OptionSpec&, const char* v) { return readThinkMs(v, c.settings.thinkMs); }},
    {{0, "record", Takes::Value, "=FILE",
      "append the record of every deal played to FILE\n(created when missing), each seat's strategy in a\ncomment, "
      "a forfeit with its reason"},
     [](ArenaCommand& c, const OptionSpec&, const char* v) {
         // An empty `record` means that nothing is recorded, so an empty file name has to be
         // refused rather than stored.
         return readNonEmpty(v, c.record, "--record names no file");
     }},
    {{'T', "bot-timeout", Takes::Value, "=S",
      "seconds a program may take to answer (1 to {most};\ndefault {default}); one that is late, ends, or makes "
      "a\nrefused play loses the deal for its side",
      "seconds", 1, mostBotSeconds, defaultBotSeconds},
     [](ArenaCommand& c, const OptionSpec& spec, const char* v) { return readCount(spec, v, c.botSeconds); }},
    {{'j', "threads", Takes::Value, "=N", "deals played side by side (1 to {most}; default 2)", "threads", 1,
      mostThreads},
     [](ArenaCommand& c, const OptionSpec& spec, const char* v) { return readCount(spec, v, c.settings.threads); }},
    {helpOption, nullptr},
    {versionOption, nullptr},
};
// Checked at compile time, so a new row that reuses a name or a letter stops the build. The rows
// with 0 for a letter do not clash with each other.
static_assert(optionsAreDistinct(arenaOptions), "each option of climb-arena has a name and a letter of its own");

// getopt_long names the program after argv[0] in its messages.
char programName[] = "climb-arena";

// The options and strategies come from their tables, but the usage forms and exit statuses are
// plain text and must be changed by hand along with the behaviour.
std::string usageText() {
    return std::string(
               "Usage: climb-arena [OPTION]...\n"
               "  or:  climb-arena --duel A B [OPTION]...\n"
               "  or:  climb-arena --tally FILE...\n"
               "Play many deals between computer strategies and report the win rates.\n"
               "\n") +
           optionsHelp(arenaOptions, arenaHelpColumn) + "\n" + strategyHelp() +
           "\n"
           "Exit status: 0 the deals were played; 1 the report could not be written,\n"
           "memory ran out, or a program could not be started or never answered;\n"
           "2 usage error; 130, 143 or 129 SIGINT, SIGTERM or SIGHUP stopped the run,\n"
           "after the report of the deals finished.\n"
           "\n"
           "Example: climb-arena --deals 10000 --landlord expert --farmers greedy\n";
}

}  // namespace

std::string panelNames() {
    // The views own no characters; the names they point at must last until listOf has joined them.
    std::vector<std::string_view> names;
    names.reserve(panelStrategies.size());
    for (const Strategy strategy : panelStrategies) {
        names.push_back(entryOf(strategy).name);
    }
    return listOf(names, " and ");
}

std::vector<const OptionSpec*> arenaOptionSpecs() { return optionSpecs(arenaOptions); }

ArenaCommand parseArenaCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // The array is static, so argv[0] stays valid after the return, and it is not const because
    // argv holds plain char pointers.
    argv[0] = programName;
    ArenaCommand command;
    ArenaSettings& settings = command.settings;
    std::vector<std::string> given;
    OptionScan scan = scanOptions(arenaOptions, programName, usageText, argc, argv, command, given, out, err);
    if (scan.exitStatus) {
        command.exitStatus = scan.exitStatus;
        return command;
    }
    // Returns a copy of the command with the usage status set. Each check below returns at once
    // through it, so only the first problem is reported.
    const auto fail = [&command, &err](const std::string& problem) {
        err << programName << ": " << problem << "\nTry '" << programName << " --help' for more information.\n";
        command.exitStatus = exitUsage;
        return command;
    };
    // A tally plays no deals, so it returns before the operand, match and deal range checks, and
    // botPatience is not set.
    if (command.tally) {
        if (scan.operand == argc) {
            return fail("--tally reads the records of a duel: name at least one file");
        }
        command.files.assign(argv + scan.operand, argv + argc);
        return command;
    }
    if (settings.duel) {
        // scan.operand is the index of the first operand: for "climb-arena --duel greedy expert"
        // argc is 4 and the index 2, which leaves the two needed.
        if (argc - scan.operand != 2) {
            return fail("--duel takes two strategies, A and B: climb-arena --duel A B");
        }
        // The order matters: A goes to the landlord and B to the farmers, replacing whatever
        // --landlord and --farmers stored.
        for (StrategySpec* spec : {&settings.landlord, &settings.farmers}) {
            const std::optional<StrategySpec> strategy = parseStrategySpec(argv[scan.operand]);
            if (!strategy) {
                return fail(std::string("unknown strategy '") + argv[scan.operand] + "' (" + strategyNames() +
                            "; a level; or exec:COMMAND)");
            }
            *spec = *strategy;
            // After both strategies the index equals argc, so the check for extra operands below
            // lets a duel through.
            ++scan.operand;
        }
        if (settings.match || command.panel || command.ladder) {
            return fail("--duel plays one duel: it goes with none of --match, --bidding, --panel and --ladder");
        }
    }
    if (scan.operand < argc) {
        return fail(std::string("extra operand '") + argv[scan.operand] + "'");
    }
    if (settings.match && (command.panel || command.ladder)) {
        // The narrowest option is tested first: --doubling sets all three flags and --bidding two,
        // so testing `match` first would name an option the person may not have typed.
        return fail(std::string(settings.doubling  ? "--doubling"
                                : settings.bidding ? "--bidding"
                                                   : "--match") +
                    " plays one match: it goes with neither --panel nor --ladder");
    }
    // Done whether or not --bot-timeout was given, as botSeconds starts at its default.
    settings.botPatience = std::chrono::seconds(command.botSeconds);
    // Summed in 64 bits, because 32 would wrap: first deal 4294967295 with 2 deals gives
    // 4294967296, which is refused, where a wrapped sum would be 0 and pass. One is taken off
    // because the first deal counts itself, so the same first deal with 1 deal is accepted.
    const std::uint64_t last = std::uint64_t{settings.firstDeal} + static_cast<std::uint64_t>(settings.deals) - 1;
    if (last > std::numeric_limits<std::uint32_t>::max()) {
        return fail("the deals would go past deal 4294967295, the last one");
    }
    return command;
}
