#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/option_table.h"
#include "game/arena.h"

// The command line of `climb-arena`.

// The most deals one run plays.
inline constexpr int mostArenaDeals = 100000000;
// The most deals played side by side.
inline constexpr int mostThreads = 64;
// The seconds --bot-timeout takes: by default, and at most.
inline constexpr int defaultBotSeconds = 10;
inline constexpr int mostBotSeconds = 3600;

// What the command line asks for, or the status to exit with at once.
struct ArenaCommand {
    ArenaSettings settings;
    std::optional<StrategySpec> panel;  // the strategy to play against the panel
    bool ladder = false;
    std::string record;  // the file the deals' records are appended to, or empty
    bool tally = false;  // the report of a duel from the records in `files`
    std::vector<std::string> files;
    int botSeconds = defaultBotSeconds;
    std::optional<int> exitStatus;
};

// Parses the arguments: --help and --version write to `out`, a usage error
// to `err`, as climb's parser does. argv[0] becomes the program's name, which
// getopt_long's own messages use.
ArenaCommand parseArenaCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);

// The panel's strategies, for the help and the report: "greedy, ... and search".
std::string panelNames();

// The declarations of the arena's options, in the help's order.
std::vector<const OptionSpec*> arenaOptionSpecs();
