#include "record/record_reader.h"

#include <optional>

#include "analysis/pattern_words.h"
#include "analysis/rank_counts.h"
#include "io/printable.h"
#include "players/bidding.h"
#include "search/deal_state.h"
#include "search/packed_moves.h"

namespace {

constexpr std::string_view blanks = " \t";

// The first word of a line and the rest after one blank.
struct Words {
    std::string_view first;
    std::string_view rest;
};

Words split(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        return {line, {}};
    }
    return {line.substr(0, blank), line.substr(blank + 1)};
}

std::optional<std::uint32_t> number(std::string_view text) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char digit : text) {
        value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    if (value > 0xFFFFFFFFULL) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

int copiesInDeck(int rank) { return rank > highestPlainRank ? 1 : copiesOfPlainFace; }

// "a fifth 9", "a second joker".
std::string oneTooMany(int rank) {
    const char* nth = rank > highestPlainRank ? "second" : "fifth";
    return std::string("a ") + nth + " " + std::string(faceOfRank(rank));
}

class Reader {
public:
    explicit Reader(std::string_view fileName) : fileName(fileName) {}

    RecordRead read(std::string_view text) {
        int lineNumber = 0;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            std::string_view line = text.substr(at, end - at);
            at = end + 1;
            ++lineNumber;
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            if (!take(lineNumber, line)) {
                return {{}, error};
            }
        }
        if (lineNumber == 0) {
            fail(1, "an empty file is no record: its first line must be '" + std::string(recordFirstLine) + "'");
            return {{}, error};
        }
        if (open && phase != Phase::Ended) {
            fail(lineNumber, "the record ends before deal " + std::to_string(current.deal) + " does");
            return {{}, error};
        }
        finishDeal();
        return {std::move(deals), {}};
    }

private:
    enum class Phase { Opening, Playing, Ended };

    bool fail(int line, const std::string& message) {
        error = std::string(fileName) + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    std::string who(int seat) const {
        const std::string& name = current.names[static_cast<std::size_t>(seat)];
        return name.empty() ? "seat " + std::to_string(seat) : printable(name);
    }

    bool take(int line, std::string_view text) {
        if (line == 1) {
            if (text == recordFirstLine) {
                return true;
            }
            if (text.substr(0, 13) == "climb-record ") {
                return fail(line,
                            "a record of version '" + printable(text.substr(13)) + "'; this program reads version 1");
            }
            return fail(line, "not a record: its first line must be '" + std::string(recordFirstLine) + "'");
        }
        if (text.find_first_not_of(blanks) == std::string_view::npos) {
            return true;
        }
        if (text[0] == '#') {
            const std::string_view comment = text.substr(text.size() > 1 && text[1] == ' ' ? 2 : 1);
            bool ok = true;
            std::string plain = unescapeText(comment, ok);
            // A comment after a deal's end opens the next deal.
            (open && phase != Phase::Ended ? current.comments : pendingComments)
                .push_back(ok ? plain : std::string(comment));
            return true;
        }
        const Words words = split(text);
        if (words.first == "deal") {
            return startDeal(line, words.rest);
        }
        if (!open) {
            return fail(line, "'" + printable(words.first) + "' before the first deal line");
        }
        if (words.first == "score") {
            return takeScore(line, words.rest);
        }
        if (phase == Phase::Ended) {
            return fail(line, "'" + printable(words.first) + "' after the end of deal " + std::to_string(current.deal));
        }
        if (words.first == "match" || words.first == "seat" || words.first == "you" || words.first == "hand" ||
            words.first == "extra") {
            return phase == Phase::Opening ? takeOpening(line, words)
                                           : fail(line, "'" + std::string(words.first) + "' after the first play");
        }
        if (words.first == "bid" || words.first == "refused-bid" || words.first == "redeal") {
            return phase == Phase::Opening ? takeBid(line, words)
                                           : fail(line, "'" + std::string(words.first) + "' after the first play");
        }
        if (words.first == "played" || words.first == "refused" || words.first == "forfeit" || words.first == "end") {
            if (phase == Phase::Opening && !beginPlay(line)) {
                return false;
            }
            return words.first == "end" ? takeEnd(line, words.rest) : takeStep(line, words);
        }
        return fail(line, "unknown line '" + printable(text, false, 40) + "'");
    }

    bool startDeal(int line, std::string_view rest) {
        if (open && phase != Phase::Ended) {
            return fail(
                line, "deal " + printable(rest) + " begins before deal " + std::to_string(current.deal) + " has ended");
        }
        const std::optional<std::uint32_t> deal = number(rest);
        if (!deal) {
            return fail(line, "'" + printable(rest) + "' is no deal number (0 to 4294967295)");
        }
        finishDeal();
        current = DealRecord{};
        current.deal = *deal;
        current.line = line;
        current.comments = std::move(pendingComments);
        pendingComments.clear();
        seatsNamed = {};
        handsDealt = {};
        extraDealt = false;
        inDeck = RankCounts{};
        forfeited = false;
        bidding = BidsSoFar{};
        lastBidder = -1;
        firstBidder = -1;
        redeals = 0;
        phase = Phase::Opening;
        open = true;
        return true;
    }

    void finishDeal() {
        if (open) {
            deals.push_back(std::move(current));
            open = false;
        }
    }

    std::optional<int> seatOf(std::string_view text) const {
        if (text.size() != 1 || text[0] < '0' || text[0] >= '0' + seatCount) {
            return std::nullopt;
        }
        return text[0] - '0';
    }

    // Faces separated by blanks; false with the first word that is none.
    bool faces(int line, std::string_view text, std::vector<Card>& cards) {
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
            if (++inDeck[rank] > copiesInDeck(rank)) {
                return fail(line, oneTooMany(rank) + " is dealt: the deck holds " + std::to_string(copiesInDeck(rank)));
            }
        }
        return true;
    }

    bool takeOpening(int line, const Words& words) {
        if (words.first == "match") {
            const Words parts = split(words.rest);
            const std::optional<std::uint32_t> k = number(parts.first);
            const std::optional<std::uint32_t> n = number(parts.rest);
            if (!k || !n || *k < 1 || *k > *n || *n > 100000) {
                return fail(line,
                            "'match " + printable(words.rest) + "' is no deal of a match (match K N, 1 <= K <= N)");
            }
            current.matchDeal = static_cast<int>(*k);
            current.matchDeals = static_cast<int>(*n);
            return true;
        }
        if (words.first == "extra") {
            std::vector<Card> cards;
            if (extraDealt) {
                return fail(line, "a second extra line");
            }
            if (!faces(line, words.rest, cards)) {
                return false;
            }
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
        if (words.first == "you") {
            if (current.person >= 0) {
                return fail(line, "a second 'you' line");
            }
            current.person = *seat;
            return true;
        }
        if (words.first == "seat") {
            if (seatsNamed[at]) {
                return fail(line, *seat == landlordSeat ? std::string("a second landlord (seat 0)")
                                                        : "a second seat " + std::to_string(*seat));
            }
            bool ok = true;
            current.names[at] = unescapeText(parts.rest, ok);
            if (!ok) {
                return fail(line, R"(a backslash that starts no escape (\\ or \xHH))");
            }
            seatsNamed[at] = true;
            return true;
        }
        if (handsDealt[at]) {
            return fail(line, "a second hand for seat " + std::to_string(*seat));
        }
        std::vector<Card> cards;
        if (!faces(line, parts.rest, cards)) {
            return false;
        }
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
    bool takeBid(int line, const Words& words) {
        if (words.first == "redeal") {
            if (bidding.count != seatCount || bidding.highest() != passBid) {
                return fail(line, "a redeal before all three seats have passed");
            }
            if (++redeals >= dealingsBeforeForcedBid) {
                return fail(line, "a redeal after the last dealing, where the first bidder is the landlord");
            }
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
        if (nextBidder() >= 0 && *seat != nextBidder()) {
            return fail(line, "it is " + who(nextBidder()) + "'s bid, not " + who(*seat) + "'s");
        }
        RecordStep step;
        step.seat = *seat;
        if (words.first == "refused-bid") {
            if (*seat != current.person) {
                return fail(line, "a refused bid for " + who(*seat) + ", who is not the person at the keyboard");
            }
            bool ok = true;
            step.kind = StepKind::RefusedBid;
            step.text = unescapeText(parts.rest, ok);
            const Words typed = split(step.text);
            if (step.text.empty() || (typed.rest.empty() && bidding.allows(bidOfWord(typed.first)))) {
                return fail(line,
                            who(*seat) + "'s refused bid '" + printable(step.text) + "' is a bid the rules allow");
            }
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
        if (bidding.count == 0) {
            firstBidder = *seat;
        }
        bidding.add(step.bid);
        if (step.bid != passBid) {
            highestBidder = *seat;
        }
        lastBidder = *seat;
        current.bids.push_back(std::move(step));
        return true;
    }

    // The bidding, when there was one, must have made seat 0 the landlord.
    bool biddingGaveTheSeat(int line) {
        if (current.bids.empty()) {
            return true;
        }
        if (!bidding.over()) {
            return fail(line, "deal " + std::to_string(current.deal) + "'s bidding is not over before its first play");
        }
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

    // The deal as dealt, once its opening lines are all there.
    bool beginPlay(int line) {
        if (!biddingGaveTheSeat(line)) {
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

    bool takeStep(int line, const Words& words) {
        const Words parts = split(words.rest);
        const std::optional<int> seat = seatOf(parts.first);
        if (!seat) {
            return fail(line, "'" + printable(parts.first) + "' is no seat (0 the landlord, 1 or 2)");
        }
        if (forfeited) {
            return fail(line, "a line after the forfeit, other than its end");
        }
        RecordStep step;
        step.seat = *seat;
        if (words.first == "forfeit") {
            step.kind = StepKind::Forfeit;
            bool ok = true;
            step.text = unescapeText(parts.rest, ok);
            forfeited = true;
            forfeitedSeat = *seat;
            current.steps.push_back(std::move(step));
            return true;
        }
        if (state.winner() >= 0) {
            return fail(line, "the deal is over: " + who(state.winner()) + " has played every card");
        }
        if (*seat != state.toMove()) {
            return fail(line, "it is " + who(state.toMove()) + "'s turn, not " + who(*seat) + "'s");
        }
        if (words.first == "refused") {
            step.kind = StepKind::Refused;
            return takeRefused(line, std::move(step), parts.rest);
        }
        if (parts.rest != "pass" && !faces(line, parts.rest, step.cards)) {
            return false;
        }
        const std::string faces = parts.rest == "pass" ? "pass" : joinSortedFaces(step.cards);
        const PackedCounts cards = packed::packedOf(countsOf(step.cards));
        if (!state.holds(cards)) {
            return fail(line, who(*seat) + " plays " + faces + " without holding them");
        }
        PackedPlay move = packedClassify(cards);
        move.cards = cards;
        if (move.type == PatternType::None) {
            if (state.leading()) {
                return fail(line, who(*seat) + " passes, but leads and must play");
            }
        } else if (move.type == PatternType::Invalid) {
            // The game takes such a group from a computer seat (the greedy
            // players make four plus four, and a four with triples), never
            // from the person.
            if (*seat == current.person) {
                return fail(line, who(*seat) + "'s " + faces + " is no combination");
            }
        } else if (!state.leading() && !playBeats(move, state.onTable())) {
            return fail(line, who(*seat) + "'s " + faces + " does not beat " + who(state.lastSeat()) + "'s " +
                                  describeTable(table));
        }
        if (move.type != PatternType::None) {
            table = step.cards;
        }
        state.apply(move);
        current.steps.push_back(std::move(step));
        return true;
    }

    // A refused line must be one the rules refuse, or a replay would play it.
    bool takeRefused(int line, RecordStep step, std::string_view rest) {
        if (step.seat != current.person) {
            return fail(line, "a refused line for " + who(step.seat) + ", who is not the person at the keyboard");
        }
        bool ok = true;
        step.text = unescapeText(rest, ok);
        if (!ok) {
            return fail(line, R"(a backslash that starts no escape (\\ or \xHH))");
        }
        std::vector<Card> cards;
        bool allFaces = true;
        for (std::size_t at = step.text.find_first_not_of(blanks); at != std::string::npos;
             at = step.text.find_first_not_of(blanks, at)) {
            const std::size_t end = std::min(step.text.find_first_of(blanks, at), step.text.size());
            const std::string face = step.text.substr(at, end - at);
            allFaces = allFaces && rankOf(face) >= 0;
            cards.emplace_back(face);
            at = end;
        }
        if (allFaces && cards.size() <= static_cast<std::size_t>(landlordHandSize)) {
            const PackedCounts counts = packed::packedOf(countsOf(cards));
            const PackedPlay move = packedClassify(counts);
            const bool accepted =
                state.holds(counts) && move.type != PatternType::Invalid &&
                (move.type == PatternType::None ? !state.leading()
                                                : state.leading() || playBeats(move, state.onTable()));
            if (accepted) {
                return fail(
                    line, who(step.seat) + "'s refused line '" + printable(step.text) + "' is a play the rules accept");
            }
        }
        current.steps.push_back(std::move(step));
        return true;
    }

    bool takeEnd(int line, std::string_view rest) {
        RecordEnd end = RecordEnd::Unfinished;
        if (rest == "landlord") {
            end = RecordEnd::Landlord;
        } else if (rest == "farmers") {
            end = RecordEnd::Farmers;
        } else if (rest != "unfinished") {
            return fail(line, "'end " + printable(rest) + "': a deal ends landlord, farmers or unfinished");
        }
        RecordEnd expected = RecordEnd::Unfinished;
        std::string because = "no one has played every card";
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
    std::string error;
    std::vector<DealRecord> deals;
    std::vector<std::string> pendingComments;
    DealRecord current;
    bool open = false;
    Phase phase = Phase::Opening;
    std::array<bool, seatCount> seatsNamed{};
    std::array<bool, seatCount> handsDealt{};
    bool extraDealt = false;
    RankCounts inDeck{};
    DealState state;
    std::vector<Card> table;
    bool forfeited = false;
    int forfeitedSeat = -1;
    // The bidding of the dealing being read.
    BidsSoFar bidding;
    int lastBidder = -1;
    int firstBidder = -1;
    int highestBidder = -1;
    int redeals = 0;
};

}  // namespace

RecordRead readRecord(std::string_view text, std::string_view fileName) { return Reader(fileName).read(text); }
