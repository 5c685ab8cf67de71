#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "players/deal_watcher.h"
#include "record/deal_record.h"
#include "search/strong_search.h"

// How a recorded deal is played again.
struct ReplaySettings {
    bool namePrompt = true;          // the live game's first line, as the first deal of a run writes it
    int reviewSeat = -1;             // the seat whose decisions are reviewed, or -1 for none
    StrongSettings adviser;          // how the review searches
    DealWatcher* watcher = nullptr;  // told of the deal as it goes (to wait for a key), or null
    bool echoTyped = false;          // the person's lines written after their prompts, as a terminal echoed them
};

struct ReplayOutcome {
    std::string failure;  // why the record cannot be the deal it names; empty when it was replayed
    bool finished = false;
    bool landlordWon = false;
    std::string stake;  // with bidding, the stake and how it arose
    std::vector<std::string> review;
};

// Whether the hands of the record are those its deal number deals.
bool dealtAsRecorded(const DealRecord& record);

// Plays a deal again from its record, writing the dialogue to `out` as the
// live game wrote it: the deal is dealt again from its number (and must be
// the one the record holds), each computer seat makes its recorded plays,
// and the person's recorded lines, refused ones too, are typed again.
ReplayOutcome replayDeal(const DealRecord& record, std::ostream& out, const ReplaySettings& settings);
