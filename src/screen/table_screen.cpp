/*
 * Shows a card game for one person on a full screen: takes the news of a deal, keeps what the
 * table must show, and turns keys into lines of faces, bids or calls. The news methods change the
 * fields, view() builds a fresh picture from those fields and the live deal, and drawView() paints
 * it. readLine() is the loop at the person's turn; it hands its line to a sink, and the answer
 * comes back as news such as played, refused or bidMade. beginDeal must come before whatever draws
 * the table, as view() follows the deal's person. An empty landlordName means that the landlord is
 * not chosen yet.
 */
#include "screen/table_screen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "game/hints.h"
#include "game/review.h"
#include "io/console.h"
#include "io/printable.h"
#include "screen/rules_page.h"
#include "terminal/face_completion.h"

namespace {

// The keys that are commands. None is a letter of a face (J, Q, K, A, and
// joker and JOKER), so that typing faces never runs one.
constexpr char32_t markKey = 'm';
// Runs only outside bidding and doubling; there the letter is typed like any other.
constexpr char32_t suggestKey = 's';
constexpr char32_t helpKey = '?';
constexpr char32_t leaveKey = 'x';
// Read only by ask(), while a question stands; at other times y is ordinary typed text.
constexpr char32_t yesKey = 'y';
constexpr char32_t takeBackKey = 'u';

// The longest line of faces that may be typed; far more than any play.
constexpr std::size_t longestTyped = 160;

// One text, so that the table costs the loader nothing at start-up.
constexpr std::string_view helpText =
    "Keys at your turn\n"
    "\n"
    "  Left, Right, Home, End   move along your hand\n"
    "  m                        mark or unmark the card under the caret\n"
    "  Up, Down                 mark, unmark the card under the caret\n"
    "  Enter                    play the typed faces, or else the marked cards;\n"
    "                           with neither, pass (when you follow)\n"
    "  faces, Backspace         type a play as in the line mode: 9 9, 10 J Q K A\n"
    "  Tab                      complete a face of your hand\n"
    "  Escape                   clear the typed faces and the marks\n"
    "  s                        mark the expert's suggestion (it is not played);\n"
    "                           s again: its next best play, with its chance\n"
    "  ? or F1                  this help; Right turns to the rules of the\n"
    "                           combinations\n"
    "  u                        take back your last play, and the plays after it\n"
    "                           (not in a match)\n"
    "  x                        leave the deal, after a question\n"
    "\n"
    "The faces are 3 to 10, J, Q, K, A, 2, joker (the lower joker) and JOKER.\n"
    "Above the hand: the two others, what each played in this round, the play\n"
    "to beat, and for each face how many cards are still out: neither in your\n"
    "hand nor played.\n";

// The pages of the help, turned with Left and Right.
constexpr std::array<const char*, 2> helpTitles{"the keys (page 1 of 2)", "the combinations (page 2 of 2)"};
constexpr const char* helpKeys = "Left, Right: the other page   Up, Down, PgUp, PgDn: scroll   other keys: back";

constexpr const char* turnKeys = "<- -> move  m mark  Enter play  Tab complete  s suggest  ? help  x leave";
constexpr const char* turnKeysWithTakeBack =
    "<- -> move  m mark  Enter play  Tab complete  s suggest  u undo  ? help  x leave";
// The digits here, and d and r below, are no command keys: they go into the typed line, which
// Enter hands on.
constexpr const char* bidKeys = "1 2 3 then Enter: bid   Enter alone: pass   x leave";
constexpr const char* doubleKeys = "d then Enter: double   Enter alone: do not   x leave";
constexpr const char* redoubleKeys = "r then Enter: redouble   Enter alone: do not   x leave";

// What the person is asked while doubling.
std::string callQuestion(Call offered) {
    // Tells only a double from the rest, so it is meant for an offer that is being asked;
    // callAsked and callRefused give it one.
    return offered == Call::Double ? "Double the stake? d then Enter doubles; Enter alone does not."
                                   : "Redouble the stake? r then Enter redoubles; Enter alone does not.";
}

// "Bob doubled", "you did not redouble".
std::string callNews(const std::string& who, Call call, bool landlord) {
    // A pass does not say which question was passed, so the role tells it: a farmer was asked to
    // double, the landlord to redouble.
    if (call == Call::Pass) {
        return who + (landlord ? " did not redouble" : " did not double");
    }
    return who + (call == Call::Redouble ? " redoubled" : " doubled");
}

// What the person is asked while bidding.
std::string bidQuestion(int highest) {
    // A highest bid equal to passBid means that nobody has bid, so there is nothing to go above.
    // After a bid of 2 the question reads "above 2".
    return highest == passBid ? "Your bid: 1, 2 or 3, or Enter alone to pass."
                              : "Your bid: above " + std::to_string(highest) + ", or Enter alone to pass.";
}

// A line break ends a line rather than separating two, so the break at the end of the text adds no
// empty line, while blank lines inside are kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Works on UTF-8: bytes of the form 10xxxxxx continue a character, so they are dropped until the
// byte that starts it has gone too. For the two bytes C3 A9, A9 is a continuation and the loop
// goes on; C3 is not, and it stops. An empty text stays empty.
void eraseLastCharacter(std::string& text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0U) != 0x80U) {
            return;
        }
    }
}

