#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "cli/options.h"
#include "net/table_server.h"
#include "players/strategy.h"
#include "record/record_file.h"

// A table over the network, as --host, --join or --watch asks: the status
// to exit with. Nothing of the network is loaded or opened by any other run.
int playAtTable(const Options& options, std::ostream& out, std::ostream& err);

// The match the host's options set for everyone at the table.
struct TableMatch {
    std::uint32_t seed = 0;
    bool randomDeal = false;  // each deal after the first at random
    int deals = 1;
    bool bidding = false;
    Strategy opponents = Strategy::Greedy;  // the computer's level, in its own seats and for those it takes over
    int think = 0;
    std::chrono::seconds patience{60};
    RecordFile* record = nullptr;
    std::string recordComment;
};

// How the match ended.
struct TableOutcome {
    bool finished = false;  // every deal was played to its end
    bool stopped = false;   // the table stopped before
    std::string score;      // the last score line
};

// Plays the match on the game's side of the table: waits for the host to
// start it, fills the empty seats with the computer, then deals, with each
// person's turn asked over the table and judged here by the same rules as
// at one terminal; a seat whose person is gone or silent is played by the
// computer. The record, when kept, closes a deal cut short as unfinished.
TableOutcome playTableMatch(TableServer& server, const TableMatch& match);
