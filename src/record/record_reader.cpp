/*
 * Checks a record line by line against the rules of the game and turns it into deals and errors in
 * the order of the file. take() receives a line, line() sorts it by its keyword, and the phase
 * decides what may follow; the plays are replayed on a DealState, so each move and the end must
 * fit the cards dealt. An ended deal is held until the next deal line or the end of the file,
 * since a score may still follow. mendRecordEnd() runs the same checks to find how far a record
 * that was cut off can be kept.
 */
#include "record/record_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "analysis/pattern_words.h"
#include "analysis/rank_counts.h"
#include "io/console.h"
#include "io/printable.h"
#include "players/bidding.h"
#include "players/kav_human_player.h"
#include "players/play_validation.h"
#include "record/deal_recorder.h"
#include "search/deal_state.h"
#include "search/packed_moves.h"

namespace {

// The most characters of a line's text an error quotes.
constexpr int longestQuote = 80;

std::string quoted(std::string_view text) { return printable(text, false, longestQuote); }

// The first word of a line and the rest after one blank.
struct Words {
    // Both are views into the line that was split and last no longer than its text.
    std::string_view first;
    std::string_view rest;
};

// Only the first blank divides, so the rest may hold more of them: "seat 1 a b" gives "seat" and
// "1 a b", and splitting that again gives "1" and "a b". A line without a blank is all first word,
// with an empty rest.
Words split(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        return {line, {}};
    }
    return {line.substr(0, blank), line.substr(blank + 1)};
}

std::optional<std::uint32_t> number(std::string_view text) {
    // Ten digits at most keep the sum below far inside 64 bits, so it cannot overflow before it is
    // compared. Signs and blanks are refused with everything else that is no digit.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char digit : text) {
        value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    // 4294967295 is the last value taken; 4294967296 also has ten digits and is stopped here.
    if (value > 0xFFFFFFFFULL) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// A rank above the plain ones is a joker, and the deck holds one of each.
int copiesInDeck(int rank) { return rank > highestPlainRank ? 1 : copiesOfPlainFace; }

// "a fifth 9", "a second joker".
std::string oneTooMany(int rank) {
    // Names the first copy past what copiesInDeck() allows.
    const char* nth = rank > highestPlainRank ? "second" : "fifth";
    return std::string("a ") + nth + " " + std::string(faceOfRank(rank));
}

}  // namespace

// The checks of a record's lines, a line at a time, and the deals and
// errors they make, ready in the order of the file.
struct RecordReader::Reader {
public:
    // Only a view of the name is kept, so the caller's text must outlive the reader.
    explicit Reader(std::string_view fileName) : fileName(fileName) {}

    // Takes the next line of the file, without its line break; `cut` when
    // it was longer than what is given.
    void take(std::string_view text, bool cut) {
        // Skipped lines are counted too, so that a later error names the right line of the file.
        // Clearing accepted first makes each early return below count as a line not accepted.
        ++lineNumber;
        accepted = false;
        if (stopped) {
            return;
        }
        // One carriage return at the end is dropped, so a file with CR LF line ends reads like one
        // with LF alone.
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        const bool dealLine = beginsDeal(text);
        // After an error the rest of that deal is passed over in silence, so one bad line makes
        // one error and not a string of them.
        if (skipping && !dealLine) {
            return;
        }
        skipping = false;
        // A line that was cut is not looked into, as the part left out could change what it says.
        if (cut) {
            fail(lineNumber,
                 "a line longer than " + std::to_string(longestRecordLine) + " bytes: '" + quoted(text) + "'");
            reportFailure();
            return;
        }
        if (open && phase != Phase::Ended && dealLine) {
            // The deal before it is lost, not the one that begins here.
            fail(lineNumber, "deal " + quoted(split(text).rest) + " begins before deal " +
                                 std::to_string(current.deal) + " has ended");
            reportFailure();
            // reportFailure() has just turned skipping on, which would throw away the new deal.
            // This same line goes on to startDeal() below.
            skipping = false;
        }
        // The one added is the line break. Blank lines and comments count as well, so a deal that
        // never ends cannot grow without limit.
        bytesOfDeal += text.size() + 1;
        if (open && phase != Phase::Ended && bytesOfDeal > mostBytesOfADeal) {
            fail(lineNumber, "deal " + std::to_string(current.deal) + " holds more than " +
                                 std::to_string(mostBytesOfADeal) + " bytes of lines");
            reportFailure();
            return;
        }
        accepted = line(lineNumber, text);
        if (!accepted) {
            reportFailure();
        }
    }

    // The end of the file.
    void finish() {
        if (stopped) {
            return;
        }
        if (lineNumber == 0) {
            fail(1, "an empty file is no record: its first line must be '" + std::string(recordFirstLine) + "'");
            reportFailure();
            return;
        }
        if (open && phase != Phase::Ended) {
            fail(lineNumber, "the record ends before deal " + std::to_string(current.deal) + " does");
            reportFailure();
        }
        // Hands over a last deal that has ended. It does nothing after the error above, which has
        // already closed the deal.
        finishDeal();
        stopped = true;
    }

    // A file that cannot be read any further: the deal it stops in is lost.
    void cannotRead(int code) {
        if (stopped) {
            return;
        }
        // The line that could not be read was never counted, hence the one added.
        error = std::string(fileName) + ":" + std::to_string(lineNumber + 1) + ": cannot read: " + std::strerror(code);
        // A deal that has ended is whole and goes out before the error; one still going is sent
        // along with the error instead.
        if (open && phase == Phase::Ended) {
            finishDeal();
        }
        ready.push_back({open ? std::move(current) : DealRecord{}, error});
        open = false;
        stopped = true;
    }

