/*
 * Turns the events of one deal into lines of text for a sink, and keeps ready the text that would
 * close the record if the run stopped now. Seats have no numbers until a landlord is known, so
 * bids wait in a list with the player who made them. The opening lines then go out in one piece,
 * begun is set, and later lines follow as they happen until ended() sets closed. These two flags
 * decide which methods still write, and the closing text is brought up to date before the sink is
 * called.
 */
#include "record/deal_recorder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "cards/card.h"
#include "io/printable.h"

DealRecorder::DealRecorder(DealRecord record, std::array<const KavPlayer*, seatCount> players, const KavPlayer* person,
                           Sink sink)
    : record(std::move(record)), players(players), person(person), sink(std::move(sink)) {}

std::string typedText(const TypedWords& typed) {
    std::string text;
    for (int i = 0; i < typed.size(); ++i) {
        text += (i == 0 ? "" : " ") + std::string(typed.word(i));
    }
    return text;
}

void DealRecorder::landlordChosen(const KavPlayer& landlord, const std::vector<Card>& leftover) {
    for (const KavPlayer* player : players) {
        const auto seat = static_cast<std::size_t>(player->getSeat());
        record.names[seat] = player->getName();
        std::vector<Card> dealt = player->getHand();
        if (player == &landlord) {
            // The hand holds the three extra cards too; the record keeps them apart.
            for (const Card& card : leftover) {
                // The first equal card is erased and no other, so a hand that holds the same face
                // more than once loses one copy for each leftover card.
                const auto at = std::find(dealt.begin(), dealt.end(), card);
                if (at != dealt.end()) {
                    dealt.erase(at);
                }
            }
        }
        record.dealt[seat] = dealt;
        if (player == person) {
            record.person = player->getSeat();
        }
    }
    record.extra = leftover;
    // The step is changed in place, now that the bidder has a seat number. A redeal has no bidder
    // and keeps the seat its step began with.
    for (auto& [bidder, step] : bids) {
        if (bidder != nullptr) {
            step.seat = bidder->getSeat();
        }
        record.bids.push_back(step);
    }
    // One write, so that no stop leaves half the opening lines.
    std::string text;
    for (const std::string& line : openingLines(record)) {
        text += line + '\n';
    }
    // Must be set before followClosing(), which gives an empty text as long as the opening lines
    // do not count as begun.
    begun = true;
    followClosing();
    sink(text);
}

namespace {

RecordEnd endWonBy(int seat) { return seat == landlordSeat ? RecordEnd::Landlord : RecordEnd::Farmers; }

}  // namespace

void DealRecorder::write(const std::string& line) {
    // The copy is needed only when takebacks are allowed: takenBack() writes the lines it cuts
    // once more and has nowhere else to get them from.
    if (cutLines) {
        stepLines.push_back(line);
    }
    sink(line + '\n');
}

void DealRecorder::played(const KavPlayer& mover, const std::vector<Card>& cards) {
    RecordStep step;
    step.seat = mover.getSeat();
    step.cards = cards;
    // An empty hand means that this play was the mover's last. The closing text names the winner
    // before the play itself is written.
    if (mover.getHand().empty()) {
        decided = endWonBy(step.seat);
        followClosing();
    }
    if (cutLines) {
        // Taken before write() adds the line, so it is the index the line will get. After one
        // refused line the first play is noted as 1, since refused lines count in stepLines but
        // not in playLines.
        playLines.push_back(stepLines.size());
    }
    write(stepLine(step));
}

void DealRecorder::followClosing() {
    closing = begun && !closed ? doublingUnsaid() + endLine(decided) + '\n' : std::string();
}

std::string DealRecorder::doublingUnsaid() const {
    return record.withDoubling && !callWritten && decided == RecordEnd::Unfinished
               ? std::string(keyword(RecordLine::Doubling)) + '\n'
               : std::string();
}