// Moves the first line shown of a pane of `count` lines, `height` of them
// shown, for a key that scrolls; false for any other key.
bool scrollPane(KeyKind key, int height, int count, int& first) {
    // The furthest the pane may scroll, with the last line at its foot: 30 lines in a height of 20
    // give 10. Text shorter than the pane gives 0, so it does not scroll.
    const int lastFirst = std::max(0, count - height);
    switch (key) {
        case KeyKind::Up:
            first = std::max(0, first - 1);
            return true;
        case KeyKind::Down:
            first = std::min(lastFirst, first + 1);
            return true;
        case KeyKind::PageUp:
            first = std::max(0, first - height);
            return true;
        case KeyKind::PageDown:
            first = std::min(lastFirst, first + height);
            return true;
        case KeyKind::Home:
            first = 0;
            return true;
        case KeyKind::End:
            first = lastFirst;
            return true;
        default:
            return false;
    }
}

// The marks and the caret count cards in this reversed order, not in that of getHand(), so an
// index into one must not be used on the other.
std::vector<Card> weakestFirst(const std::vector<Card>& hand) { return {hand.rbegin(), hand.rend()}; }

std::string roleWord(const KavPlayer& player) { return player.getSeat() == landlordSeat ? "landlord" : "farmer"; }

}  // namespace

// Sets no deal. askName can run at once, as it uses only the screen.
TableScreen::TableScreen(FullScreen& screen, TableSettings settings) : screen(screen), settings(settings) {}

// Draws the entry again after every key. `name` is written only on Enter, so it is untouched when
// the screen closes; an empty entry is accepted, and view() then shows "you" in its place.
ReadResult TableScreen::askName(std::string& name) {
    std::string entry;
    while (true) {
        screen.clear();
        if (!tableFits(screen)) {
            drawTooSmall(screen);
        } else {
            drawPane("a climbing card game against Alice and Bob", {"", "  Please input your name: " + entry + "_"}, 0,
                     "Enter: start   ? or F1 at your turn: the keys", screen);
        }
        screen.show();
        const Key key = screen.nextKey();
        switch (key.kind) {
            case KeyKind::Closed:
                return ReadResult::End;
            case KeyKind::Enter:
                name = entry;
                return ReadResult::Line;
            case KeyKind::Backspace:
                eraseLastCharacter(entry);
                break;
            case KeyKind::Character:
                // A UTF-8 character takes up to four bytes, so one is added only while four are
                // free. The entry then stays within longestName whatever is typed, and a character
                // is never cut in the middle.
                if (entry.size() + 4 <= longestName) {
                    appendCharacter(entry, key.character);
                }
                break;
            default:
                break;
        }
    }
}

// Clears whatever the last deal left, as the same screen serves one deal after another. A field
// added to the screen that belongs to a deal has to be reset here as well.
void TableScreen::beginDeal(const TableDeal& next) {
    deal = next;
    landlordName.clear();
    leftover.clear();
    startRound();
    roundOver = false;
    playedCounts = RankCounts{};
    recent.clear();
    wentOut.clear();
    recentBeforePlay = 0;
    yourPlays = 0;
    // No seat has this number, so view() shows nobody as the one to move.
    moving = -1;
    thinking = false;
    yourTurn = false;
    marked.clear();
    cursor = 0;
    typed.clear();
    message.clear();
    suggestion.clear();
    hints.clear();
    hintShown = -1;
    leaving = false;
    yourBid = false;
    // Pass means that no double or redouble is being asked; view() reads it, while yourBid is set,
    // as a question about a bid.
    offered = Call::Pass;
    calling = false;
    highestBid = passBid;
}