    // The next deal or error ready, in the order of the file.
    bool pop(DealRead& read) {
        // The results are walked with an index and cleared together once all are given out. False
        // means that more lines must be taken first, unless over() says that there are none to
        // come.
        if (taken == ready.size()) {
            ready.clear();
            taken = 0;
            return false;
        }
        read = std::move(ready[taken++]);
        return true;
    }

    bool over() const { return stopped; }
    bool lastAccepted() const { return accepted; }

    // The line that closes the deal being read if the file ends here: empty
    // when none is needed, nothing when the deal cannot be closed and is to
    // be dropped (it has no play yet).
    std::optional<std::string> closing() const {
        if (!open || phase == Phase::Ended) {
            return std::string();
        }
        if (phase == Phase::Opening) {
            return std::nullopt;
        }
        // A forfeit goes before the cards: seat 0 forfeiting makes seat 1 the winner, which gives
        // the farmers' end line. Without a forfeit or an empty hand the winner is negative and the
        // line says unfinished.
        int winner = state.winner();
        if (forfeited) {
            winner = forfeitedSeat == landlordSeat ? 1 : landlordSeat;
        }
        return endLine(winner < 0               ? RecordEnd::Unfinished
                       : winner == landlordSeat ? RecordEnd::Landlord
                                                : RecordEnd::Farmers);
    }

private:
    // Opening takes the seats, hands, extra cards and bids, Calling the doubling, and Playing the
    // plays, refused lines and a forfeit. Ended leaves room for a score line and comments.
    // startDeal() goes back to Opening.
    enum class Phase { Opening, Calling, Playing, Ended };

