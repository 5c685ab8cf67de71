/*
 * Keeps one guest's picture of the table by applying the host's lines to it one at a time. The
 * first word of a line picks the branch, and the remaining words are split off in turn as that
 * branch needs them. The branch updates the GuestTable and fills a HostLine with the text to show
 * and what, if anything, the host now asks. The state builds up from line to line, so order
 * matters: "deal" resets what "landlord", "turn" and "played" then change, and "turn" relies on
 * the last play that "played" recorded.
 */
#include "net/table_sitting.h"

#include <algorithm>
#include <charconv>

#include "net/table_protocol.h"

namespace {

// Reads words until an empty one comes back, so an empty text gives no cards and repeated faces
// stay separate cards.
std::vector<Card> facesOf(std::string_view text) {
    std::vector<Card> cards;
    for (LineWords words = splitLine(text); !words.first.empty(); words = splitLine(words.rest)) {
        cards.emplace_back(std::string(words.first));
    }
    return cards;
}

// The whole word must be a number from 0 to seatCount - 1. "1" gives 1, while "1x", an empty word
// and "-2" all give -1, so callers must test the result before using it as an index.
int positionOf(std::string_view word) {
    int position = -1;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), position);
    if (error != std::errc{} || end != word.data() + word.size() || position < 0 || position >= seatCount) {
        return -1;
    }
    return position;
}

// The faces as the console writes a play: each followed by a blank.
std::string playText(const std::vector<Card>& cards) {
    // A pass arrives here as an empty list.
    if (cards.empty()) {
        return "YAO BU QI";
    }
    std::string text;
    for (const Card& card : cards) {
        text += card.face + " ";
    }
    return text;
}

// Matches by face and erases one held card for each played card: 9 9 taken from 9 9 9 leaves one
// 9. A face that is not held is passed over.
void removeFromHand(std::vector<Card>& hand, const std::vector<Card>& cards) {
    for (const Card& card : cards) {
        const auto at =
            std::find_if(hand.begin(), hand.end(), [&card](const Card& held) { return held.face == card.face; });
        if (at != hand.end()) {
            hand.erase(at);
        }
    }
}

}  // namespace

// The range check lets callers pass -1 straight from positionOf and get "?" instead of reading
// outside the array.
std::string seatName(const GuestTable& table, int position) {
    if (position < 0 || position >= seatCount) {
        return "?";
    }
    return table.names[static_cast<std::size_t>(position)];
}