void TableScreen::startRound() {
    for (std::size_t seat = 0; seat < roundPlays.size(); ++seat) {
        roundPlays[seat].clear();
        // An empty play alone could be a pass or a seat that has not acted yet; this flag tells
        // the two apart.
        actedInRound[seat] = false;
    }
    roundOver = false;
}

void TableScreen::landlordChosen(const KavPlayer& landlord, const std::vector<Card>& cards) {
    // The person is known by address, not by name, since a typed name may be like another
    // player's. Filling this name also ends the bidding stage in view().
    landlordName = &landlord == deal.person ? "you" : landlord.getName();
    leftover = cards;
    recentBeforePlay = recent.size();
    // The doubling stage lasts from here until aboutToPlay ends it.
    calling = deal.doubling;
    draw();
}

void TableScreen::aboutToPlay(const KavPlayer& mover) {
    calling = false;
    moving = mover.getSeat();
    if (&mover == deal.person) {
        // Nothing is drawn for the person here, as readLine draws before it waits for a key.
        return;
    }
    // Holds the opponent's move back until the table can be seen, so that it is not played behind
    // the note about the size.
    waitUntilItFits();
    // Set before the drawing, so that the picture which stays up while the opponent works out its
    // play already says so.
    thinking = settings.opponentsThink;
    draw();
}

// The bookkeeping of one play, shared by played() and by the replay in takenBack(). It neither
// draws nor decides whether the round is over; both callers set roundOver afterwards.
void TableScreen::notePlay(const KavPlayer& mover, const std::vector<Card>& cards) {
    // A finished round is cleared only when the next play comes, so its plays stay on the table
    // until somebody leads again.
    if (roundOver) {
        startRound();
    }
    const auto seat = static_cast<std::size_t>(mover.getSeat());
    roundPlays[seat] = cards;
    actedInRound[seat] = true;
    for (const Card& card : cards) {
        ++playedCounts[rankOf(card.face)];
    }
    const std::string who = &mover == deal.person ? std::string("you") : mover.getName();
    recent.push_back(who + " " + (cards.empty() ? std::string("passed") : tableFaces(cards)));
    if (mover.hasNoCards() && !cards.empty()) {
        wentOut = who + " went out with " + tableFaces(cards);
    }
    // A pass counts too, so it can be taken back like a play of cards.
    yourPlays += &mover == deal.person ? 1 : 0;
}

void TableScreen::takenBack(const KavPlayer& person, const std::vector<PlayMade>& kept) {
    const std::size_t takenAt = recentBeforePlay + kept.size();
    const std::string taken = takenAt < recent.size() ? recent[takenAt] : std::string("your play");
    // The table again as after the plays kept, one at a time: a round ends
    // when the play that stands comes round to its owner.
    startRound();
    // The replay below counts every kept play again, so the counts must start from nothing or
    // those cards would be counted twice.
    playedCounts = RankCounts{};
    recent.resize(recentBeforePlay);
    yourPlays = 0;
    // The seat whose cards stand on the table, or -1 before the first play of cards.
    int owner = -1;
    for (const PlayMade& play : kept) {
        notePlay(*play.mover, play.cards);
        // A pass leaves the owner as it was. When Alice plays 9 9 and both others pass, the seat
        // after the second pass is Alice's again, so the round is over and the next play replayed
        // starts a new one.
        owner = play.cards.empty() ? owner : play.mover->getSeat();
        roundOver = nextSeatAfter(play.mover->getSeat()) == owner;
    }
    moving = person.getSeat();
    thinking = false;
    yourTurn = false;
    // Clears the marks but keeps their number, which is still that of the hand before the cards
    // came back; turnBegins fits them to the hand again.
    unmarkAll();
    typed.clear();
    suggestion.clear();
    hints.clear();
    hintShown = -1;
    // turnBegins leaves the message alone, so this one is still there when the person's turn is
    // drawn again.
    message = "taken back: " + taken + ", and what followed; your turn again";
}

// Expects the deal's state to hold the play already, since the next mover and whether that player
// leads are read from it.
void TableScreen::played(const KavPlayer& mover, const std::vector<Card>& cards) {
    notePlay(mover, cards);
    thinking = false;
    if (&mover == deal.person) {
        yourTurn = false;
        unmarkAll();
        typed.clear();
        message.clear();
        suggestion.clear();
        hints.clear();
        hintShown = -1;
    }
    moving = deal.state->toMove();
    // Must follow notePlay, which still needs the old value to know whether this play opened a new
    // round.
    roundOver = deal.state->leading();
    draw();
}