    // Always returns false, so that a check can end with "return fail(...)". It only stores the
    // message; reportFailure() puts it among the results.
    bool fail(int line, const std::string& message) {
        error = std::string(fileName) + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    // The error just made goes out in the file's order: after the deal
    // before it, when that one has ended; with what was read of the deal it
    // falls in, which is dropped, when it has not. The first line refused
    // ends the reading; any other goes on at the next deal line.
    void reportFailure() {
        DealRead failed;
        failed.error = error;
        if (open && phase == Phase::Ended) {
            finishDeal();
        } else if (open) {
            failed.deal = std::move(current);
            open = false;
        }
        // No deal was open, so the error's own line is given as the place. Line numbers start at
        // 1, which leaves 0 free to mean that none was set.
        if (failed.deal.line == 0) {
            failed.deal.line = lineNumber;
        }
        ready.push_back(std::move(failed));
        stopped = lineNumber == 1;
        skipping = true;
    }

    // Takes a valid seat only, as it is used as an index. A seat not named yet, or named with
    // nothing, shows as "seat 1".
    std::string who(int seat) const {
        const std::string& name = current.names[static_cast<std::size_t>(seat)];
        return name.empty() ? "seat " + std::to_string(seat) : printable(name);
    }

    bool line(int line, std::string_view text) {
        if (line == 1) {
            if (text == recordFirstLine) {
                return true;
            }
            // A file whose lines end with CR alone has no line feed to split at, so its first line
            // runs on after the format. That case gets a message of its own.
            if (text.substr(0, recordFirstLine.size() + 1) == std::string(recordFirstLine) + "\r") {
                return fail(line, "its lines end with a carriage return alone: a record's lines end with a line feed");
            }
            // The format with its blank but without the version: "climb-record 2" begins with it,
            // so the message can say that version 2 was found and 1 is read.
            const std::string_view format = recordFirstLine.substr(0, recordFirstLine.rfind(' ') + 1);
            if (text.substr(0, format.size()) == format) {
                return fail(line, "a record of version '" + printable(text.substr(format.size())) +
                                      "'; this program reads version " +
                                      std::string(recordFirstLine.substr(format.size())));
            }
            return fail(line, "not a record: its first line must be '" + std::string(recordFirstLine) + "'");
        }
        if (text.find_first_not_of(" \t") == std::string_view::npos) {
            return true;
        }
        if (text[0] == commentMark) {
            // One blank after the mark is dropped and no more, so a comment that was indented
            // keeps the rest of its blanks.
            const std::string_view comment = text.substr(text.size() > 1 && text[1] == ' ' ? 2 : 1);
            // A malformed escape does not refuse a comment, which is then kept as written. In a
            // name or a typed line it is an error.
            bool ok = true;
            std::string plain = unescapeText(comment, ok);
            // A comment after a deal's end opens the next deal.
            (open && phase != Phase::Ended ? current.comments : pendingComments)
                .push_back(ok ? plain : std::string(comment));
            return true;
        }
        const Words words = split(text);
        const std::optional<RecordLine> kind = recordLineOf(words.first);
        // Looked at before anything asks for an open deal, as this is the line that opens one.
        if (kind == RecordLine::Deal) {
            return startDeal(line, words.rest);
        }
        if (!open) {
            return fail(line, "'" + printable(words.first) + "' before the first deal line");
        }
        if (!kind) {
            return fail(line, "unknown line '" + quoted(text) + "'");
        }
        // Comes before the check for an ended deal, since a score is the one keyword besides a new
        // deal that may stand after the end.
        if (kind == RecordLine::Score) {
            return takeScore(line, words.rest);
        }
        if (phase == Phase::Ended) {
            return fail(line, "'" + printable(words.first) + "' after the end of deal " + std::to_string(current.deal));
        }
        return takeInDeal(line, *kind, words);
    }

    // A line of the deal between its deal line and its end, the end too.
    bool takeInDeal(int line, RecordLine kind, const Words& words) {
        // Used only when the phase is Calling or Playing: in Opening these lines are allowed, and
        // line() has refused them after the end.
        const std::string after = phase == Phase::Calling ? "' after the first call" : "' after the first play";
        switch (kind) {
            case RecordLine::Match:
            case RecordLine::Seat:
            case RecordLine::You:
            case RecordLine::Hand:
            case RecordLine::Extra:
                return phase == Phase::Opening ? takeOpening(line, kind, words)
                                               : fail(line, "'" + std::string(words.first) + after);
            case RecordLine::Bidding:
            case RecordLine::Bid:
            case RecordLine::RefusedBid:
            case RecordLine::Redeal:
                return phase == Phase::Opening ? takeBid(line, kind, words)
                                               : fail(line, "'" + std::string(words.first) + after);
            case RecordLine::Doubling:
                // Also true after a call that came without a doubling line, so the line cannot
                // follow the calls it should announce.
                if (current.withDoubling) {
                    return fail(line, "a doubling line after the doubling began");
                }
                if (phase != Phase::Opening) {
                    return fail(line, "'" + std::string(words.first) + after);
                }
                current.withDoubling = true;
                return beginCalls(line);
            case RecordLine::Call:
            case RecordLine::RefusedCall:
                // The first call begins the doubling by itself when no doubling line came before
                // it.
                if (phase == Phase::Opening && !beginCalls(line)) {
                    return false;
                }
                current.withDoubling = true;
                return phase == Phase::Calling ? takeCall(line, kind, words)
                                               : fail(line, "'" + std::string(words.first) + "' after the first play");
            default:
                break;
        }
        // A play, a refused line, a forfeit or the end.
        const bool biddingStopped = (kind == RecordLine::Forfeit && lostWhileBidding(words.rest)) ||
                                    (kind == RecordLine::End && stoppedAtSeat0sBid());
        // The first of these lines ends the opening. When the bidding was stopped part way its
        // result is not checked, but the seats, hands and extra cards must still all be there.
        if (phase == Phase::Opening && !beginPlay(line, biddingStopped)) {
            return false;
        }
        // A deal may end unfinished while the calls are made, but no play comes before the last call.
        if (phase == Phase::Calling && kind != RecordLine::End && !callsOver(line)) {
            return false;
        }
        return kind == RecordLine::End ? takeEnd(line, words.rest) : takeStep(line, kind, words);
    }

    bool startDeal(int line, std::string_view rest) {
        const std::optional<std::uint32_t> deal = number(rest);
        if (!deal) {
            return fail(line, "'" + printable(rest) + "' is no deal number (0 to 4294967295)");
        }
        // Hands over the deal before this one. It has ended by now, as take() reports one that has
        // not and closes it.
        finishDeal();
        current = DealRecord{};
        // The count starts again with this line: five characters for "deal " and one for the line
        // break, besides the number.
        bytesOfDeal = rest.size() + 6;
        current.deal = *deal;
        current.line = line;
        // The comments that stood between the last deal's end and this line belong to the deal
        // that begins here.
        current.comments = std::move(pendingComments);
        pendingComments.clear();
        // What is gathered for one deal is reset here, and a new field of that kind must join the
        // list. The state and the table are left out because beginPlay() sets them.
        seatsNamed = {};
        handsDealt = {};
        extraDealt = false;
        inDeck = RankCounts{};
        forfeited = false;
        bidding = BidsSoFar{};
        lastBidder = -1;
        firstBidder = -1;
        highestBidder = -1;
        redeals = 0;
        callsMade = 0;
        doublesMade = 0;
        phase = Phase::Opening;
        open = true;
        return true;
    }

    void finishDeal() {
        // Without an open deal this does nothing, so callers need not ask first.
        if (open) {
            ready.push_back({std::move(current), {}});
            open = false;
        }
    }

    std::optional<int> seatOf(std::string_view text) const {
        // Exactly one character, so "01" or "1x" is no seat.
        if (text.size() != 1 || text[0] < '0' || text[0] >= '0' + seatCount) {
            return std::nullopt;
        }
        return text[0] - '0';
    }

    // Faces separated by blanks; false with the first word that is none.
    bool faces(int line, std::string_view text, std::vector<Card>& cards) {
        // Runs of blanks are stepped over. In "9 9" the first face is at 0 and ends at 1, the next
        // starts at 2, and a missing blank after it puts its end at the size of the text. An empty
        // text gives no cards and is no error; the callers check the number.
        for (std::size_t at = text.find_first_not_of(' '); at != std::string_view::npos;
             at = text.find_first_not_of(' ', at)) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            const std::string_view face = text.substr(at, end - at);
            if (rankOf(face) < 0) {
                return fail(line, "'" + printable(face) + "' is no card");
            }
            cards.emplace_back(std::string(face));
            at = end;
        }
        return true;
    }