HostLine takeHostLine(GuestTable& table, std::string_view line) {
    const LineWords words = splitLine(line);
    const std::string_view what = words.first;
    const LineWords second = splitLine(words.rest);
    HostLine result;
    if (what == "welcome") {
        const LineWords place = splitLine(second.rest);
        // A watcher and an unreadable place both end as -1, which matches no seat in the later
        // comparisons with table.me.
        table.me = place.first == "watch" ? -1 : positionOf(place.first);
        table.welcomed = true;
        result.shown = table.me < 0 ? "You are watching the table." : "You sit at the table.";
    } else if (what == "refused" && !table.welcomed) {
        // Before the welcome, a refusal concerns the guest's entry, so it is reported through
        // asks. After it, a refusal concerns a bid or a play, and asks stays Nothing.
        result.asks = HostAsks::Refused;
        result.shown = shownText(words.rest);
    } else if (what == "refused") {
        // As at one terminal: the reason, when there is one, then the refusal.
        table.message = shownText(words.rest);
        // The reason's own wording decides: one that contains "bid" is shown alone, any other is
        // followed by the request for new cards.
        const bool aBid = words.rest.find("bid") != std::string_view::npos;
        result.shown =
            aBid ? table.message : table.message + (table.message.empty() ? "" : "\n") + "Illegal cards. Input again.";
    } else if (what == "table") {
        table.settings = shownText(words.rest);
        result.shown = "The table: " + table.settings + ".";
    } else if (what == "player") {
        const int position = positionOf(second.first);
        if (position >= 0) {
            const LineWords kind = splitLine(second.rest);
            const auto at = static_cast<std::size_t>(position);
            const bool changed = table.kinds[at] != kind.first || table.names[at] != kind.rest;
            table.kinds[at] = std::string(kind.first);
            table.names[at] = kind.first == "empty" ? std::string() : shownText(kind.rest, 40);
            if (changed && kind.first != "empty") {
                result.shown = "Seat " + std::to_string(position) + ": " + table.names[at] + " (" +
                               (position == table.me ? std::string("you") : std::string(kind.first)) + ")";
            }
        }
    } else if (what == "deal") {
        const LineWords index = splitLine(second.rest);
        const LineWords count = splitLine(index.rest);
        // "deal 3267 1 3" gives the title "deal 3267 (1 of 3)"; with a count of 1 it is just "deal
        // 3267".
        table.title = "deal " + std::string(second.first) +
                      (count.first == "1" ? std::string()
                                          : " (" + std::string(index.first) + " of " + std::string(count.first) + ")");
        // Names, kinds, settings and score are left alone here, as they outlast a single deal.
        table.landlord = -1;
        table.leftover.clear();
        // Everyone starts with a farmer's count; the "landlord" line raises one of them.
        table.counts.fill(farmerHandSize);
        table.hand.clear();
        table.lastPosition = -1;
        table.lastPlay.clear();
        table.recent.clear();
        table.played.clear();
        table.roundPlays = {};
        table.acted = {};
        table.message.clear();
        std::string seats;
        for (int position = 0; position < seatCount; ++position) {
            const auto at = static_cast<std::size_t>(position);
            seats += (position == 0 ? "" : ", ") + table.names[at] +
                     (position == table.me            ? " (you)"
                      : table.kinds[at] == "computer" ? " (computer)"
                                                      : "");
        }
        result.shown = "Deal " + std::string(second.first) + " (" + std::string(index.first) + " of " +
                       std::string(count.first) + "). At the table: " + seats + ".";
    } else if (what == "hand") {
        // Replaces the whole hand, so the same line received twice does no harm.
        table.hand = facesOf(words.rest);
    } else if (what == "askbid") {
        table.bids = shownText(words.rest);
        result.asks = HostAsks::Bid;
    } else if (what == "go") {
        result.asks = HostAsks::Play;
    } else if (what == "bid") {
        const int position = positionOf(second.first);
        result.shown = seatName(table, position) +
                       (second.rest == "pass" ? std::string(" passes.") : " bids " + shownText(second.rest, 1) + ".");
        table.recent.push_back(seatName(table, position) +
                               (second.rest == "pass" ? " passed" : " bid " + shownText(second.rest, 1)));
    } else if (what == "redeal") {
        table.recent.clear();
        result.shown = "Everyone passed: the cards are dealt again.";
    } else if (what == "landlord") {
        table.landlord = positionOf(second.first);
        table.leftover = facesOf(second.rest);
        if (table.landlord >= 0) {
            // Only the count changes here. The cards in table.hand are not touched, so the
            // landlord's larger hand has to come in a "hand" line.
            table.counts[static_cast<std::size_t>(table.landlord)] = landlordHandSize;
        }
        table.recent.clear();
        result.shown =
            seatName(table, table.landlord) + " is the landlord. The cards left over: " + joinFaces(table.leftover);
    } else if (what == "turn") {
        table.toMove = positionOf(second.first);
        // If seat 0 plays and seats 1 and 2 pass, lastPosition is still 0 when the turn returns to
        // seat 0, so that seat leads afresh. The test for >= 0 keeps an unreadable position from
        // matching the -1 that means nobody's play is to be beaten.
        if (table.toMove >= 0 && table.toMove == table.lastPosition) {
            table.lastPosition = -1;  // both others passed: a new round
            table.lastPlay.clear();
            table.roundPlays = {};
            table.acted = {};
        }
    } else if (what == "played") {
        const int position = positionOf(second.first);
        std::vector<Card> cards = second.rest == "pass" ? std::vector<Card>{} : facesOf(second.rest);
        if (position >= 0) {
            const auto at = static_cast<std::size_t>(position);
            table.counts[at] -= static_cast<int>(cards.size());
            table.roundPlays[at] = cards;
            table.acted[at] = true;
            // A pass must leave the last play standing, since it is still the one to beat and
            // "turn" finds the end of the round by it.
            if (!cards.empty()) {
                table.lastPosition = position;
                table.lastPlay = cards;
                table.played.insert(table.played.end(), cards.begin(), cards.end());
            }
            // Other players' cards are known only by number, so theirs change in counts alone.
            if (position == table.me) {
                removeFromHand(table.hand, cards);
            }
        }
        table.recent.push_back(seatName(table, position) + (cards.empty() ? " passed" : " " + joinFaces(cards)));
        result.shown = seatName(table, position) + " plays:" + playText(cards) + "\n";
    } else if (what == "end") {
        result.shown = second.first == "landlord" ? "Landlord wins!" : "Farmers win!";
        table.message = result.shown;
        table.toMove = -1;
    } else if (what == "stake") {
        result.shown = "stake of the deal: " + shownText(words.rest);
    } else if (what == "score") {
        // Keeps the entire line, its first word included, unlike "table", which drops it.
        table.score = shownText(line);
        result.shown = table.score;
    } else if (what == "away") {
        table.message = "You did not answer within " + shownText(second.first, 6) +
                        " s: the computer plays your seat until you type a line.";
        result.shown = table.message;
    } else if (what == "note") {
        table.message = shownText(words.rest);
        result.shown = table.message;
    } else if (what == "over") {
        result.asks = HostAsks::Over;
        result.shown = shownText(words.rest);
    }
    // An unknown first word falls through every branch: the table is unchanged, nothing is shown
    // and nothing is asked.
    return result;
}