void TableScreen::bidMade(const KavPlayer& bidder, int bid) {
    const bool you = &bidder == deal.person;
    recent.push_back((you ? std::string("you") : bidder.getName()) +
                     (bid == passBid ? std::string(" passed the bid") : " bid " + std::to_string(bid)));
    // A pass does not lower the highest bid: after a 2 and a pass, 2 still stands.
    highestBid = std::max(highestBid, bid);
    if (you) {
        yourBid = false;
        yourTurn = false;
        typed.clear();
        message.clear();
    }
    draw();
}

// Only the bidding starts anew; the earlier bids stay in the list of recent events, with this line
// after them. The new hand needs no copying, as view() reads it from the player.
void TableScreen::dealtAgain() {
    recent.emplace_back("everyone passed: the cards are dealt again");
    highestBid = passBid;
    draw();
}

void TableScreen::callMade(const KavPlayer& caller, Call call) {
    const bool you = &caller == deal.person;
    recent.push_back(callNews(you ? std::string("you") : caller.getName(), call, caller.getSeat() == landlordSeat));
    if (you) {
        yourBid = false;
        yourTurn = false;
        // Back to Pass, or a later question about a bid would be shown with the keys for doubling.
        offered = Call::Pass;
        typed.clear();
        message.clear();
    }
    draw();
}

// yourBid covers bids and calls alike: it turns off the suggestion and take-back keys and keeps
// the question in the message. With the marks emptied, Enter on a blank line hands over an empty
// line, which is the pass. Drawing is left to readLine.
void TableScreen::callAsked(const KavPlayer& /*human*/, Call call) {
    yourBid = true;
    offered = call;
    marked.clear();
    cursor = 0;
    message = callQuestion(call);
}

void TableScreen::callRefused(const KavPlayer& /*human*/, const TypedWords& /*typed*/, std::string_view reason) {
    typed.clear();
    // The question is asked again behind the reason, as the refusal takes its place in the
    // message; `offered` still holds what was asked.
    message = std::string(reason) + " " + callQuestion(offered);
}

void TableScreen::bidAsked(const KavPlayer& /*human*/, const BidsSoFar& bids) {
    yourBid = true;
    // Kept for bidRefused, which has to repeat the question without being given the bids.
    highestBid = bids.highest();
    marked.clear();
    cursor = 0;
    message = bidQuestion(highestBid);
}

void TableScreen::bidRefused(const KavPlayer& /*human*/, const TypedWords& /*typed*/, std::string_view reason) {
    typed.clear();
    message = std::string(reason) + " " + bidQuestion(highestBid);
}

void TableScreen::turnBegins(const KavPlayer& human) {
    yourTurn = true;
    // One mark for each card in the hand as it is now. This has to be done anew each turn, because
    // the hand has changed its size since the last one.
    marked.assign(human.getHand().size(), false);
    // Keeps the caret near where it was: at 6 with five cards left it moves to 4, the last card.
    // An empty hand gives 0.
    cursor = std::clamp(cursor, 0, std::max(0, static_cast<int>(marked.size()) - 1));
    // The old list was judged for another position; an empty one makes suggest() work it out
    // again.
    hints.clear();
    hintShown = -1;
    if (settings.suggestEachTurn) {
        suggestion = "working out a suggestion...";
        // Drawn before the search, which holds up the screen until it returns.
        draw();
        // hintShown stays at -1, so the first press of s uses this list without a new search and
        // marks the play named here.
        hints = hintList(deal.state->view(human.getSeat()), deal.adviser);
        const std::vector<Card> best = hints.empty() ? std::vector<Card>{} : cardsOfCounts(hints.front().play);
        suggestion = "suggested: " + (best.empty() ? std::string("pass") : tableFaces(best));
    }
}

void TableScreen::refused(const KavPlayer& human, const TypedWords& words, PlayVerdict verdict) {
    // A refused line is gone, as in the line mode; the marks stay to be mended.
    typed.clear();
    message = explainRefusal(human, words, verdict);
}