    // Counts dealt cards into the deck: no face more often than it is in it.
    bool deal(int line, const std::vector<Card>& cards) {
        for (const Card& card : cards) {
            const int rank = rankOf(card.face);
            if (rank < 0) {
                continue;  // faces() lets no other word through
            }
            // The count runs on over the hands and the extra cards, so the error falls on the line
            // that deals the card too many: with four 9s in the hands, a 9 among the extra cards
            // is "a fifth 9".
            if (++inDeck[rank] > copiesInDeck(rank)) {
                return fail(line, oneTooMany(rank) + " is dealt: the deck holds " + std::to_string(copiesInDeck(rank)));
            }
        }
        return true;
    }

    bool takeOpening(int line, RecordLine kind, const Words& words) {
        if (kind == RecordLine::Match) {
            const Words parts = split(words.rest);
            const std::optional<std::uint32_t> k = number(parts.first);
            const std::optional<std::uint32_t> n = number(parts.rest);
            // "match 3 5" passes, while "match 0 5" and "match 6 5" do not. The upper limit also
            // makes both numbers fit an int below.
            if (!k || !n || *k < 1 || *k > *n || *n > 100000) {
                return fail(line,
                            "'match " + printable(words.rest) + "' is no deal of a match (match K N, 1 <= K <= N)");
            }
            current.matchDeal = static_cast<int>(*k);
            current.matchDeals = static_cast<int>(*n);
            return true;
        }
        if (kind == RecordLine::Extra) {
            std::vector<Card> cards;
            if (extraDealt) {
                return fail(line, "a second extra line");
            }
            if (!faces(line, words.rest, cards)) {
                return false;
            }
            // The number is checked before the cards are counted into the deck, so a line of the
            // wrong length gets this message and not one about a card dealt too often.
            if (cards.size() != leftoverCards) {
                return fail(line, "the landlord's extra cards are " + std::to_string(leftoverCards) + ", not " +
                                      std::to_string(cards.size()));
            }
            extraDealt = true;
            current.extra = cards;
            return deal(line, cards);
        }
        const Words parts = split(words.rest);
        const std::optional<int> seat = seatOf(parts.first);
        if (!seat) {
            return fail(line, "'" + printable(parts.first) + "' is no seat (0 the landlord, 1 or 2)");
        }
        const auto at = static_cast<std::size_t>(*seat);
        if (kind == RecordLine::You) {
            // A negative seat means that no person has been named yet.
            if (current.person >= 0) {
                return fail(line, "a second 'you' line");
            }
            current.person = *seat;
            return true;
        }
        if (kind == RecordLine::Seat) {
            // A flag of its own rather than a look at the name, which may be empty.
            if (seatsNamed[at]) {
                return fail(line, *seat == landlordSeat ? std::string("a second landlord (seat 0)")
                                                        : "a second seat " + std::to_string(*seat));
            }
            bool ok = true;
            current.names[at] = unescapeText(parts.rest, ok);
            if (!ok) {
                return fail(line, R"(a backslash that starts no escape (\\ or \xHH))");
            }
            // Measured after the escapes are undone, so an escape counts as the one byte it stands
            // for.
            if (current.names[at].size() > longestName) {
                return fail(line, "a name longer than " + std::to_string(longestName) + " bytes, which the game keeps");
            }
            seatsNamed[at] = true;
            return true;
        }
        // Only a hand line is left at this point.
        if (handsDealt[at]) {
            return fail(line, "a second hand for seat " + std::to_string(*seat));
        }
        std::vector<Card> cards;
        if (!faces(line, parts.rest, cards)) {
            return false;
        }
        // This holds for the landlord as well: the extra cards stand on their own line, and
        // beginPlay() adds them to the hand.
        if (cards.size() != static_cast<std::size_t>(farmerHandSize)) {
            return fail(line, "seat " + std::to_string(*seat) + " is dealt " + std::to_string(cards.size()) +
                                  " cards, not " + std::to_string(farmerHandSize));
        }
        handsDealt[at] = true;
        current.dealt[at] = cards;
        return deal(line, cards);
    }

    // The seat that bids next in this dealing, or -1 when any may begin.
    int nextBidder() const { return lastBidder < 0 ? -1 : (lastBidder + 1) % seatCount; }

