#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card.h"
#include "players/doubling.h"
#include "record/record_lines.h"

// What happened at a turn of a recorded deal.
enum class StepKind {
    Played,   // a play or a pass (no cards)
    Refused,  // the person typed a line the rules refused
    Forfeit,  // a program from outside lost the deal for its side
    // With bidding, before the first play:
    Bid,         // a seat bid, or passed (`bid` passBid)
    RefusedBid,  // the person typed a line that is no bid the rules allow
    Redeal,      // everyone passed: the cards were dealt again
    // With doubling, after the opening lines and before the first play:
    Call,         // a seat's call (`call`), a pass too
    RefusedCall,  // the person typed a line that is neither the call nor empty
};

// The line that records a step.
constexpr RecordLine lineOf(StepKind kind) {
    switch (kind) {
        case StepKind::Played:
            return RecordLine::Played;
        case StepKind::Refused:
            return RecordLine::Refused;
        case StepKind::Forfeit:
            return RecordLine::Forfeit;
        case StepKind::Bid:
            return RecordLine::Bid;
        case StepKind::RefusedBid:
            return RecordLine::RefusedBid;
        case StepKind::Redeal:
            return RecordLine::Redeal;
        case StepKind::Call:
            return RecordLine::Call;
        case StepKind::RefusedCall:
            return RecordLine::RefusedCall;
    }
    return RecordLine::Played;
}

struct RecordStep {
    StepKind kind = StepKind::Played;
    int seat = 0;
    std::vector<Card> cards;  // a play's cards, strongest first
    std::string text;         // a refused line's words, or why the deal was forfeited
    int bid = 0;              // a bid's
    Call call = Call::Pass;   // a call's
};

// One deal as a record holds it, by seat (0 the landlord, then in turn
// order): enough to replay it exactly and to read it without the program.
struct DealRecord {
    std::uint32_t deal = 0;
    int matchDeal = 0;   // its place in a match, from 1; 0 when it is no match's
    int matchDeals = 0;  // the deals of that match
    std::array<std::string, seatCount> names;
    int person = -1;                                 // the person's seat, or -1 when computers played every seat
    std::array<std::vector<Card>, seatCount> dealt;  // the 17 cards each was dealt, strongest first
    std::vector<Card> extra;                         // the landlord's three
    // With bidding: every bid, refused bid line and redeal, by the seats of
    // the deal as played; empty when the landlord was drawn, or when the
    // deal stopped before its first bid.
    std::vector<RecordStep> bids;
    bool bidFor = false;  // whether the seats were bid for
    // With doubling: every call and refused call line, in order; empty
    // when the deal was played without doubling, or when it stopped before
    // its first call.
    std::vector<RecordStep> calls;
    bool withDoubling = false;  // whether the calls follow the bidding
    std::vector<RecordStep> steps;
    RecordEnd end = RecordEnd::Unfinished;
    std::string score;                  // in a match, the score after the deal
    std::vector<std::string> comments;  // each without its "# "
    int line = 0;                       // where its "deal" line stands, once read
};

// The lines of a record, each without its line break. The opening lines go
// once the landlord is known; a step's line as it happens; the closing lines
// once the deal is over (or stopped).
std::vector<std::string> openingLines(const DealRecord& record);
std::string stepLine(const RecordStep& step);
std::vector<std::string> closingLines(const DealRecord& record);
// A comment line: its mark, a blank and the text.
std::string commentLine(const std::string& text);
// "end landlord", "end farmers", "end unfinished".
std::string endLine(RecordEnd end);

// The whole record of a deal, each line ended by a line break.
std::string recordText(const DealRecord& record);
