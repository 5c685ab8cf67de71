/*
 * Turns recorded deals into one person's running totals and prints them as a table or as JSON.
 * PersonStatistics::add takes one record at a time, works out its points from the stake that
 * stakeOfRecord rebuilds, and enters the same result in the tally of all deals and in those by
 * role, by opponents and by how the seat was given. The two output functions only read these
 * totals, so the records go in first, and in playing order if the winning runs are to mean
 * anything.
 */
#include "game/statistics.h"

#include <algorithm>
#include <cstdio>

#include "analysis/rank_counts.h"
#include "players/bidding.h"
#include "search/packed_play.h"

// Replays the record: the bids give the base, the calls the doublings, and the plays the bombs,
// the rocket and the sweep. An empty bid list returns at once, so bombs and sweeps add nothing to
// such a deal.
Stake stakeOfRecord(const DealRecord& record) {
    Stake stake;
    if (record.bids.empty()) {
        return stake;  // the landlord drawn: every deal is worth 1
    }
    // The last dealing's highest bid; when all passed on it, the lowest.
    BidsSoFar last;
    // A redeal drops the bids before it, so only the last dealing sets the stake. The count check
    // takes at most seatCount bids a dealing; further bid steps are passed over.
    for (const RecordStep& step : record.bids) {
        if (step.kind == StepKind::Redeal) {
            last = BidsSoFar{};
        } else if (step.kind == StepKind::Bid && last.count < seatCount) {
            last.add(step.bid);
        }
    }
    stake.bid = last.highest() == passBid ? lowestBid : last.highest();
    for (const RecordStep& step : record.calls) {
        if (step.kind == StepKind::Call) {
            // Double calls are counted one by one, while a redouble is a flag that stays set once
            // a call has made it.
            stake.doubled += step.call == Call::Double ? 1 : 0;
            stake.redoubled = stake.redoubled || step.call == Call::Redouble;
        }
    }
    // The plays that count, as the game counts them: every combination of cards.
    std::array<int, seatCount> plays{};
    for (const RecordStep& step : record.steps) {
        if (step.kind != StepKind::Played) {
            continue;
        }
        // The kind of play is worked out from the cards themselves; cards that form no valid
        // combination count neither as a play nor towards the stake.
        const PackedPlay move = packedClassify(packed::packedOf(countsOf(step.cards)));
        if (move.type == PatternType::None || move.type == PatternType::Invalid) {
            continue;
        }
        ++plays[static_cast<std::size_t>(step.seat)];
        // A rocket sets its own flag and is not counted among the bombs.
        stake.bombs += move.type == PatternType::Bomb ? 1 : 0;
        stake.rocket = stake.rocket || move.type == PatternType::Rocket;
    }
    // A sweep is judged by the losing side's plays: the landlord won before either farmer played a
    // combination, or the farmers won after the landlord had played just one.
    if (record.end == RecordEnd::Landlord) {
        stake.sweep = plays[1] + plays[2] == 0;
    } else if (record.end == RecordEnd::Farmers) {
        stake.sweep = plays[landlordSeat] == 1;
    }
    return stake;
}

std::string opponentsOf(const DealRecord& record) {
    constexpr std::string_view named = "Alice and Bob play ";
    for (const std::string& comment : record.comments) {
        const std::size_t at = comment.find(named);
        if (at != std::string::npos) {
            const std::string rest = comment.substr(at + named.size());
            // A mark that is absent gives npos, the largest size, so the minimum picks whichever
            // mark comes first, and with neither the whole rest is kept. "Alice and Bob play easy
            // (x), y" gives "easy".
            return rest.substr(0, std::min(rest.find(" ("), rest.find(',')));
        }
    }
    return "unknown";
}

namespace {

void count(DealTally& tally, bool won, long long points) {
    ++tally.deals;
    tally.wins += won ? 1 : 0;
    tally.points += points;
}

// This array and the next are indexed by the value of SeatGiven, so their order must follow its
// enumerators.
constexpr std::array<std::string_view, seatGivenCount> seatGivenNames{"landlord drawn", "with bidding",
                                                                      "with doubling"};
constexpr std::array<std::string_view, seatGivenCount> seatGivenKeys{"drawn", "bidding", "doubling"};

// The 100.0 makes this a floating-point division: 1 of 3 gives "33.3". A whole of zero gives "0.0"
// instead of a division by zero.
std::string percentOf(int part, int whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", whole == 0 ? 0.0 : 100.0 * part / whole);
    return text;
}

// Only a positive value needs its sign added: 12 gives "+12", -12 keeps the minus from to_string,
// and 0 stays bare.
std::string signedNumber(long long value) { return (value > 0 ? "+" : "") + std::to_string(value); }

// A row of the table: its name, then the deals, wins, share won and points in columns.
std::string row(const std::string& name, const DealTally& tally) {
    char text[160];
    std::snprintf(text, sizeof text, "%-24s %6d %6d %7s %8s\n", name.c_str(), tally.deals, tally.wins,
                  percentOf(tally.wins, tally.deals).c_str(), signedNumber(tally.points).c_str());
    return text;
}

// A JSON string: quotes, backslashes and control bytes escaped; other bytes as they are.
std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            // The cast in the next test keeps bytes from 0x80 up from turning negative where char
            // is signed, which would have them escaped as control bytes.
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string jsonTally(const DealTally& tally) {
    return "{\"deals\": " + std::to_string(tally.deals) + ", \"wins\": " + std::to_string(tally.wins) +
           ", \"points\": " + std::to_string(tally.points) + "}";
}

}  // namespace