    // A bid, a refused bid line or a redeal, each where the rules allow it.
    bool takeBid(int line, RecordLine kind, const Words& words) {
        if (kind == RecordLine::Bidding) {
            // Set by a bid, a refused bid or a redeal too, so a bidding line must be the first of
            // them.
            if (current.bidFor) {
                return fail(line, "a bidding line after the bidding began");
            }
            current.bidFor = true;
            return true;
        }
        current.bidFor = true;
        if (kind == RecordLine::Redeal) {
            // Every seat must have bid in this dealing and none above a pass; one bid of 1 already
            // rules out a redeal.
            if (bidding.count != seatCount || bidding.highest() != passBid) {
                return fail(line, "a redeal before all three seats have passed");
            }
            // Counts this redeal first. The dealings number one more than the redeals, so the last
            // redeal allowed brings the count to one below the limit. With a limit of 3, two
            // redeals would pass and a third would not.
            if (++redeals >= dealingsBeforeForcedBid) {
                return fail(line, "a redeal after the last dealing, where the first bidder is the landlord");
            }
            // Only passes lead here, so highestBidder still has no seat, and the next first bid
            // sets firstBidder anew.
            bidding = BidsSoFar{};
            lastBidder = -1;
            current.bids.push_back({StepKind::Redeal, 0, {}, {}, 0});
            return true;
        }
        const Words parts = split(words.rest);
        const std::optional<int> seat = seatOf(parts.first);
        if (!seat) {
            return fail(line, "'" + printable(parts.first) + "' is no seat (0 the landlord, 1 or 2)");
        }
        if (bidding.over()) {
            return fail(line, "a bid after the bidding is over");
        }
        // Any seat may open a dealing; after that the turn goes round, seat 0 following seat 2.
        if (nextBidder() >= 0 && *seat != nextBidder()) {
            return fail(line, "it is " + who(nextBidder()) + "'s bid, not " + who(*seat) + "'s");
        }
        RecordStep step;
        step.seat = *seat;
        if (kind == RecordLine::RefusedBid) {
            // The person's line must therefore come before the first refused bid.
            if (*seat != current.person) {
                return fail(line, "a refused bid for " + who(*seat) + ", who is not the person at the keyboard");
            }
            step.kind = StepKind::RefusedBid;
            TypedWords typed;
            if (!typedLine(line, parts.rest, typed)) {
                return false;
            }
            step.text = typedText(typed);
            // A replay would take such a line as a bid, so it cannot stand as a refused one. Two
            // words or more never make a bid and need no further look.
            if (typed.size() == 0 || (typed.size() == 1 && bidding.allows(bidOfWord(typed.word(0))))) {
                return fail(line, who(*seat) + "'s refused bid '" + quoted(step.text) + "' is a bid the rules allow");
            }
            // Neither the bidding nor lastBidder changes, so the same seat is still due.
            current.bids.push_back(std::move(step));
            return true;
        }
        step.kind = StepKind::Bid;
        step.bid = bidOfWord(parts.rest);
        if (step.bid < 0) {
            return fail(line, "'" + printable(parts.rest) + "' is no bid (1, 2, 3 or pass)");
        }
        if (!bidding.allows(step.bid)) {
            return fail(line, who(*seat) + "'s bid " + std::to_string(step.bid) + " is not above " +
                                  std::to_string(bidding.highest()));
        }
        // Remembered because this seat becomes the landlord if everyone passes on the last
        // dealing.
        if (bidding.count == 0) {
            firstBidder = *seat;
        }
        bidding.add(step.bid);
        // The bid has passed allows(), so unless it is a pass it lies above those before it, and
        // the last such bidder is the highest.
        if (step.bid != passBid) {
            highestBidder = *seat;
        }
        lastBidder = *seat;
        current.bids.push_back(std::move(step));
        return true;
    }

    // The bidding, when there was one, must have made seat 0 the landlord.
    bool biddingGaveTheSeat(int line) {
        if (!current.bidFor) {
            return true;
        }
        if (!bidding.over()) {
            return fail(line, "deal " + std::to_string(current.deal) + "'s bidding is not over before its first play");
        }
        // With nothing but passes the first bidder has to take the seat, which the rules allow on
        // the last dealing only. The current dealing is redeals + 1, so a record without a redeal
        // is in its first.
        const bool forced = bidding.highest() == passBid;
        if (forced && redeals + 1 != dealingsBeforeForcedBid) {
            return fail(line, "everyone passed, but the cards were not dealt again");
        }
        const int landlord = forced ? firstBidder : highestBidder;
        if (landlord != landlordSeat) {
            return fail(line, who(landlord) + (forced ? " bid first on the last dealing" : " bid highest") +
                                  ", but seat 0 is the landlord");
        }
        return true;
    }

    // Whether the bidding stopped where seat 0's bid was due: seat 0 is
    // the seat that stopped it.
    bool stoppedAtSeat0sBid() const {
        // DealRecorder seats the player whose bid was due at 0, so a bidding that was cut off fits
        // only when seat 0 is next or when no one has bid in this dealing.
        return current.bidFor && !bidding.over() && (nextBidder() < 0 || nextBidder() == landlordSeat);
    }

    // Whether a forfeit stops the bidding: the seat that lost is the one
    // whose bid it was, seated as the landlord that lost.
    bool lostWhileBidding(std::string_view rest) const { return stoppedAtSeat0sBid() && split(rest).first == "0"; }

    // The deal as dealt, once its opening lines are all there.
    bool beginPlay(int line, bool biddingCut = false) {
        // Left out for a cut bidding, which has made no one the landlord by its bids.
        if (!biddingCut && !biddingGaveTheSeat(line)) {
            return false;
        }
        for (int seat = 0; seat < seatCount; ++seat) {
            const auto at = static_cast<std::size_t>(seat);
            if (!seatsNamed[at]) {
                return fail(line, "deal " + std::to_string(current.deal) + " has no seat " + std::to_string(seat) +
                                      " line before its first play");
            }
            if (!handsDealt[at]) {
                return fail(line, "deal " + std::to_string(current.deal) + " has no hand for seat " +
                                      std::to_string(seat) + " before its first play");
            }
        }
        if (!extraDealt) {
            return fail(line, "deal " + std::to_string(current.deal) + " has no extra line before its first play");
        }
        std::array<PackedCounts, seatCount> hands{};
        for (int seat = 0; seat < seatCount; ++seat) {
            std::vector<Card> hand = current.dealt[static_cast<std::size_t>(seat)];
            // The play starts with the extra cards already in the landlord's hand, while the
            // record goes on keeping them apart.
            if (seat == landlordSeat) {
                hand.insert(hand.end(), current.extra.begin(), current.extra.end());
            }
            hands[static_cast<std::size_t>(seat)] = packed::packedOf(countsOf(hand));
        }
        state = DealState(hands, landlordSeat);
        table.clear();
        phase = Phase::Playing;
        return true;
    }

