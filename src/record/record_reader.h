#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record/deal_record.h"

// The deals of a record file, or why it cannot be read: "deals.rec:14: Bob's
// 9 9 does not beat Alice's pair of 10", for the first line that cannot be
// accepted. Every play is checked against the rules as it is read, from the
// cards each seat was dealt: whose turn it is, that the cards are held, that
// they beat the table (a computer seat's group that the rules read as no
// combination, as the greedy players' four plus four, is accepted, as the
// game accepts it from a computer),
// that a refused line is one the rules refuse, and that the end says who
// went out.
struct RecordRead {
    std::vector<DealRecord> deals;
    std::string error;  // empty when every line was accepted
};

RecordRead readRecord(std::string_view text, std::string_view fileName);