// Returns Line once the sink has the line, TakeBack when the person asks for it, and End when the
// screen closes or the person leaves. It does not tidy up after Enter: the typed text and yourTurn
// are cleared by the news that follows, so that a refused play can leave its marks in place.
ReadResult TableScreen::readLine(LineSink& sink) {
    yourTurn = true;
    while (true) {
        draw();
        const Key key = screen.nextKey();
        // While the table cannot be shown, keys are dropped, so that no card is marked or played
        // unseen. Closed must pass, or the loop could not end.
        if (!tableFits(screen) && key.kind != KeyKind::Closed) {
            continue;
        }
        const int last = static_cast<int>(marked.size()) - 1;
        switch (key.kind) {
            case KeyKind::Closed:
                return ReadResult::End;
            case KeyKind::Enter: {
                // Typed blanks alone count as nothing typed, so the marks are used. With two nines
                // marked the line is "9 9"; with none it is empty, which means a pass.
                const bool blank = typed.find_first_not_of(' ') == std::string::npos;
                const std::string line = blank ? markedFaces() : typed;
                // While bidding or doubling the message is the question itself, so it must stay
                // until it is answered.
                if (!yourBid) {
                    message.clear();
                }
                sink.take(line);
                return ReadResult::Line;
            }
            case KeyKind::Left:
                cursor = std::max(0, cursor - 1);
                break;
            case KeyKind::Right:
                cursor = std::min(last, cursor + 1);
                break;
            case KeyKind::Home:
                cursor = 0;
                break;
            case KeyKind::End:
                cursor = std::max(0, last);
                break;
            case KeyKind::Up:
            case KeyKind::Down:
                if (cursor <= last) {
                    marked[static_cast<std::size_t>(cursor)] = key.kind == KeyKind::Up;
                }
                break;
            case KeyKind::Backspace:
                eraseLastCharacter(typed);
                break;
            case KeyKind::Escape:
                // What was said about the line and the marks goes with them.
                typed.clear();
                unmarkAll();
                suggestion.clear();
                if (!yourBid) {
                    message.clear();
                }
                break;
            case KeyKind::Tab:
                complete();
                break;
            case KeyKind::Help:
                showHelp();
                break;
            case KeyKind::Character:
                if (key.character == markKey) {
                    if (cursor <= last) {
                        marked[static_cast<std::size_t>(cursor)] = !marked[static_cast<std::size_t>(cursor)];
                    }
                } else if (key.character == suggestKey && !yourBid) {
                    message.clear();  // a refusal of what the suggestion replaces
                    suggest();
                } else if (key.character == takeBackKey && !yourBid) {
                    if (settings.takeBacks && yourPlays > 0) {
                        // Nothing on the table is changed here; takenBack() builds it again from
                        // the plays that are kept.
                        return ReadResult::TakeBack;
                    }
                    message = settings.takeBacks ? "nothing to take back: you have not played yet"
                                                 : "no takeback here: a play stands in a match";
                } else if (key.character == helpKey) {
                    showHelp();
                } else if (key.character == leaveKey) {
                    const Answer answer = ask("Leave this deal unfinished? y: leave, any other key: stay");
                    if (answer != Answer::No) {
                        // Both answers end the reading; this flag tells a person who chose to
                        // leave from a screen that was closed.
                        leaving = answer == Answer::Yes;
                        return ReadResult::End;
                    }
                } else if (typed.size() < longestTyped) {
                    // Everything that is not a command at this point is text, which is how the
                    // digits of a bid and the d and r of doubling get into the line.
                    appendCharacter(typed, key.character);
                }
                break;
            default:
                break;
        }
    }
}