    // The doubling follows the bidding and the opening lines, before the first play.
    bool beginCalls(int line) {
        // Only a deal that was bid for has a doubling.
        if (!current.bidFor) {
            return fail(line, "a call in deal " + std::to_string(current.deal) + ", which was not bid for");
        }
        // Checks the opening and builds the state, but leaves the phase at Playing, so Calling is
        // set after it.
        if (!beginPlay(line)) {
            return false;
        }
        phase = Phase::Calling;
        return true;
    }

    // The seat that calls next: each farmer in turn, then the landlord when
    // one doubled; -1 when the doubling is over.
    int nextCaller() const {
        // No calls made gives seat 1 and one call gives seat 2. After two calls it is seat 0 if a
        // farmer doubled, otherwise -1, and after the landlord's call it is -1 as well.
        if (callsMade < seatCount - 1) {
            return callsMade + 1;
        }
        return callsMade == seatCount - 1 && doublesMade > 0 ? landlordSeat : -1;
    }

    bool callsOver(int line) {
        // Reached from a play, a refused line or a forfeit. An end line does not come this way, as
        // a deal may stop among the calls.
        if (nextCaller() >= 0) {
            return fail(line, "deal " + std::to_string(current.deal) + "'s doubling is not over before its first play");
        }
        phase = Phase::Playing;
        return true;
    }

    // A call, or a refused call line, in turn.
    bool takeCall(int line, RecordLine kind, const Words& words) {
        const Words parts = split(words.rest);
        const std::optional<int> seat = seatOf(parts.first);
        if (!seat) {
            return fail(line, "'" + printable(parts.first) + "' is no seat (0 the landlord, 1 or 2)");
        }
        const int next = nextCaller();
        if (next < 0) {
            return fail(line, "a call after the doubling is over");
        }
        if (*seat != next) {
            return fail(line, "it is " + who(next) + "'s call, not " + who(*seat) + "'s");
        }
        // The one call besides a pass that is open to this seat.
        const Call offered = callOfSeat(*seat);
        RecordStep step;
        step.seat = *seat;
        if (kind == RecordLine::RefusedCall) {
            if (*seat != current.person) {
                return fail(line, "a refused call for " + who(*seat) + ", who is not the person at the keyboard");
            }
            step.kind = StepKind::RefusedCall;
            TypedWords typed;
            if (!typedLine(line, parts.rest, typed)) {
                return false;
            }
            step.text = typedText(typed);
            // As with a refused bid, a single word that the rules would take cannot have been
            // refused.
            if (typed.size() == 0 || (typed.size() == 1 && isCallWord(typed.word(0), offered))) {
                return fail(line, who(*seat) + "'s refused call '" + quoted(step.text) + "' is a call the rules allow");
            }
            // callsMade stays as it is, so the same seat must still make its call.
            current.calls.push_back(std::move(step));
            return true;
        }
        const int call = callOfWord(parts.rest);
        if (call < 0) {
            return fail(line, "'" + printable(parts.rest) + "' is no call (pass, double or redouble)");
        }
        step.kind = StepKind::Call;
        step.call = static_cast<Call>(call);
        // A pass is open to each caller; anything else has to be the call offered to that seat.
        if (step.call != Call::Pass && step.call != offered) {
            return fail(line, who(*seat) + " may " + std::string(callWord(offered)) + ", not " +
                                  std::string(callWord(step.call)));
        }
        ++callsMade;
        // Only doubles are counted, as they decide whether the landlord is asked at all.
        doublesMade += step.call == Call::Double ? 1 : 0;
        current.calls.push_back(std::move(step));
        return true;
    }

    bool takeStep(int line, RecordLine kind, const Words& words) {
        const Words parts = split(words.rest);
        const std::optional<int> seat = seatOf(parts.first);
        if (!seat) {
            return fail(line, "'" + printable(parts.first) + "' is no seat (0 the landlord, 1 or 2)");
        }
        // Once a seat has forfeited nothing can be played, so the only line of play left is the
        // end.
        if (forfeited) {
            return fail(line, "a line after the forfeit, other than its end");
        }
        RecordStep step;
        step.seat = *seat;
        // Handled before the checks of the winner and the turn, so a seat may forfeit when another
        // is to move.
        if (kind == RecordLine::Forfeit) {
            if (*seat == current.person) {
                return fail(line,
                            "a forfeit for " + who(*seat) + ", the person at the keyboard: only a program forfeits");
            }
            step.kind = StepKind::Forfeit;
            bool ok = true;
            step.text = unescapeText(parts.rest, ok);
            forfeited = true;
            forfeitedSeat = *seat;
            current.steps.push_back(std::move(step));
            return true;
        }
        // From here on a play and a refused line go the same way: the deal must still be going and
        // the seat must be the one to move.
        if (state.winner() >= 0) {
            return fail(line, "the deal is over: " + who(state.winner()) + " has played every card");
        }
        if (*seat != state.toMove()) {
            return fail(line, "it is " + who(state.toMove()) + "'s turn, not " + who(*seat) + "'s");
        }
        if (kind == RecordLine::Refused) {
            step.kind = StepKind::Refused;
            return takeRefused(line, std::move(step), parts.rest);
        }
        // A pass leaves the step without cards, and judgePlay() is given that empty list for it.
        const bool pass = parts.rest == passWord;
        if (!pass && !faces(line, parts.rest, step.cards)) {
            return false;
        }
        // This text for the messages hides the method of the same name for the rest of the
        // function.
        const std::string faces = pass ? std::string(passWord) : quoted(joinSortedFaces(step.cards));
        const Judgement judged = judgePlay(state, step.cards);
        const PackedPlay& move = judged.play;
        if (judged.verdict == PlayVerdict::NotHeld) {
            return fail(line, who(*seat) + " plays " + faces + " without holding them");
        }
        if (judged.verdict == PlayVerdict::MustPlay) {
            return fail(line, who(*seat) + " passes, but leads and must play");
        }
        if (judged.verdict == PlayVerdict::WrongType) {
            // The game takes such a group from a computer seat (the greedy
            // players make four plus four, and a four with triples), never
            // from the person.
            if (*seat == current.person) {
                return fail(line, who(*seat) + "'s " + faces + " is no combination");
            }
        } else if (judged.verdict == PlayVerdict::NotBigEnough &&
                   (*seat == current.person || greedyMove(state).cards != move.cards)) {
            // The greedy players answer some plays with a group that does
            // not beat them, and the game takes it from them.
            return fail(line, who(*seat) + "'s " + faces + " does not beat " + who(state.lastSeat()) + "'s " +
                                  describeTable(table));
        }
        // A pass leaves the table as it is. The table serves only the message above, which names
        // the play that was not beaten.
        if (move.type != PatternType::None) {
            table = step.cards;
        }
        // Done after all the checks, so a refused line never changes the state.
        state.apply(move);
        current.steps.push_back(std::move(step));
        return true;
    }