void DealRecorder::takenBack(const KavPlayer& /*person*/, const std::vector<PlayMade>& kept) {
    if (!cutLines || !begun || closed || kept.size() >= playLines.size()) {
        return;
    }
    const std::size_t from = playLines[kept.size()];
    playLines.resize(kept.size());
    const std::vector<std::string> cut(stepLines.begin() + static_cast<std::ptrdiff_t>(from), stepLines.end());
    stepLines.resize(from);
    // The cut takes the last lines off what the sink was given, so it has to come before the
    // comments are sent.
    cutLines(static_cast<int>(cut.size()));
    // Written again in one write, as the comments they are now.
    std::string text;
    for (const std::string& line : cut) {
        // A line that an earlier takeback made a comment goes back unchanged, or the mark would
        // pile up. All go into stepLines again, so that later indexes still fit, but playLines
        // gets no entry for them.
        stepLines.push_back(line.rfind(commentMark, 0) == 0 ? line
                                                            : std::string{commentMark, ' '} + "taken back: " + line);
        text += stepLines.back() + '\n';
    }
    sink(text);
}

void DealRecorder::bidMade(const KavPlayer& bidder, int bid) {
    record.bidFor = true;
    const bool wasDue = bidDue != nullptr;
    // Cleared before followBidding(), which then empties the closing text. Bids made while no
    // prompt was open leave that text alone.
    bidDue = nullptr;
    RecordStep step;
    step.kind = StepKind::Bid;
    step.bid = bid;
    bids.emplace_back(&bidder, step);
    if (wasDue) {
        followBidding();
    }
}

void DealRecorder::dealtAgain() {
    RecordStep step;
    step.kind = StepKind::Redeal;
    bids.emplace_back(nullptr, step);
}

void DealRecorder::callMade(const KavPlayer& caller, Call call) {
    RecordStep step;
    step.kind = StepKind::Call;
    step.seat = caller.getSeat();
    step.call = call;
    // Set before followClosing(), so that the closing text no longer brings a doubling line of its
    // own.
    callWritten = true;
    followClosing();
    sink(stepLine(step) + '\n');
}

void DealRecorder::callRefused(const KavPlayer& human, const TypedWords& typed, std::string_view /*reason*/) {
    RecordStep step;
    step.kind = StepKind::RefusedCall;
    step.seat = human.getSeat();
    step.text = typedText(typed);
    callWritten = true;
    followClosing();
    sink(stepLine(step) + '\n');
}

void DealRecorder::bidRefused(const KavPlayer& human, const TypedWords& typed, std::string_view /*reason*/) {
    RecordStep step;
    step.kind = StepKind::RefusedBid;
    // No seat is set here; it is filled in from the player kept beside the step once the seats are
    // known.
    step.text = typedText(typed);
    bids.emplace_back(&human, step);
    followBidding();
}

void DealRecorder::refused(const KavPlayer& human, const TypedWords& typed, PlayVerdict /*verdict*/) {
    RecordStep step;
    step.kind = StepKind::Refused;
    step.seat = human.getSeat();
    step.text = typedText(typed);
    write(stepLine(step));
}

void DealRecorder::forfeited(int seat, const std::string& why) {
    RecordStep step;
    step.kind = StepKind::Forfeit;
    step.seat = seat;
    step.text = why;
    if (begun && !closed) {
        // Seat 1 stands for both farmers here, as endWonBy() only asks whether the winner is the
        // landlord.
        decided = endWonBy(seat == landlordSeat ? 1 : landlordSeat);
        followClosing();
        write(stepLine(step));
    }
}

void DealRecorder::comment(const std::string& text) {
    if (begun && !closed) {
        sink(commentLine(text) + '\n');
    }
}

