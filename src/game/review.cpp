/*
 * Gathers the person's decisions while a deal runs and later searches each position again to price
 * the play made against the search's choice. The watcher calls share one list: aboutToPlay opens a
 * pending decision, played completes and stores it, and takenBack cuts the list to the plays that
 * still stand. lines() reads that list, and two further functions turn its totals into a line of
 * text and back.
 */
#include "game/review.h"

#include <algorithm>

#include "analysis/rank_counts.h"
#include "game/hints.h"

namespace {

// The decisions marked as costly: at most this many, each costing at least
// this many points of the chance to win.
constexpr std::size_t mostMarked = 3;
constexpr int leastMarkedCost = 3;

std::string playText(const RankCounts& play) {
    const std::vector<Card> cards = cardsOfCounts(play);
    return cards.empty() ? "pass" : joinFaces(cards);
}

}  // namespace

// In integers, so that nothing of the floating-point library is linked for it.
int wholePercent(double chance) { return static_cast<int>((static_cast<long>(chance * 200.0) + 1) / 2); }

std::string percent(double chance) { return std::to_string(wholePercent(chance)) + " %"; }

// The players, the person and the deal are held by pointer or reference, so they must outlive the
// review; the person is recognised by address.
Review::Review(std::array<const KavPlayer*, seatCount> players, const KavPlayer& person, const DealState& deal,
               StrongSettings strong)
    : players(players), person(person), deal(deal), strong(strong) {
    this->strong.playouts = std::min(strong.playouts, mostStrongPlayouts);
}

void Review::aboutToPlay(const KavPlayer& mover) {
    if (&mover != &person) {
        return;
    }
    // The view is taken before the cards go down, since it must show the position the person chose
    // in.
    Decision decision{deal.view(person.getSeat()), {}, {}};
    if (!person.leads()) {
        if (const KavPlayer* last = playerAtSeat(players, person.getLastSeat())) {
            decision.table = last->getName() + "'s " + describeTable(person.getLastPlay());
        }
    }
    asked = decision;
}

// A play is stored only while a decision is pending, and the reset keeps one decision from being
// stored twice.
void Review::played(const KavPlayer& mover, const std::vector<Card>& cards) {
    if (&mover == &person && asked) {
        asked->played = countsOf(cards);
        decisions.push_back(*asked);
        asked.reset();
    }
}

void Review::takenBack(const KavPlayer& /*person*/, const std::vector<PlayMade>& kept) {
    const auto made =
        std::count_if(kept.begin(), kept.end(), [this](const PlayMade& play) { return play.mover == &person; });
    // The list is in play order, so the kept plays match its front: with 4 decisions and 2 of the
    // person's plays kept, the last 2 go. The min stops resize from adding blank decisions.
    decisions.resize(std::min(decisions.size(), static_cast<std::size_t>(made)));
    asked.reset();
}

// These words must stay in step with those ratingOfText matches, or the text no longer parses.
std::string ratingText(const ReviewRating& rating) {
    return "review: " + std::to_string(rating.decisions) + " decisions, " + std::to_string(rating.expertsPlay) +
           " the expert's play, " + std::to_string(rating.pointsGivenAway) + " points given away, " +
           std::to_string(rating.costly) + " costly";
}

std::optional<ReviewRating> ratingOfText(std::string_view text) {
    // The text's numbers, each followed by its words.
    constexpr std::array<std::string_view, 4> after{" decisions, ", " the expert's play, ", " points given away, ",
                                                    " costly"};
    constexpr std::string_view opening = "review: ";
    if (text.substr(0, opening.size()) != opening) {
        return std::nullopt;
    }
    text.remove_prefix(opening.size());
    std::array<int, after.size()> numbers{};
    for (std::size_t k = 0; k < after.size(); ++k) {
        std::size_t digits = 0;
        long value = 0;
        // Nine digits at most keep the value within an int; a tenth stays in the text and fails
        // the match of the words below.
        while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9') {
            value = value * 10 + (text[digits] - '0');
            ++digits;
        }
        if (digits == 0 || text.substr(digits, after[k].size()) != after[k]) {
            return std::nullopt;
        }
        numbers[k] = static_cast<int>(value);
        text.remove_prefix(digits + after[k].size());
    }
    if (!text.empty()) {
        return std::nullopt;
    }
    return ReviewRating{numbers[0], numbers[1], numbers[2], numbers[3]};
}