    // A line the person typed, its words as the game splits them. A line
    // break within it would be two lines when it is typed again.
    bool typedLine(int line, std::string_view escaped, TypedWords& typed) {
        bool ok = true;
        const std::string text = unescapeText(escaped, ok);
        if (!ok) {
            return fail(line, R"(a backslash that starts no escape (\\ or \xHH))");
        }
        if (text.find_first_of("\n\r") != std::string::npos) {
            return fail(line, "a typed line that holds a line break");
        }
        typed.take(text);
        return true;
    }

    // A refused line must be one the rules refuse, or a replay would play it.
    bool takeRefused(int line, RecordStep step, std::string_view rest) {
        if (step.seat != current.person) {
            return fail(line, "a refused line for " + who(step.seat) + ", who is not the person at the keyboard");
        }
        TypedWords typed;
        if (!typedLine(line, rest, typed)) {
            return false;
        }
        step.text = typedText(typed);
        // A word cut short is not the face it may begin with.
        bool whole = true;
        // One word cut short is enough to leave the rules unasked, since the cards made from it
        // may not be what was typed.
        for (int i = 0; i < typed.size(); ++i) {
            whole = whole && !typed.wasCut(i);
        }
        if (whole && judgePlay(state, typedCards(typed)).verdict == PlayVerdict::Accepted) {
            return fail(line,
                        who(step.seat) + "'s refused line '" + quoted(step.text) + "' is a play the rules accept");
        }
        // The state is not touched, so the same seat is still to move.
        current.steps.push_back(std::move(step));
        return true;
    }

    bool takeEnd(int line, std::string_view rest) {
        const auto word =
            static_cast<std::size_t>(std::find(endWords.begin(), endWords.end(), rest) - endWords.begin());
        // The search gives the place of the word in endWords, which is also the value of its
        // RecordEnd: "farmers" is at 1. The size of the table means that the word was not found.
        if (word == endWords.size()) {
            return fail(line, "'end " + printable(rest) + "': a deal ends landlord, farmers or unfinished");
        }
        const auto end = static_cast<RecordEnd>(word);
        RecordEnd expected = RecordEnd::Unfinished;
        std::string because = "no one has played every card";
        // Asked before the cards, as a forfeit ends the deal with cards still held. Seat 2
        // forfeiting gives the landlord the deal, although seat 1 did not forfeit.
        if (forfeited) {
            expected = forfeitedSeat == landlordSeat ? RecordEnd::Farmers : RecordEnd::Landlord;
            because = who(forfeitedSeat) + " forfeited the deal";
        } else if (state.winner() >= 0) {
            expected = state.winner() == landlordSeat ? RecordEnd::Landlord : RecordEnd::Farmers;
            because = who(state.winner()) + " has played every card";
        }
        if (end != expected) {
            return fail(line, "'end " + printable(rest) + "' does not follow from the play: " + because);
        }
        current.end = end;
        // The deal stays open although it has ended, so that a score line can still reach it.
        phase = Phase::Ended;
        return true;
    }

    bool takeScore(int line, std::string_view rest) {
        if (phase != Phase::Ended || !current.score.empty()) {
            return fail(line, "a score line stands once after a deal's end");
        }
        bool ok = true;
        current.score = unescapeText(rest, ok);
        return true;
    }