DealRecord DealRecorder::openWhileBidding(const KavPlayer& due) const {
    // Works on a copy, so that it can be asked at each prompt without touching the record.
    DealRecord opening = record;
    const auto at = std::find(players.begin(), players.end(), &due);
    const auto first = static_cast<int>(at - players.begin());
    const auto seatOf = [&](const KavPlayer* player) {
        const auto index = static_cast<int>(std::find(players.begin(), players.end(), player) - players.begin());
        // Counts the seats from the one due. With that player at index 2, index 0 becomes (0 - 2 +
        // 3) % 3 = 1, index 1 becomes 2 and index 2 becomes 0.
        return (index - first + seatCount) % seatCount;
    };
    // The cards no one holds are the three the landlord would have taken.
    std::vector<Card> leftover = makeDeck();
    for (const KavPlayer* player : players) {
        const auto seat = static_cast<std::size_t>(seatOf(player));
        opening.names[seat] = player->getName();
        opening.dealt[seat] = player->getHand();
        for (const Card& card : player->getHand()) {
            const auto held = std::find(leftover.begin(), leftover.end(), card);
            if (held != leftover.end()) {
                leftover.erase(held);
            }
        }
        if (player == person) {
            opening.person = seatOf(player);
        }
    }
    opening.extra = leftover;
    opening.bidFor = true;
    // Each pair is copied, so the bids kept in the list stay without these provisional seats.
    for (auto [bidder, step] : bids) {
        if (bidder != nullptr) {
            step.seat = seatOf(bidder);
        }
        opening.bids.push_back(step);
    }
    return opening;
}

std::string DealRecorder::stoppedAtBid() const {
    // Needs bidDue to be set; followBidding() checks it before the call.
    DealRecord stopped = openWhileBidding(*bidDue);
    stopped.end = RecordEnd::Unfinished;
    std::string text;
    for (const std::string& line : openingLines(stopped)) {
        text += line + '\n';
    }
    for (const std::string& line : closingLines(stopped)) {
        text += line + '\n';
    }
    return text;
}

void DealRecorder::followBidding() {
    // From the opening lines on, the closing text belongs to followClosing().
    if (begun || closed) {
        return;
    }
    closing = bidDue != nullptr ? stoppedAtBid() : std::string();
    if (unwrittenClosing) {
        unwrittenClosing();
    }
}

void DealRecorder::forfeitedWhileBidding(const KavPlayer& forfeiter, const std::string& why) {
    if (begun || std::find(players.begin(), players.end(), &forfeiter) == players.end()) {
        return;
    }
    record = openWhileBidding(forfeiter);
    begun = true;
    std::string text;
    for (const std::string& line : openingLines(record)) {
        text += line + '\n';
    }
    // The forfeiter sits at seat 0, so the farmers have won. As begun is set, forfeited() then
    // writes its line as in any other deal.
    decided = RecordEnd::Farmers;
    followClosing();
    sink(text);
    forfeited(landlordSeat, why);
}

void DealRecorder::bidAsked(const KavPlayer& human, const BidsSoFar& /*bids*/) {
    record.bidFor = true;
    bidDue = &human;
    followBidding();
}

void DealRecorder::ended(RecordEnd end, const std::string& score) {
    if (!begun && end == RecordEnd::Unfinished && bidDue != nullptr) {
        // Stopped while the person was asked for a bid: the deal as far as
        // it went, the person at seat 0 and the others after it in turn, in
        // one write with its end.
        record = openWhileBidding(*bidDue);
        record.end = end;
        record.score = score;
        begun = true;
        std::string text;
        for (const std::string& line : openingLines(record)) {
            text += line + '\n';
        }
        // Closed before followClosing(), which empties the closing text, as the text sent below
        // already holds the end.
        closed = true;
        followClosing();
        for (const std::string& line : closingLines(record)) {
            text += line + '\n';
        }
        sink(text);
        return;
    }
    if (!begun || closed) {
        return;
    }
    // closingLines() is given the record alone, so the end and the score must be in it first.
    record.end = end;
    record.score = score;
    std::string text = end == RecordEnd::Unfinished ? doublingUnsaid() : std::string();
    closed = true;
    followClosing();
    for (const std::string& line : closingLines(record)) {
        text += line + '\n';
    }
    sink(text);
}
