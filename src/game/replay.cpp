#include "game/replay.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

#include "analysis/rank_counts.h"
#include "game/game.h"
#include "game/review.h"
#include "io/console.h"
#include "io/line_source.h"
#include "io/printable.h"
#include "players/kav_human_player.h"

namespace {

// What a seat's record holds of it: its plays, bids and calls.
struct SeatSteps {
    std::vector<std::vector<Card>> plays;
    std::vector<int> bids;
    std::vector<Call> calls;
};

// A seat that makes the plays, bids and calls its record holds, then leaves the deal.
class RecordedPlayer : public KavPlayer {
public:
    RecordedPlayer(std::string name, std::ostream& out, SeatSteps steps)
        : KavPlayer(std::move(name), out),
          plays(std::move(steps.plays)),
          bids(std::move(steps.bids)),
          calls(std::move(steps.calls)) {}

    bool doubles(const std::vector<Card>& /*extra*/, int /*doubledSoFar*/) override {
        if (nextCall >= calls.size()) {
            leaveDeal();
            return false;
        }
        return calls[nextCall++] != Call::Pass;
    }

    int bid(const BidsSoFar& /*bids*/) override {
        if (nextBid >= bids.size()) {
            leaveDeal();
            return passBid;
        }
        return bids[nextBid++];
    }

    std::vector<Card> play() override {
        if (next >= plays.size()) {
            leaveDeal();
            return {};
        }
        std::vector<Card> cards = plays[next++];
        removeCards(cards);
        return cards;
    }

private:
    std::vector<std::vector<Card>> plays;
    std::size_t next = 0;
    std::vector<int> bids;
    std::size_t nextBid = 0;
    std::vector<Call> calls;
    std::size_t nextCall = 0;
};

// The player index of the landlord in the deal the number names, and
// whether the record's hands are those it deals: the deck is shuffled and
// the landlord drawn as the game does, from the same first random numbers.
struct DealtAgain {
    int landlord = 0;
    bool same = false;
};

// With bidding, the landlord's index: the dealings are dealt again until
// the last, whose first bidder the draw names; the seat 0 bidder's index
// follows from it, and every bid of every dealing must be made in turn from
// its dealing's first bidder. -1 when they are not.
int landlordByBids(const DealRecord& record, Dealing& dealt) {
    std::vector<int> firsts;
    std::vector<std::vector<int>> seats(1);
    for (const RecordStep& step : record.bids) {
        if (step.kind == StepKind::Redeal) {
            seats.emplace_back();
        } else if (step.kind == StepKind::Bid) {
            seats.back().push_back(step.seat);
        }
    }
    for (std::size_t dealing = 0; dealing < seats.size(); ++dealing) {
        dealt = dealCards(randomIndex);
        firsts.push_back(dealt.drawn);
    }
    // The last dealing's seat 0: its place among the bidders, from the first.
    // A program that lost while bidding is seat 0, whose bid was next.
    const std::vector<int>& last = seats.back();
    int landlord = (firsts.back() + static_cast<int>(last.size())) % playerCount;
    for (std::size_t k = 0; k < last.size(); ++k) {
        if (last[k] == landlordSeat) {
            landlord = (firsts.back() + static_cast<int>(k)) % playerCount;
        }
    }
    for (std::size_t dealing = 0; dealing < seats.size() && landlord >= 0; ++dealing) {
        for (std::size_t k = 0; k < seats[dealing].size(); ++k) {
            const int index = (firsts[dealing] + static_cast<int>(k)) % playerCount;
            if ((seats[dealing][k] + landlord) % playerCount != index) {
                return -1;
            }
        }
    }
    return landlord;
}

DealtAgain dealAgain(const DealRecord& record) {
    std::srand(record.deal);
    Dealing dealing;
    DealtAgain dealt;
    if (!record.bidFor) {
        dealing = dealCards(randomIndex);
        dealt.landlord = dealing.drawn;
    } else {
        dealt.landlord = landlordByBids(record, dealing);
        if (dealt.landlord < 0) {
            return dealt;
        }
    }
    dealt.same = countsOf(dealing.leftover()) == countsOf(record.extra);
    for (int index = 0; index < playerCount; ++index) {
        const auto seat = static_cast<std::size_t>((index + playerCount - dealt.landlord) % playerCount);
        dealt.same = dealt.same && countsOf(dealing.hand(index)) == countsOf(record.dealt[seat]);
    }
    return dealt;
}

// The person's recorded lines, each written to `out` as it is read, as the
// terminal showed it where it was typed.
class EchoedLines final : public LineSource {
public:
    EchoedLines(LineSource& from, std::ostream& out) : from(from), out(out) {}