// A deal without the person or an unfinished one returns early, so it reaches no tally or review
// sum and neither extends nor breaks the winning run.
void PersonStatistics::add(const DealRecord& record) {
    if (record.person < 0) {
        ++othersDeals;
        return;
    }
    ++deals;
    if (record.end == RecordEnd::Unfinished) {
        ++unfinished;
        return;
    }
    const bool landlord = record.person == landlordSeat;
    // True when the person's side is the side that won: for a farmer in a deal the farmers won,
    // false equals false.
    const bool won = (record.end == RecordEnd::Landlord) == landlord;
    // The landlord wins or loses twice the stake: with a stake of 6, that is 12 or -12 for the
    // landlord and 6 or -6 for a farmer.
    const long long worth = static_cast<long long>(stakeOfRecord(record).value()) * (landlord ? 2 : 1);
    const long long points = won ? worth : -worth;
    count(all, won, points);
    count(byRole[landlord ? 0 : 1], won, points);
    count(byOpponents[opponentsOf(record)], won, points);
    // Calls are tested first, because a deal with doubling can have bids as well and would
    // otherwise be filed under bidding.
    const SeatGiven given = !record.calls.empty()  ? SeatGiven::Doubling
                            : !record.bids.empty() ? SeatGiven::Bidding
                                                   : SeatGiven::Drawn;
    count(bySeatGiven[static_cast<std::size_t>(given)], won, points);
    winningRun = won ? winningRun + 1 : 0;
    longestWinningRun = std::max(longestWinningRun, winningRun);
    for (const std::string& comment : record.comments) {
        if (const std::optional<ReviewRating> rating = ratingOfText(comment)) {
            ++reviewedDeals;
            reviews.decisions += rating->decisions;
            reviews.expertsPlay += rating->expertsPlay;
            reviews.pointsGivenAway += rating->pointsGivenAway;
            reviews.costly += rating->costly;
            // Only the first rating in a record is taken, so a deal adds at most one to
            // reviewedDeals.
            break;
        }
    }
}

std::string statisticsTable(const PersonStatistics& s) {
    std::string text = "your deals: " + std::to_string(s.deals) + " (" + std::to_string(s.unfinished) +
                       " unfinished, counted below in none)";
    if (s.othersDeals > 0) {
        text += "; " + std::to_string(s.othersDeals) + " deals without you left out";
    }
    text += "\n\n";
    char header[160];
    std::snprintf(header, sizeof header, "%-24s %6s %6s %7s %8s\n", "", "deals", "wins", "won %", "points");
    text += header;
    text += row("all", s.all);
    text += row("as the landlord", s.byRole[0]);
    text += row("as a farmer", s.byRole[1]);
    // The map keeps its keys sorted, so these rows come out by opponents' name, whatever order the
    // deals were added in.
    for (const auto& [opponents, tally] : s.byOpponents) {
        text += row("against " + opponents, tally);
    }
    for (std::size_t k = 0; k < s.bySeatGiven.size(); ++k) {
        text += row(std::string(seatGivenNames[k]), s.bySeatGiven[k]);
    }
    text += "\nlongest winning run: " + std::to_string(s.longestWinningRun) +
            (s.longestWinningRun == 1 ? " deal\n" : " deals\n");
    if (s.reviewedDeals == 0) {
        return text + "reviews: none of these deals was reviewed (climb --review keeps its rating in the record)\n";
    }
    const ReviewRating& r = s.reviews;
    char average[32];
    // The 1.0 keeps the fraction: 7 points over 2 decisions give 3.5.
    std::snprintf(average, sizeof average, "%.1f", r.decisions == 0 ? 0.0 : 1.0 * r.pointsGivenAway / r.decisions);
    return text + "reviews: " + std::to_string(s.reviewedDeals) + " deals, " + std::to_string(r.decisions) +
           " decisions, " + std::to_string(r.expertsPlay) + " the expert's play (" +
           percentOf(r.expertsPlay, r.decisions) + " %), " + std::to_string(r.pointsGivenAway) +
           " points of the chance to win given away (" + average + " a decision), " + std::to_string(r.costly) +
           " marked costly\n";
}

// Opponents' names come from the text of the records, so they pass through jsonString; the other
// keys are fixed and need no escaping.
std::string statisticsJson(const PersonStatistics& s) {
    std::string text = "{\"deals\": " + std::to_string(s.deals) + ", \"unfinished\": " + std::to_string(s.unfinished) +
                       ", \"othersDeals\": " + std::to_string(s.othersDeals) + ", \"all\": " + jsonTally(s.all) +
                       ", \"landlord\": " + jsonTally(s.byRole[0]) + ", \"farmer\": " + jsonTally(s.byRole[1]) +
                       ", \"opponents\": {";
    bool first = true;
    for (const auto& [opponents, tally] : s.byOpponents) {
        text += (first ? "" : ", ") + jsonString(opponents) + ": " + jsonTally(tally);
        first = false;
    }
    text += "}, \"seat\": {";
    for (std::size_t k = 0; k < s.bySeatGiven.size(); ++k) {
        text += (k == 0 ? "\"" : ", \"") + std::string(seatGivenKeys[k]) + "\": " + jsonTally(s.bySeatGiven[k]);
    }
    const ReviewRating& r = s.reviews;
    return text + "}, \"longestWinningRun\": " + std::to_string(s.longestWinningRun) + R"(, "review": {"deals": )" +
           std::to_string(s.reviewedDeals) + ", \"decisions\": " + std::to_string(r.decisions) +
           ", \"expertsPlay\": " + std::to_string(r.expertsPlay) +
           ", \"pointsGivenAway\": " + std::to_string(r.pointsGivenAway) + ", \"costly\": " + std::to_string(r.costly) +
           "}}\n";
}