// Shows the result until it is dismissed, and returns true only when another deal should follow:
// on Enter, unless this was the last deal.
bool TableScreen::dealOver(const TableEnd& end) {
    yourTurn = false;
    moving = -1;
    // The person wins when both sides of the comparison agree. For a farmer the right side is
    // false, so a landlord's loss (false) is a win and a landlord's win (true) is a loss.
    const bool youWon = end.landlordWon == (deal.person->getSeat() == landlordSeat);
    std::vector<std::string> lines{
        "",
        std::string(end.landlordWon ? "  Landlord wins!" : "  Farmers win!") + (youWon ? "  You win." : "  You lose."),
        "  " + wentOut, "", "  left in hand:"};
    for (const KavPlayer* player : deal.players) {
        const std::string who = player == deal.person ? "you" : player->getName();
        lines.push_back("    " + who + " (" + roleWord(*player) + "): " +
                        (player->hasNoCards() ? std::string("none") : joinFaces(weakestFirst(player->getHand()))));
    }
    if (!end.stake.empty()) {
        lines.insert(lines.end(), {"", "  " + end.stake});
    }
    if (!end.score.empty()) {
        lines.insert(lines.end(), {"", "  " + end.score});
    }
    if (!end.review.empty()) {
        lines.emplace_back("");
        for (const std::string& line : end.review) {
            // Two columns go to the margin added below and one stays free at the right edge.
            for (const std::string& part : wrapText(line, screen.columns() - 3)) {
                lines.push_back("  " + part);
            }
        }
    }
    const std::string keys =
        std::string(end.last ? "Enter or x: leave" : "Enter: next deal   x: leave") + "   Up, Down, PgUp, PgDn: scroll";
    int first = 0;
    while (true) {
        screen.clear();
        int height = 0;
        if (tableFits(screen)) {
            height = drawPane(view().title + ": the end", lines, first, keys, screen);
        } else {
            drawTooSmall(screen);
        }
        screen.show();
        const Key key = screen.nextKey();
        // Scrolling is tried first; a key it does not know goes on to the switch, and one that
        // means nothing there just draws the page again, as a change of size needs.
        if (scrollPane(key.kind, height, static_cast<int>(lines.size()), first)) {
            continue;
        }
        switch (key.kind) {
            case KeyKind::Closed:
                return false;
            case KeyKind::Enter:
                return !end.last;
            case KeyKind::Character:
                if (key.character == leaveKey) {
                    return false;
                }
                break;
            default:
                break;
        }
    }
}

// Changes nothing, so it may be called at any point of a deal, also before the landlord is chosen.
// What the screen has not stored, such as the hands and who leads, is read from the deal at the
// moment of the call.
TableView TableScreen::view() const {
    TableView shown;
    // The index counts from 0 and is shown from 1: index 0 of 3 reads "(1 of 3)". A single deal
    // shows only its number.
    shown.title = "deal " + std::to_string(deal.number) +
                  (deal.count > 1 ? " (" + std::to_string(deal.index + 1) + " of " + std::to_string(deal.count) + ")"
                                  : std::string());
    // The stake is shown only once there is a landlord; a deal without a stake has a null pointer
    // here.
    if (deal.stake != nullptr && !landlordName.empty()) {
        shown.title += ", stake " + std::to_string(deal.stake->value());
    }
    shown.score = deal.score;
    shown.landlord = landlordName;
    shown.leftover = leftover;
    const KavPlayer& person = *deal.person;
    const auto picture = [this](const KavPlayer& player) {
        const auto seat = static_cast<std::size_t>(player.getSeat());
        SeatPicture seen;
        seen.name = &player == deal.person
                        ? printable(player.getName().empty() ? "you" : player.getName(), false, longestShownName)
                        : player.getName();
        seen.landlord = !landlordName.empty() && player.getSeat() == landlordSeat;
        // A role is held back only in a deal with a stake whose landlord is not chosen yet.
        seen.roleKnown = !landlordName.empty() || deal.stake == nullptr;
        seen.cards = static_cast<int>(player.getHand().size());
        seen.actedThisRound = actedInRound[seat];
        seen.lastPlay = roundPlays[seat];
        seen.toMove = moving == player.getSeat();
        seen.thinking = seen.toMove && thinking;
        return seen;
    };
    // The others in the order they play after the person: the order of the
    // players, which the seats follow once they are given.
    const auto at = std::find(deal.players.begin(), deal.players.end(), &person);
    // Counting on from the person and wrapping round gives the two others in turn: with the person
    // at index 2 of three, (2 + 1 + 0) % 3 is 0 and (2 + 1 + 1) % 3 is 1.
    const auto index = static_cast<std::size_t>(at - deal.players.begin());
    for (std::size_t k = 0; k < shown.others.size(); ++k) {
        // A place without a player keeps the empty picture.
        if (const KavPlayer* other = deal.players[(index + 1 + k) % deal.players.size()]) {
            shown.others[k] = picture(*other);
        }
    }
    shown.you = picture(person);
    // Replaces what picture() found from `moving`, which names no seat during the bidding although
    // the person may be the one to answer.
    shown.you.toMove = yourTurn;
    // The order of these cases matters: readLine sets yourTurn for bids and calls too, so the
    // bidding and doubling stages must be tested before the cases that tell the person to lead or
    // to beat a play.
    if (landlordName.empty() && deal.stake != nullptr) {
        shown.table = highestBid == passBid
                          ? "bidding for the landlord's seat: no bid yet"
                          : "bidding for the landlord's seat: highest bid " + std::to_string(highestBid);
    } else if (landlordName.empty()) {
        shown.table = "dealing...";
    } else if (calling) {
        shown.table = "doubling: each farmer may double the stake, then the landlord redouble";
    } else if (yourTurn && person.leads()) {
        shown.table = "you lead: play any combination";
    } else if (yourTurn) {
        const KavPlayer* last = playerAtSeat(deal.players, person.getLastSeat());
        shown.table = "to beat: " + (last != nullptr ? last->getName() : std::string("?")) + "'s " +
                      describeTable(person.getLastPlay());
    } else if (const KavPlayer* mover = playerAtSeat(deal.players, moving)) {
        shown.table = mover->getName() + (deal.state->leading() ? " leads" : " is to beat the table");
    }
    shown.recent = recent;
    shown.hand = shownHand();
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        // The person's own cards are taken off in the next loop. Of four nines, with one played
        // and two in hand, 4 - 1 - 2 leaves 1 still out.
        shown.stillOut[rank] = copiesInDeck(rank) - playedCounts[rank];
    }
    for (const Card& card : shown.hand) {
        --shown.stillOut[rankOf(card.face)];
    }
    shown.marked = marked;
    // -1 stands for no caret: it belongs to the hand only while cards are to be chosen, not during
    // a bid or a call.
    shown.cursor = yourTurn && !yourBid ? cursor : -1;
    shown.typed = printable(typed, false, static_cast<int>(longestTyped));
    shown.bidding = yourBid;
    shown.message = message;
    shown.suggestion = suggestion;
    const char* callKeys = offered == Call::Redouble ? redoubleKeys : doubleKeys;
    // yourBid is tested first, because yourTurn is set during a bid as well and would bring up the
    // keys for playing cards.
    shown.keys = yourBid              ? (offered == Call::Pass ? bidKeys : callKeys)
                 : !yourTurn          ? ""
                 : settings.takeBacks ? turnKeysWithTakeBack
                                      : turnKeys;
    return shown;
}