// Nothing is cached: each call runs one search per decision.
std::vector<std::string> Review::lines(ReviewRating* rating) const {
    struct Judged {
        RankCounts strongPlay;
        double own;
        double best;
    };
    std::vector<Judged> judged;
    int fewestPlayouts = strong.playouts;
    for (const Decision& decision : decisions) {
        // The person's play is judged inside the same search, on the same deals as its choice.
        const SearchResult result = searchPlays(decision.view, strong, {}, decision.played);
        const JudgedPlay* own = result.find(decision.played);
        const JudgedPlay* best = result.find(result.choice);
        judged.push_back({result.choice, own != nullptr ? own->chance() : 0, best != nullptr ? best->chance() : 0});
        fewestPlayouts = std::min(fewestPlayouts, own != nullptr ? own->playouts : 0);
    }
    // The costliest decisions, by the points of chance they gave away.
    std::vector<std::size_t> order(judged.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Taken from the rounded percents, so a cost equals the difference of the two figures printed:
    // 0.624 and 0.596 give 62 - 60 = 2. It is negative when the person's play was judged above the
    // search's choice.
    const auto cost = [&judged](std::size_t i) { return wholePercent(judged[i].best) - wholePercent(judged[i].own); };
    std::stable_sort(order.begin(), order.end(), [&cost](std::size_t a, std::size_t b) { return cost(a) > cost(b); });
    std::vector<bool> marked(judged.size(), false);
    // Costs run downwards, so the first one under the limit ends the loop: of 1, 7, 3, 4 and 5,
    // the 7, 5 and 4 are marked, and the 3 misses out because three are taken.
    for (std::size_t k = 0; k < order.size() && k < mostMarked && cost(order[k]) >= leastMarkedCost; ++k) {
        marked[order[k]] = true;
    }

    // Done before the early return below, so a deal without decisions still resets the rating to
    // zeros.
    if (rating != nullptr) {
        *rating = ReviewRating{};
        for (std::size_t i = 0; i < judged.size(); ++i) {
            ++rating->decisions;
            rating->expertsPlay += judged[i].strongPlay == decisions[i].played ? 1 : 0;
            // A negative cost adds nothing, so it cannot offset points lost elsewhere.
            rating->pointsGivenAway += std::max(0, cost(i));
            rating->costly += marked[i] ? 1 : 0;
        }
    }
    std::vector<std::string> out;
    if (decisions.empty()) {
        return out;
    }
    out.push_back("review of your decisions (the chance that your side wins, as the expert's search judged it, from " +
                  std::to_string(fewestPlayouts) + " or more deals of the cards you could not see):");
    for (std::size_t i = 0; i < decisions.size(); ++i) {
        const Decision& decision = decisions[i];
        const Judged& j = judged[i];
        const std::string number = std::to_string(i + 1) + ".";
        // Pads to four characters so that "9." and "10." line up; the size test keeps the unsigned
        // subtraction from wrapping.
        std::string line = std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + " " +
                           (decision.table.empty() ? "you lead" : "to beat " + decision.table) + ": you played " +
                           playText(decision.played) + " (" + percent(j.own) + ")";
        if (j.strongPlay == decision.played) {
            line += "; the strong play is the same";
        } else {
            line += "; the strong play: " + playText(j.strongPlay) + " (" + percent(j.best) + ")";
        }
        if (marked[i]) {
            line += "  <-- costs " + std::to_string(cost(i)) + " points";
        }
        out.push_back(line);
    }
    return out;
}
