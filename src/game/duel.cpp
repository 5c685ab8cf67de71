/*
 * Scores the games of a duel, prints the report and rebuilds the same tally from saved records.
 * The two games of a deal are averaged into one value before they are summed, so the main
 * intervals are over deals, while the figures by role are over single games. duelComments writes
 * the marks that duelOfRecords later finds by the same prefixes. Reading records back works out
 * each stake again from the cards played, pairs the games by deal number and only then adds them
 * to the tally.
 */
#include "game/duel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

#include "analysis/rank_counts.h"

// Each bomb and the rocket shift once more: two bombs and the rocket give 1 << 3 = 8.
int duelStake(int bombs, bool rocket) { return 1 << (bombs + (rocket ? 1 : 0)); }

// The values themselves are not kept. Count, sum and sum of squares are enough for the mean and
// the margin, and they let two tallies merge by plain addition.
void Moments::add(double value) {
    ++n;
    sum += value;
    squares += value * value;
}

void Moments::merge(const Moments& other) {
    n += other.n;
    sum += other.sum;
    squares += other.squares;
}

double Moments::margin() const {
    // The sample variance divides by count - 1, so a single value has no margin to give.
    if (n < 2) {
        return 0;
    }
    const auto count = static_cast<double>(n);
    const double m = mean();
    // Rounding can leave the difference a little below zero when all values are equal, and the
    // square root would then be NaN. For the values 1, 1, 0, 0 the variance is (2 - 4 * 0.25) / 3
    // = 0.333 and the margin about 0.566.
    const double variance = std::max(0.0, (squares - count * m * m) / (count - 1));
    return 1.96 * std::sqrt(variance / count);
}

void DuelTally::addDeal(const DuelGame& first, const DuelGame& second) {
    // Gives 0, 0.5 or 1 for the deal. The same cards are played in both games, so they enter as
    // one value and not as two independent ones.
    winShare.add(((first.aWon() ? 1 : 0) + (second.aWon() ? 1 : 0)) / 2.0);
    // A game won at stake 4 and one lost at stake 1 give (4 - 1) / 2 = 1.5 points.
    points.add((first.aPoints() + second.aPoints()) / 2.0);
    for (const DuelGame* game : {&first, &second}) {
        // The role is read from the game itself, so the two games may be given in either order.
        const std::size_t role = game->aLandlord ? 0 : 1;
        roleWins[role].add(game->aWon() ? 1 : 0);
        rolePoints[role].add(game->aPoints());
    }
}

void DuelTally::merge(const DuelTally& other) {
    winShare.merge(other.winShare);
    points.merge(other.points);
    for (std::size_t role = 0; role < roleWins.size(); ++role) {
        roleWins[role].merge(other.roleWins[role]);
        rolePoints[role].merge(other.rolePoints[role]);
    }
}

void printDuel(std::ostream& out, const DuelTally& tally) {
    char line[256];
    std::snprintf(line, sizeof line, "WP  (A's share of the games won) %.4f   (95 %% interval %.4f to %.4f)\n",
                  tally.winShare.mean(), tally.winShare.mean() - tally.winShare.margin(),
                  tally.winShare.mean() + tally.winShare.margin());
    out << line;
    std::snprintf(line, sizeof line, "ADP (A's points a game)          %+.4f  (95 %% interval %+.4f to %+.4f)\n",
                  tally.points.mean(), tally.points.mean() - tally.points.margin(),
                  tally.points.mean() + tally.points.margin());
    out << line;
    constexpr std::array<const char*, 2> roles{"A as landlord:", "A as farmers: "};
    for (std::size_t role = 0; role < roles.size(); ++role) {
        const Moments& wins = tally.roleWins[role];
        const Moments& points = tally.rolePoints[role];
        std::snprintf(line, sizeof line,
                      "  %s %lld games, won %.1f %% (95 %% interval %.1f to %.1f), points %+.3f (%+.3f to %+.3f)\n",
                      roles[role], wins.n, 100 * wins.mean(), 100 * (wins.mean() - wins.margin()),
                      100 * (wins.mean() + wins.margin()), points.mean(), points.mean() - points.margin(),
                      points.mean() + points.margin());
        out << line;
    }
}

