#include "game/replay.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

#include "analysis/rank_counts.h"
#include "game/game.h"
#include "game/review.h"
#include "io/line_source.h"
#include "players/kav_human_player.h"

namespace {

// A seat that makes the plays its record holds, then leaves the deal.
class RecordedPlayer : public KavPlayer {
public:
    RecordedPlayer(std::string name, std::ostream& out, std::vector<std::vector<Card>> plays)
        : KavPlayer(std::move(name), out), plays(std::move(plays)) {}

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
};

// The player index of the landlord in the deal the number names, and
// whether the record's hands are those it deals: the deck is shuffled and
// the landlord drawn as the game does, from the same first random numbers.
struct DealtAgain {
    int landlord = 0;
    bool same = false;
};

DealtAgain dealAgain(const DealRecord& record) {
    std::srand(record.deal);
    std::vector<Card> deck = makeDeck();
    shuffleDeck(deck, randomIndex);
    DealtAgain dealt;
    dealt.landlord = randomIndex(playerCount);
    std::array<std::vector<Card>, seatCount> hands;
    for (int i = 0; i < cardsDealtRoundRobin; ++i) {
        const int seat = (i % playerCount + playerCount - dealt.landlord) % playerCount;
        hands[static_cast<std::size_t>(seat)].push_back(deck[static_cast<std::size_t>(i)]);
    }
    const std::vector<Card> extra(deck.begin() + cardsDealtRoundRobin, deck.end());
    dealt.same = countsOf(extra) == countsOf(record.extra);
    for (int seat = 0; seat < seatCount; ++seat) {
        const auto at = static_cast<std::size_t>(seat);
        dealt.same = dealt.same && countsOf(hands[at]) == countsOf(record.dealt[at]);
    }
    return dealt;
}

}  // namespace

bool dealtAsRecorded(const DealRecord& record) { return dealAgain(record).same; }

ReplayOutcome replayDeal(const DealRecord& record, std::ostream& out, const ReplaySettings& settings) {
    ReplayOutcome outcome;
    const DealtAgain dealt = dealAgain(record);
    if (!dealt.same) {
        outcome.failure = "the hands recorded are not those of deal " + std::to_string(record.deal);
        return outcome;
    }
    std::array<std::vector<std::vector<Card>>, seatCount> plays;
    std::string typed;
    for (const RecordStep& step : record.steps) {
        if (step.seat == record.person) {
            typed += (step.kind == StepKind::Refused ? step.text : joinFaces(step.cards)) + "\n";
        } else if (step.kind == StepKind::Played) {
            plays[static_cast<std::size_t>(step.seat)].push_back(step.cards);
        }
    }
    TextLineSource lines(typed);
    std::array<std::unique_ptr<KavPlayer>, playerCount> players;
    std::array<const KavPlayer*, playerCount> seen{};
    for (int index = 0; index < playerCount; ++index) {
        const int seat = (index + playerCount - dealt.landlord) % playerCount;
        const auto at = static_cast<std::size_t>(seat);
        const std::string& name = record.names[at];
        if (seat == record.person) {
            players[static_cast<std::size_t>(index)] = std::make_unique<KavHumanPlayer>(name, lines, out);
        } else {
            players[static_cast<std::size_t>(index)] = std::make_unique<RecordedPlayer>(name, out, plays[at]);
        }
        seen[static_cast<std::size_t>(index)] = players[static_cast<std::size_t>(index)].get();
    }
    if (settings.namePrompt) {
        out << "Please input your name:" << std::endl;
    }
    std::srand(record.deal);
    Game game(players[0].get(), players[1].get(), players[2].get(), randomIndex, out);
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
    if (review) {
        outcome.review = review->lines();
    }
    return outcome;
}
