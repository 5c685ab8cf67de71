/*
 * Writes a deal as lines of text, each opening with a keyword that tells what follows. recordText
 * joins the opening lines, the calls, the steps and the closing lines in that order, while the
 * separate functions let a caller write the same lines as the deal goes on. Names, comments,
 * scores and typed words pass through escapeText; cards, bids and calls have their own spellings.
 */
#include "record/deal_record.h"

#include <array>
#include <cstddef>

#include "io/printable.h"
#include "players/bidding.h"

namespace {

// A pass is written as a word, so that a play's line has something after its seat in either case.
std::string facesOrPass(const std::vector<Card>& cards) {
    return cards.empty() ? std::string(passWord) : joinSortedFaces(cards);
}

// The keyword of a line and what follows it, a blank between.
std::string keywordLine(RecordLine kind, const std::string& rest) { return std::string(keyword(kind)) + " " + rest; }

std::string seatLine(RecordLine kind, int seat, const std::string& rest) {
    return keywordLine(kind, std::to_string(seat) + " " + rest);
}

}  // namespace

// The braces make a string of two characters; parentheses would ask for a count and a character.
std::string commentLine(const std::string& text) { return std::string{commentMark, ' '} + escapeText(text); }

std::vector<std::string> openingLines(const DealRecord& record) {
    std::vector<std::string> lines{keywordLine(RecordLine::Deal, std::to_string(record.deal))};
    // Places in a match count from 1, so 0 leaves the line out; the third deal of ten gives "3 10"
    // after the keyword.
    if (record.matchDeal > 0) {
        lines.push_back(
            keywordLine(RecordLine::Match, std::to_string(record.matchDeal) + " " + std::to_string(record.matchDeals)));
    }
    for (const std::string& comment : record.comments) {
        lines.push_back(commentLine(comment));
    }
    for (int seat = 0; seat < seatCount; ++seat) {
        lines.push_back(seatLine(RecordLine::Seat, seat, escapeText(record.names[static_cast<std::size_t>(seat)])));
    }
    // Compared with 0 inclusive, because seat 0 is a real seat and -1 means nobody.
    if (record.person >= 0) {
        lines.push_back(keywordLine(RecordLine::You, std::to_string(record.person)));
    }
    for (int seat = 0; seat < seatCount; ++seat) {
        lines.push_back(
            seatLine(RecordLine::Hand, seat, joinSortedFaces(record.dealt[static_cast<std::size_t>(seat)])));
    }
    lines.push_back(keywordLine(RecordLine::Extra, joinSortedFaces(record.extra)));
    // A deal stopped before its first bid says that it was bid for.
    if (record.bidFor && record.bids.empty()) {
        lines.emplace_back(keyword(RecordLine::Bidding));
    }
    for (const RecordStep& step : record.bids) {
        lines.push_back(stepLine(step));
    }
    return lines;
}

// Each kind reads just its own field of the step. A new StepKind needs a case here and in lineOf,
// or it would fall to the default and be written as a play's cards.
std::string stepLine(const RecordStep& step) {
    const RecordLine kind = lineOf(step.kind);
    switch (step.kind) {
        case StepKind::Refused:
        case StepKind::Forfeit:
        case StepKind::RefusedBid:
        case StepKind::RefusedCall:
            return seatLine(kind, step.seat, escapeText(step.text));
        case StepKind::Bid:
            return seatLine(kind, step.seat, std::string(bidWord(step.bid)));
        case StepKind::Redeal:
            // A redeal belongs to no seat, so the step's seat is ignored and the keyword stands
            // alone.
            return std::string(keyword(kind));
        case StepKind::Call:
            return seatLine(kind, step.seat, std::string(callWord(step.call)));
        default:
            return seatLine(kind, step.seat, facesOrPass(step.cards));
    }
}

std::string endLine(RecordEnd end) { return keywordLine(RecordLine::End, std::string(endWord(end))); }

std::vector<std::string> closingLines(const DealRecord& record) {
    std::vector<std::string> lines{endLine(record.end)};
    if (!record.score.empty()) {
        lines.push_back(keywordLine(RecordLine::Score, escapeText(record.score)));
    }
    return lines;
}

std::string recordText(const DealRecord& record) {
    std::string text;
    for (const std::string& line : openingLines(record)) {
        text += line + '\n';
    }
    // openingLines ends with the bids, so the calls start here. The bare keyword tells a deal
    // stopped before its first call from one played without doubling.
    if (record.withDoubling && record.calls.empty()) {
        text += std::string(keyword(RecordLine::Doubling)) + '\n';
    }
    for (const RecordStep& step : record.calls) {
        text += stepLine(step) + '\n';
    }
    for (const RecordStep& step : record.steps) {
        text += stepLine(step) + '\n';
    }
    for (const std::string& line : closingLines(record)) {
        text += line + '\n';
    }
    return text;
}
