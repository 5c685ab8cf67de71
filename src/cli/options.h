#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "players/strategy.h"
#include "search/strong_search.h"

// The deal that `climb` plays when no deal is asked for.
inline constexpr std::uint32_t defaultSeed = 3267;

// When the notes on the table go to standard error.
enum class NotesWhen { Auto, Always, Never };

// The most deals of one match.
inline constexpr int mostDeals = 100000;

// The seconds a person at a table over the network has for a turn, by
// default and at most.
inline constexpr int defaultPatience = 60;
inline constexpr int mostPatience = 3600;

// What the command line asks for.
struct Options {
    std::uint32_t seed = defaultSeed;
    // The deal number was drawn at random and should be shown so it can be replayed.
    bool randomDeal = false;
    // The strong strategy's play suggested before each of the person's turns.
    bool hints = false;
    // The notes on the table (card counts, rounds, refusals, the end), on
    // standard error: by default when standard input and output are both
    // terminals, always with --hints.
    NotesWhen notes = NotesWhen::Auto;
    // Deals played in a row with the same name, numbered from `seed` up (or
    // each drawn at random).
    int deals = 1;
    // A review of the person's decisions after each deal.
    bool review = false;
    // How Alice and Bob play.
    Strategy opponents = Strategy::Greedy;
    // Playouts per decision of a searching strategy; 0 for its own default.
    int think = 0;
    // The most CPU time of a searching decision, in milliseconds; 0 for none.
    double thinkMs = 0;
    // The landlord's seat bid for, and each deal's stake doubled by its bombs.
    bool bidding = false;
    // With the bidding, each farmer may double the stake, and the landlord redouble it.
    bool doubling = false;
    // The game drawn on the whole terminal instead of written as lines.
    bool screen = false;
    // The file each deal's record is appended to; empty for none.
    std::string record;
    // The record file to play again instead of a live game; empty for none.
    std::string replay;
    // With a replay: the deal of the record to play again (the first of
    // that number), or every deal.
    std::optional<std::uint32_t> replayDeal;
    // The person's name, given instead of asked for; its first
    // longestName bytes are kept.
    std::optional<std::string> name;
    // Statistics of the person's deals in these records instead of a game,
    // as a table or, with --json, as JSON.
    bool stats = false;
    bool json = false;
    std::vector<std::string> statsFiles;
    // With a replay and --review: whose decisions, by seat number or name;
    // empty for the person's.
    std::string reviewSeat;
    // A table over the network: the address to host it on ([ADDR:]PORT),
    // the host to join or watch (HOST[:PORT]); at most one is given.
    std::string host;
    std::string join;
    std::string watch;
    // The table's join code; empty: the host draws one, a guest is asked.
    std::string code;
    // At a hosted table, the seconds a person has for each turn before the
    // computer plays the seat.
    int patience = defaultPatience;
};

// Whether to play, or the status to exit with at once.
struct ParsedCommandLine {
    Options options;
    std::optional<int> exitStatus;
    // The long names of the options given, in the order given.
    std::vector<std::string> given;
};

// Parses the arguments with getopt_long. --help and --version write to `out`;
// a usage error writes one line naming the problem and a pointer to --help to
// `err` (getopt's own messages for malformed options go to stderr).
ParsedCommandLine parseCommandLine(int argc, char* const* argv, std::ostream& out, std::ostream& err);

// The declarations of climb's options, in the help's order.
std::vector<const OptionSpec*> climbOptionSpecs();

// Whether the long option `name` takes a value (getopt's no_argument,
// required_argument or optional_argument), or nothing when there is no such option.
std::optional<int> optionArgument(std::string_view name);

// The table of strategies for a --help: each one's level, name and summary,
// one a line, and what --think gives each search by default.
std::string strategyHelp();

// The lines of the help are no wider than this.
inline constexpr std::size_t helpWidth = 79;
// The words broken at blanks into lines of at most `width` bytes, each
// indented by `indent` blanks; no newline after the last.
std::string indentedLines(const std::string& words, std::size_t indent, std::size_t width);

// The settings of the searching strategy that hints and reviews play: the
// expert, with --think's playouts when given.
StrongSettings adviserSettings(const Options& options, std::uint64_t deal);

// Whether the person may take back their plays: on the screen, in a game
// that is no match (whose score is at stake); a table played over the
// network adds its own condition here.
bool takeBacksAllowed(const Options& options);

// The comment a record of the game's deals opens with: the program and how
// Alice and Bob play.
std::string recordComment(const Options& options);
