/*
 * Plays a guest's side of the table on the whole terminal. sitAtTableOnScreen keeps one GuestSide,
 * which nextHostLine updates from the host's lines and answerTyped reads to build the person's
 * reply; guestView translates it into a TableView to be drawn. Each turn of the loop takes the
 * host's lines first, redraws if some came, then sleeps in poll until the terminal or the link has
 * something, and handles at most one key.
 */
#include "net/table_screen_guest.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "analysis/pattern_words.h"
#include "net/table_protocol.h"

namespace {

constexpr std::size_t longestTyped = 80;

// A position outside the seats gives an empty picture instead of an index out of range. The roles
// count as known once landlord is 0 or more.
SeatPicture pictureOf(const GuestTable& table, int position) {
    SeatPicture seen;
    if (position < 0 || position >= seatCount) {
        return seen;
    }
    const auto at = static_cast<std::size_t>(position);
    const std::string& kind = table.kinds[at];
    seen.name = table.names[at] + (kind == "computer" ? " (computer)" : kind == "away" ? " (away)" : "");
    seen.landlord = table.landlord == position;
    seen.roleKnown = table.landlord >= 0;
    seen.cards = table.counts[at];
    seen.actedThisRound = table.acted[at];
    seen.lastPlay = table.roundPlays[at];
    seen.toMove = table.toMove == position;
    return seen;
}

}  // namespace

TableView guestView(const GuestTable& table, HostAsks pending, const std::string& typed) {
    TableView shown;
    shown.title = table.title.empty() ? "waiting for the host to start" : table.title;
    shown.score = table.score;
    shown.landlord = table.landlord >= 0 ? seatName(table, table.landlord) : std::string();
    shown.leftover = table.leftover;
    // Without a seat of one's own me is negative; the table is then seen from seat 0, which also
    // keeps the indexes below in range.
    const int me = std::max(table.me, 0);
    for (std::size_t k = 0; k < shown.others.size(); ++k) {
        // The others follow in seat order after one's own: with three seats and me at 1, k = 0
        // gives seat 2 and k = 1 gives seat 0.
        shown.others[k] = pictureOf(table, (me + 1 + static_cast<int>(k)) % seatCount);
    }
    shown.you = pictureOf(table, me);
    shown.you.name = table.names[static_cast<std::size_t>(me)];
    shown.you.toMove = pending != HostAsks::Nothing;
    const bool leads = table.lastPosition < 0 || table.lastPosition == me;
    // A pending bid is tested before the missing landlord, whose branch would otherwise hide the
    // question behind "dealing...".
    if (pending == HostAsks::Bid) {
        shown.table = "your bid" + (table.bids.empty() ? std::string() : ": the bids so far " + table.bids);
    } else if (table.landlord < 0) {
        shown.table = table.title.empty() ? "the seats are being taken" : "dealing...";
    } else if (pending == HostAsks::Play && leads) {
        shown.table = "you lead: play any combination";
    } else if (pending == HostAsks::Play) {
        shown.table = "to beat: " + seatName(table, table.lastPosition) + "'s " + describeTable(table.lastPlay);
    } else if (table.toMove >= 0) {
        shown.table = seatName(table, table.toMove) + (leads ? " leads" : " is to beat the table");
    }
    shown.recent = table.recent;
    shown.hand = {table.hand.rbegin(), table.hand.rend()};
    // Starts from the full deck and takes away what was played and what the person holds: of four
    // copies, two played and one in hand leave 1 still out.
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        shown.stillOut[static_cast<std::size_t>(rank)] = copiesInDeck(rank);
    }
    for (const std::vector<Card>* cards : {&table.played, &table.hand}) {
        for (const Card& card : *cards) {
            const int rank = rankOf(card.face);
            if (rank >= lowestRank) {
                --shown.stillOut[static_cast<std::size_t>(rank)];
            }
        }
    }
    shown.marked.assign(shown.hand.size(), false);
    shown.typed = typed;
    shown.message = table.message;
    shown.keys = pending == HostAsks::Play  ? "type the faces, Enter plays, Enter alone passes; Ctrl-C leaves"
                 : pending == HostAsks::Bid ? "type 1, 2 or 3 and Enter, Enter alone passes; Ctrl-C leaves"
                                            : "Ctrl-C leaves the table";
    return shown;
}

int sitAtTableOnScreen(TableLink& link, FullScreen& screen, std::string& words) {
    GuestSide side;
    std::string typed;
    const auto draw = [&] {
        screen.clear();
        if (tableFits(screen)) {
            drawTable(guestView(side.table, side.pending, shownText(typed, static_cast<int>(longestTyped))), screen);
        } else {
            drawTooSmall(screen);
        }
        screen.show();
    };
    draw();
    while (true) {
        // The table's lines first, all that have come; then a key.
        bool changed = false;
        // The !changed part makes one attempt even when the link holds nothing; after that the
        // loop goes on while bytes are held, since poll would not report those.
        while (link.holdsBytes() || !changed) {
            const HostNext next = nextHostLine(link, side, std::chrono::milliseconds(0));
            if (next.kind == HostNext::Kind::None) {
                break;
            }
            if (next.kind == HostNext::Kind::Ends) {
                if (next.heard.asks == HostAsks::Over) {
                    side.table.message =
                        next.status == 0 ? "The match is over: press a key to leave." : next.heard.shown + ".";
                    // Drawn and held until a key comes, so that the result can be read before the
                    // screen goes.
                    draw();
                    screen.nextKey();
                }
                words = next.words;
                return next.status;
            }
            changed = true;
        }
        if (changed) {
            draw();
        }
        // Built anew each turn with revents at 0, so that a poll broken off by a signal looks like
        // no key and the loop starts over.
        std::array<pollfd, 2> waiting{pollfd{STDIN_FILENO, POLLIN, 0}, pollfd{link.descriptor(), POLLIN, 0}};
        if (poll(waiting.data(), waiting.size(), -1) < 0 && errno != EINTR) {
            words = "climb: the terminal could not be read";
            return 1;
        }
        if ((waiting[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        const Key key = screen.nextKey();
        switch (key.kind) {
            case KeyKind::Closed:
                words = "climb: the terminal could not be read";
                return 1;
            case KeyKind::Character:
                // Characters of one byte alone are taken, so that Backspace can remove one with a
                // single pop_back.
                if (typed.size() < longestTyped && key.character < 0x80) {
                    typed += static_cast<char>(key.character);
                }
                break;
            case KeyKind::Backspace:
                if (!typed.empty()) {
                    typed.pop_back();
                }
                break;
            case KeyKind::Enter:
                // With no question pending Enter does nothing and the typed text stays, except
                // when away: then a line has to go out to take the seat back.
                if (side.pending == HostAsks::Nothing && !side.away) {
                    break;
                }
                link.send(answerTyped(side, typed));
                typed.clear();
                side.table.message.clear();
                break;
            default:
                break;
        }
        draw();
    }
}
