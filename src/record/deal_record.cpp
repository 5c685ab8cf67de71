#include "record/deal_record.h"

#include <array>
#include <cstddef>

#include "io/printable.h"
#include "players/bidding.h"

namespace {

std::string facesOrPass(const std::vector<Card>& cards) { return cards.empty() ? "pass" : joinSortedFaces(cards); }

}  // namespace

std::vector<std::string> openingLines(const DealRecord& record) {
    std::vector<std::string> lines{"deal " + std::to_string(record.deal)};
    if (record.matchDeal > 0) {
        lines.push_back("match " + std::to_string(record.matchDeal) + " " + std::to_string(record.matchDeals));
    }
    for (const std::string& comment : record.comments) {
        lines.push_back("# " + escapeText(comment));
    }
    for (int seat = 0; seat < seatCount; ++seat) {
        lines.push_back("seat " + std::to_string(seat) + " " +
                        escapeText(record.names[static_cast<std::size_t>(seat)]));
    }
    if (record.person >= 0) {
        lines.push_back("you " + std::to_string(record.person));
    }
    for (int seat = 0; seat < seatCount; ++seat) {
        lines.push_back("hand " + std::to_string(seat) + " " +
                        joinSortedFaces(record.dealt[static_cast<std::size_t>(seat)]));
    }
    lines.push_back("extra " + joinSortedFaces(record.extra));
    for (const RecordStep& step : record.bids) {
        lines.push_back(stepLine(step));
    }
    return lines;
}

std::string stepLine(const RecordStep& step) {
    const std::string seat = std::to_string(step.seat);
    switch (step.kind) {
        case StepKind::Refused:
            return "refused " + seat + " " + escapeText(step.text);
        case StepKind::Forfeit:
            return "forfeit " + seat + " " + escapeText(step.text);
        case StepKind::Bid:
            return "bid " + seat + " " + std::string(bidWord(step.bid));
        case StepKind::RefusedBid:
            return "refused-bid " + seat + " " + escapeText(step.text);
        case StepKind::Redeal:
            return "redeal";
        case StepKind::Call:
            return "call " + seat + " " + std::string(callWord(step.call));
        case StepKind::RefusedCall:
            return "refused-call " + seat + " " + escapeText(step.text);
        default:
            return "played " + seat + " " + facesOrPass(step.cards);
    }
}

std::vector<std::string> closingLines(const DealRecord& record) {
    constexpr std::array<std::string_view, 3> ends{"end landlord", "end farmers", "end unfinished"};
    std::vector<std::string> lines{std::string(ends[static_cast<std::size_t>(record.end)])};
    if (!record.score.empty()) {
        lines.push_back("score " + escapeText(record.score));
    }
    return lines;
}

std::string recordText(const DealRecord& record) {
    std::string text;
    for (const std::string& line : openingLines(record)) {
        text += line + '\n';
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