    std::string_view fileName;
    // The last message made by fail() or cannotRead().
    std::string error;
    std::vector<DealRead> ready;  // what the lines so far have made, from `taken` on
    std::size_t taken = 0;
    int lineNumber = 0;
    bool stopped = false;   // the file is no record, or cannot be read
    bool skipping = false;  // after an error, until the next deal line
    bool accepted = false;  // the last line taken
    // Starts again at each deal line.
    std::size_t bytesOfDeal = 0;
    // Comments read while no unfinished deal is open; the next deal line takes them.
    std::vector<std::string> pendingComments;
    // Holds a deal only while open is true, as it is moved out when handed over.
    DealRecord current;
    // True from the deal line until the deal is handed over or dropped, so also after its end
    // line; the phase tells the two apart.
    bool open = false;
    Phase phase = Phase::Opening;
    std::array<bool, seatCount> seatsNamed{};
    std::array<bool, seatCount> handsDealt{};
    bool extraDealt = false;
    // How many of each rank have been dealt so far, not how many are left.
    RankCounts inDeck{};
    // Belongs to the current deal from beginPlay() on, and is not read while the phase is Opening.
    DealState state;
    std::vector<Card> table;
    bool forfeited = false;
    // Read only when forfeited is true, so startDeal() need not reset it.
    int forfeitedSeat = -1;
    // The bidding of the dealing being read.
    BidsSoFar bidding;
    // The last seat to bid in this dealing, or -1 before its first bid.
    int lastBidder = -1;
    int firstBidder = -1;
    int highestBidder = -1;
    int redeals = 0;
    // The doubling's calls so far.
    int callsMade = 0;
    int doublesMade = 0;
};

RecordReader::RecordReader(LineSource& lines, std::string_view fileName)
    : lines(lines), reader(std::make_unique<Reader>(fileName)) {}

// Defined here because a unique_ptr needs the whole type of Reader to destroy it.
RecordReader::~RecordReader() = default;

bool RecordReader::next(DealRead& read) {
    // One line may make no result, one, or two, such as an ended deal and the error after it. A
    // new line is read only when none is waiting, and once the reader is over the rest is given
    // out before false is returned.
    while (!reader->pop(read)) {
        if (reader->over()) {
            return false;
        }
        LeadingText text(longestRecordLine);
        const ReadResult got = lines.readLine(text);
        if (got == ReadResult::Line) {
            reader->take(text.text(), text.cut());
        } else if (got == ReadResult::End) {
            reader->finish();
        } else {
            reader->cannotRead(lines.error());
        }
    }
    return true;
}

namespace {

// Gives the reader each line of a text, as a file would.
template <typename Take>
void eachLine(std::string_view text, Take take) {
    // The last value passed on is the offset just past the line's break. In "ab\ncd" the first
    // line gives 3, and the second gives 6, one past the text, as its break is missing. A break at
    // the very end makes no empty line after it.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        take(line.substr(0, longestRecordLine), line.size() > longestRecordLine, end + 1);
        at = end + 1;
    }
}

}  // namespace

RecordRead readRecord(std::string_view text, std::string_view fileName) {
    RecordReader::Reader reader(fileName);
    eachLine(text, [&reader](std::string_view line, bool cut, std::size_t /*end*/) { reader.take(line, cut); });
    reader.finish();
    RecordRead read;
    for (DealRead deal; reader.pop(deal);) {
        // Of a deal that comes with an error only the message is kept.
        if (deal.error.empty()) {
            read.deals.push_back(std::move(deal.deal));
        } else {
            read.errors.push_back(deal.error);
        }
    }
    read.error = read.errors.empty() ? std::string() : read.errors.front();
    return read;
}

RecordMend mendRecordEnd(std::string_view tail) {
    // Everything up to and including the last line break; what follows is a line that was not
    // finished.
    const std::size_t whole = tail.rfind('\n') == std::string_view::npos ? 0 : tail.rfind('\n') + 1;
    // Where the last deal begins: what comes before it is left as it is.
    std::size_t lastDeal = std::string_view::npos;
    eachLine(tail.substr(0, whole), [&](std::string_view line, bool /*cut*/, std::size_t end) {
        if (beginsDeal(line)) {
            // Goes back from the offset past the break to the start of the line: "deal 7" at
            // offset 20 has end 27, and 27 - 6 - 1 is 20. Later deal lines overwrite earlier ones.
            lastDeal = end - line.size() - 1;
        }
    });
    // Without a deal line there is nothing to close, and only the unfinished last line goes.
    RecordMend mend{whole, {}};
    if (lastDeal == std::string_view::npos) {
        return mend;
    }
    // Until some line lets the deal be closed, the whole deal is to be dropped.
    mend.keep = lastDeal;
    RecordReader::Reader reader("");
    // The reader holds its first line to the format, and the part given to it starts at a deal
    // line, so that line is supplied by hand.
    reader.take(recordFirstLine, false);
    bool going = true;
    // Called after each accepted line, so the last call decides where the record is kept to. Among
    // the opening lines there is no closing and nothing moves; for a deal that has ended the
    // closing is empty and no end line is added.
    const auto closeAt = [&](std::size_t end, std::string_view lineBreak) {
        const std::optional<std::string> closing = reader.closing();
        if (closing) {
            mend.keep = end;
            mend.add = std::string(lineBreak) + *closing + (closing->empty() ? "" : "\n");
        }
    };
    eachLine(tail.substr(lastDeal, whole - lastDeal), [&](std::string_view line, bool cut, std::size_t end) {
        if (going) {
            reader.take(line, cut);
            // The first line refused stops the reading for good, and the record is kept no further
            // than the line before it.
            going = reader.lastAccepted();
            if (going) {
                closeAt(lastDeal + end, {});
            }
        }
    });
    // The unfinished last line is kept if the rules accept it as it stands. Its missing break then
    // goes in front of the closing line: "\n" and "end unfinished\n" for a deal that was still
    // being played.
    if (going && whole < tail.size()) {
        reader.take(tail.substr(whole), tail.size() - whole > longestRecordLine);
        if (reader.lastAccepted()) {
            closeAt(tail.size(), "\n");
        }
    }
    return mend;
}