void TableScreen::draw() { drawView(view()); }

void TableScreen::drawView(const TableView& shown) {
    screen.clear();
    if (tableFits(screen)) {
        drawTable(shown, screen);
    } else {
        drawTooSmall(screen);
    }
    screen.show();
}

// Every key only leads to another look at the size. It also returns when the screen closes, so the
// caller cannot take it that the table fits now.
void TableScreen::waitUntilItFits() {
    while (!tableFits(screen)) {
        screen.clear();
        drawTooSmall(screen);
        screen.show();
        if (screen.nextKey().kind == KeyKind::Closed) {
            return;
        }
    }
}

TableScreen::Answer TableScreen::ask(const std::string& question) {
    // The question borrows the message line; what stood there, perhaps a refusal or the question
    // about a bid, is put back before the answer is returned.
    const std::string before = std::exchange(message, question);
    while (true) {
        draw();
        const Key key = screen.nextKey();
        // A change of size is no answer, so the question is drawn again; any other key settles it,
        // and only y means yes.
        if (key.kind == KeyKind::Resize) {
            continue;
        }
        message = before;
        if (key.kind == KeyKind::Closed) {
            return Answer::Closed;
        }
        return key.kind == KeyKind::Character && key.character == yesKey ? Answer::Yes : Answer::No;
    }
}

void TableScreen::showHelp() {
    std::size_t page = 0;
    int first = 0;
    while (true) {
        // Built again for every drawing, since the lines of the rules page depend on the width,
        // which may have changed.
        const std::vector<std::string> lines = page == 0 ? linesOf(helpText) : rulesPageLines(screen.columns());
        screen.clear();
        int height = 0;
        if (tableFits(screen)) {
            height = drawPane(helpTitles[page], lines, first, helpKeys, screen);
        } else {
            drawTooSmall(screen);
        }
        screen.show();
        const KeyKind kind = screen.nextKey().kind;
        // Tested before the keys that leave, so that neither scrolling nor a change of size closes
        // the help.
        if (kind == KeyKind::Resize || scrollPane(kind, height, static_cast<int>(lines.size()), first)) {
            continue;
        }
        if (kind != KeyKind::Left && kind != KeyKind::Right) {
            return;
        }
        // With two pages, Left and Right are the same step: 0 goes to 1 and 1 back to 0.
        page = (page + 1) % helpTitles.size();
        first = 0;
    }
}