    ReadResult readLine(LineSink& sink) override {
        struct Whole final : LineSink {
            std::string text;
            void take(std::string_view piece) override { text.append(piece); }
        } line;
        const ReadResult read = from.readLine(line);
        if (read == ReadResult::Line) {
            out << printable(line.text, false, static_cast<int>(line.text.size())) << '\n';
            sink.take(line.text);
        }
        return read;
    }

private:
    LineSource& from;
    std::ostream& out;
};

}  // namespace

bool dealtAsRecorded(const DealRecord& record) { return dealAgain(record).same; }

ReplayOutcome replayDeal(const DealRecord& record, std::ostream& out, const ReplaySettings& settings) {
    ReplayOutcome outcome;
    const DealtAgain dealt = dealAgain(record);
    if (!dealt.same) {
        outcome.failure = "the hands recorded are not those of deal " + std::to_string(record.deal);
        return outcome;
    }
    std::array<SeatSteps, seatCount> seats;
    std::string typed;
    for (const RecordStep& step : record.bids) {
        if (step.kind == StepKind::Redeal) {
            continue;
        }
        if (step.seat == record.person) {
            typed += (step.kind == StepKind::RefusedBid ? step.text
                      : step.bid == passBid             ? std::string()
                                                        : std::string(bidWord(step.bid))) +
                     "\n";
        } else if (step.kind == StepKind::Bid) {
            seats[static_cast<std::size_t>(step.seat)].bids.push_back(step.bid);
        }
    }
    for (const RecordStep& step : record.calls) {
        if (step.seat == record.person) {
            typed += (step.kind == StepKind::RefusedCall ? step.text
                      : step.call == Call::Pass          ? std::string()
                                                         : std::string(callWord(step.call))) +
                     "\n";
        } else if (step.kind == StepKind::Call) {
            seats[static_cast<std::size_t>(step.seat)].calls.push_back(step.call);
        }
    }
    for (const RecordStep& step : record.steps) {
        if (step.seat == record.person) {
            typed += (step.kind == StepKind::Refused ? step.text : joinFaces(step.cards)) + "\n";
        } else if (step.kind == StepKind::Played) {
            seats[static_cast<std::size_t>(step.seat)].plays.push_back(step.cards);
        }
    }
    TextLineSource recorded(typed);
    EchoedLines echoed(recorded, out);
    LineSource& lines = settings.echoTyped ? static_cast<LineSource&>(echoed) : recorded;
    std::array<std::unique_ptr<KavPlayer>, playerCount> players;
    std::array<const KavPlayer*, playerCount> seen{};
    for (int index = 0; index < playerCount; ++index) {
        const int seat = (index + playerCount - dealt.landlord) % playerCount;
        const auto at = static_cast<std::size_t>(seat);
        // A record's names come from outside: no byte of them drives the terminal.
        const std::string name = printable(record.names[at], false, static_cast<int>(longestName));
        if (seat == record.person) {
            players[static_cast<std::size_t>(index)] = std::make_unique<KavHumanPlayer>(name, lines, out);
        } else {
            players[static_cast<std::size_t>(index)] = std::make_unique<RecordedPlayer>(name, out, seats[at]);
        }
        seen[static_cast<std::size_t>(index)] = players[static_cast<std::size_t>(index)].get();
    }
    if (settings.namePrompt) {
        out << "Please input your name:" << std::endl;
        if (settings.echoTyped && record.person >= 0) {
            out << printable(record.names[static_cast<std::size_t>(record.person)], false,
                             static_cast<int>(longestName))
                << std::endl;
        }
    }
    std::srand(record.deal);
    Game game(players[0].get(), players[1].get(), players[2].get(), randomIndex, out);
    if (record.withDoubling) {
        game.doubleAfterBidding();
    } else if (record.bidFor) {
        game.bidForLandlord();
    }
    if (settings.watcher != nullptr) {
        game.addWatcher(settings.watcher);
    }
    std::unique_ptr<Review> review;
    if (settings.reviewSeat >= 0) {
        const int index = (settings.reviewSeat + dealt.landlord) % playerCount;
        review = std::make_unique<Review>(seen, *seen[static_cast<std::size_t>(index)], game.state(), settings.adviser);
        game.addWatcher(review.get());
    }
    game.run();
    outcome.finished = game.state().winner() >= 0;
    outcome.landlordWon = game.state().winner() == landlordSeat;
    if (record.bidFor && outcome.finished) {
        outcome.stake = game.stake().describe();
    }
    if (review) {
        outcome.review = review->lines();
    }
    return outcome;
}