namespace {

constexpr std::string_view aPrefix = "duel A: ";
constexpr std::string_view bPrefix = "duel B: ";
constexpr std::string_view landlordPrefix = "duel landlord: ";

// The rest of the comment that starts with `prefix`, or nothing.
std::optional<std::string> commentAfter(const DealRecord& deal, std::string_view prefix) {
    for (const std::string& comment : deal.comments) {
        // A comment shorter than the prefix compares unequal, so it needs no length check. The
        // first match is the one used.
        if (comment.compare(0, prefix.size(), prefix) == 0) {
            return comment.substr(prefix.size());
        }
    }
    return std::nullopt;
}

// The game a finished record of a duel tells.
DuelGame gameOf(const DealRecord& deal, bool aLandlord) {
    int bombs = 0;
    bool rocket = false;
    for (const RecordStep& step : deal.steps) {
        // Passes and steps that are not plays cannot raise the stake.
        if (step.kind != StepKind::Played || step.cards.empty()) {
            continue;
        }
        const PatternType type = classifyCounts(countsOf(step.cards)).type;
        bombs += type == PatternType::Bomb ? 1 : 0;
        rocket = rocket || type == PatternType::Rocket;
    }
    // Any end other than the landlord's counts as a win of the farmers, so the caller must sort
    // out unfinished records first.
    return DuelGame{aLandlord, deal.end == RecordEnd::Landlord, duelStake(bombs, rocket)};
}

}  // namespace

// Uses the same prefixes that commentAfter looks for; a changed prefix makes records written
// before it unreadable as a duel.
std::vector<std::string> duelComments(const std::string& a, const std::string& b, bool aLandlord) {
    return {std::string(aPrefix) + a, std::string(bPrefix) + b, std::string(landlordPrefix) + (aLandlord ? "A" : "B")};
}

DuelRecords duelOfRecords(const std::vector<DealRecord>& deals) {
    DuelRecords read;
    // By deal number: the game with A as the landlord, then the one with B.
    std::map<std::uint32_t, std::array<std::optional<DuelGame>, 2>> games;
    int unfinished = 0;
    for (const DealRecord& deal : deals) {
        const std::optional<std::string> a = commentAfter(deal, aPrefix);
        const std::optional<std::string> b = commentAfter(deal, bPrefix);
        const std::optional<std::string> landlord = commentAfter(deal, landlordPrefix);
        // An error leaves the tally empty, because deals are added to it only after every record
        // has been read.
        if (!a || !b || !landlord || (*landlord != "A" && *landlord != "B")) {
            read.error = "deal " + std::to_string(deal.deal) + " is no game of a duel";
            return read;
        }
        // The first record sets the names, and each later one must match them, so records of two
        // duels are not mixed.
        if (read.a.empty() && read.b.empty()) {
            read.a = *a;
            read.b = *b;
        } else if (*a != read.a || *b != read.b) {
            read.error = "deal " + std::to_string(deal.deal) + " is of another duel (" + *a + " against " + *b + ")";
            return read;
        }
        if (deal.end == RecordEnd::Unfinished) {
            ++unfinished;
            continue;
        }
        const bool aLandlord = *landlord == "A";
        // A second finished record of the same deal and role replaces the earlier one instead of
        // counting twice.
        games[deal.deal][aLandlord ? 0 : 1] = gameOf(deal, aLandlord);
    }
    for (const auto& [number, pair] : games) {
        if (pair[0] && pair[1]) {
            read.tally.addDeal(*pair[0], *pair[1]);
        } else {
            ++read.unpaired;
        }
    }
    read.unpaired += unfinished;
    return read;
}