// The search runs only while the list is empty, which is once a turn or not at all if turnBegins
// has filled it; each further press moves on in the same list.
void TableScreen::suggest() {
    if (hints.empty()) {
        suggestion = "working out a suggestion...";
        draw();
        hints = hintList(deal.state->view(deal.person->getSeat()), deal.adviser);
        hintShown = -1;
    }
    if (hints.empty()) {
        return;
    }
    // From -1 the first press gives 0, the head of the list; after the last play it starts over:
    // with 7 hints, 6 is followed by 0.
    hintShown = (hintShown + 1) % static_cast<int>(hints.size());
    // A copy, as the counts are used up while marking.
    RankCounts best = hints[static_cast<std::size_t>(hintShown)].play;
    const std::vector<Card> hand = shownHand();
    // Enter prefers typed text to marks, so text left here would be played instead of the
    // suggestion.
    typed.clear();
    unmarkAll();
    for (std::size_t k = 0; k < hand.size() && k < marked.size(); ++k) {
        const int rank = rankOf(hand[k].face);
        // Marks as many cards of a rank as the play needs and no more: for 9 9 from a hand with
        // three nines, the count goes 2, 1, 0 and the third stays unmarked.
        if (best[rank] > 0) {
            --best[rank];
            marked[k] = true;
        }
    }
    const auto at = static_cast<std::size_t>(hintShown);
    suggestion = hintText(at, false);
    // The long form is tried first and gives way to the short one when it would not fit beside
    // four columns of margin.
    if (columnsOf(suggestion) > screen.columns() - 4) {
        suggestion = hintText(at, true);
    }
}

// "suggested: 9 9 (2 of 7, wins 58 %; Enter plays it, s: the next)"; shortly,
// "suggested: 9 9 (2 of 7, 58 %)".
std::string TableScreen::hintText(std::size_t at, bool shortly) const {
    const JudgedPlay& hint = hints[at];
    const std::vector<Card> cards = cardsOfCounts(hint.play);
    std::string text = "suggested: " + (cards.empty() ? std::string("pass") : tableFaces(cards)) + " (";
    if (hints.size() == 1) {
        text += "the only play";
    } else {
        text += std::to_string(at + 1) + " of " + std::to_string(hints.size());
        // Without playouts there is no estimate behind the chance, so none is shown.
        if (hint.playouts > 0) {
            text += std::string(shortly ? ", " : ", wins ") + percent(hint.chance());
        }
    }
    if (!shortly) {
        // A pass has no cards to mark, so the text says that Enter must find nothing marked.
        text += cards.empty() ? "; Enter with nothing marked" : "; Enter plays it";
        text += hints.size() > 1 ? ", s: the next" : "";
    }
    return text + ")";
}

void TableScreen::complete() {
    // Only the word after the last blank is completed: in "10 J" it starts at 3. After a closing
    // blank the word is empty.
    const std::size_t start = typed.find_last_of(' ') == std::string::npos ? 0 : typed.find_last_of(' ') + 1;
    const FaceCompletion completion =
        completeFace(std::string_view(typed).substr(start), distinctFaces(deal.person->getHand()));
    // When there are several faces to choose from they are listed in the message, and the typed
    // text stays as it is.
    if (completion.list) {
        std::string faces;
        for (const std::string_view face : completion.matches) {
            faces += std::string(faces.empty() ? "" : "  ") + std::string(face);
        }
        message = "faces: " + faces;
        return;
    }
    // A sole match is finished with a blank, so that the next face can be typed at once; otherwise
    // the word stays open for more letters.
    typed = typed.substr(0, start) + completion.word + (completion.matches.size() == 1 ? " " : "");
}

// Writes the marks in the form of a typed play, so readLine can hand over either in the same way.
std::string TableScreen::markedFaces() const {
    const std::vector<Card> hand = shownHand();
    std::string faces;
    // The marks may be fewer or more than the cards: they are emptied for a bid or a call, and
    // fitted to the hand only when a turn begins. Both limits are therefore tested.
    for (std::size_t k = 0; k < hand.size() && k < marked.size(); ++k) {
        if (marked[k]) {
            faces += (faces.empty() ? "" : " ") + hand[k].face;
        }
    }
    return faces;
}

// Keeps the number of marks, unlike the clearing done for a bid or a call, so the caret still has
// a card to stand on.
void TableScreen::unmarkAll() { std::fill(marked.begin(), marked.end(), false); }

std::vector<Card> TableScreen::shownHand() const { return weakestFirst(deal.person->getHand()); }
