/*
 * Draws one picture of a deal, or a pane of text, onto a Canvas and keeps nothing between calls.
 * drawTable lays the values of a TableView on fixed rows, handing seats, counts, recent plays and
 * the hand to helpers that each work out their own columns. Rows a taller terminal has to spare go
 * to the recent plays: the parts below them are drawn through a Stretched canvas that shifts them
 * down. The table's layout counts on a canvas that passes tableFits; drawTooSmall serves the
 * others, wrapping its one request to whatever width there is.
 */
#include "screen/table_view.h"

#include <algorithm>
#include <cstddef>

namespace {

// The rows of the table, top to bottom.
constexpr int titleRow = 0;
constexpr int scoreRow = 1;
constexpr int topRule = 2;
constexpr int seatNameRow = 3;
constexpr int seatCardsRow = 4;
constexpr int seatPlayRow = 5;
constexpr int tableRow = 7;
// The row where spare height opens up: everything from the next row on moves down on a taller
// terminal.
constexpr int recentRow = 8;
constexpr int outFacesRow = 9;
constexpr int outCountsRow = 10;
constexpr int middleRule = 11;
constexpr int yourRow = 12;
constexpr int raisedRow = 13;
constexpr int handRow = 14;
constexpr int cursorRow = 15;
constexpr int typedRow = 17;
constexpr int messageRow = 19;
constexpr int suggestionRow = 21;
constexpr int bottomRule = 22;
// The last of the tableRows rows (0 to 23), so a row added to the table has to raise tableRows
// too.
constexpr int keysRow = 23;

constexpr int margin = 2;
// Columns between two cards of one face, and between two faces.
constexpr int withinGroup = 1;
constexpr int betweenGroups = 2;

// Puts text ending at the canvas's right margin.
void putRight(Canvas& canvas, int row, const std::string& text, Paint paint) {
    // Text wider than the canvas starts at column 0 instead of at a negative column.
    canvas.put(row, std::max(0, canvas.columns() - margin - columnsOf(text)), text, paint);
}

void rule(Canvas& canvas, int row) {
    canvas.put(row, 0, std::string(static_cast<std::size_t>(canvas.columns()), '-'), Paint::Faint);
}

std::string cardsWord(int n) { return std::to_string(n) + (n == 1 ? " card" : " cards"); }

std::string roleOf(const SeatPicture& seat) {
    // roleKnown is tested first: during the bidding `landlord` is still false, which would
    // otherwise read as "farmer".
    return !seat.roleKnown ? "bidding" : seat.landlord ? "landlord" : "farmer";
}

// A seat's play in this round: its cards, "passed", or nothing yet.
void drawLastPlay(Canvas& canvas, int row, int column, const SeatPicture& seat) {
    // An empty lastPlay means a pass only once the seat has acted, so this test has to come before
    // the one for emptiness.
    if (!seat.actedThisRound) {
        return;
    }
    if (seat.lastPlay.empty()) {
        canvas.put(row, column, "passed", Paint::Faint);
        return;
    }
    canvas.put(row, column, "played:", Paint::Faint);
    // "played:" takes 7 columns and a blank follows it.
    int at = column + 8;
    for (const Card& card : tableOrder(seat.lastPlay)) {
        canvas.put(row, at, card.face, paintOfFace(card));
        at += columnsOf(card.face) + 1;
    }
}

void drawSeat(Canvas& canvas, int column, const SeatPicture& seat) {
    canvas.put(seatNameRow, column, seat.name, Paint::Strong);
    canvas.put(seatNameRow, column + columnsOf(seat.name) + 2, roleOf(seat),
               seat.landlord ? Paint::Heading : Paint::Plain);
    canvas.put(seatCardsRow, column, cardsWord(seat.cards));
    // Thinking wins over being to move, since both notices share the same columns.
    if (seat.thinking) {
        canvas.put(seatCardsRow, column + 12, "thinking...", Paint::Warning);
    } else if (seat.toMove) {
        canvas.put(seatCardsRow, column + 12, "to play", Paint::Strong);
    }
    drawLastPlay(canvas, seatPlayRow, column, seat);
}

// Each face with the number of its cards that are neither in the hand nor
// played: a column a face, wide enough for "JOKER".
void drawStillOut(Canvas& canvas, const RankCounts& out) {
    canvas.put(outFacesRow, margin, "still out", Paint::Heading);
    canvas.put(outCountsRow, margin, "elsewhere", Paint::Faint);
    // Both labels are 9 columns wide, so the first face stands two blanks after them.
    int column = margin + 11;
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        const std::string face(faceOfRank(rank));
        // A one-character face takes as much room as "10", 3 columns with the blank, which keeps
        // the plain faces evenly spaced.
        const int width = std::max(columnsOf(face), 2) + 1;
        const Card card(face);
        canvas.put(outFacesRow, column, face, paintOfFace(card));
        const std::string count = out[rank] == 0 ? "-" : std::to_string(out[rank]);
        canvas.put(outCountsRow, column, count, out[rank] == 0 ? Paint::Faint : Paint::Plain);
        column += width;
    }
}

// The hand in a row, weakest first; a marked card is raised a row, and a
// caret stands under the card the arrow keys are on.
void drawHand(Canvas& canvas, const TableView& view) {
    int column = margin;
    for (std::size_t k = 0; k < view.hand.size(); ++k) {
        const Card& card = view.hand[k];
        if (k > 0) {
            // Relies on cards of one face lying side by side in the hand. For 9 9 10 the cards
            // start at columns 2, 4 and 7.
            column += view.hand[k - 1].face == card.face ? withinGroup : betweenGroups;
        }
        // A mark list shorter than the hand leaves the remaining cards unmarked.
        const bool marked = k < view.marked.size() && view.marked[k];
        const bool here = static_cast<int>(k) == view.cursor;
        // The cursor's paint hides the marked paint, but a marked card under the cursor still
        // shows as marked by its raised row.
        const Paint paint = here ? Paint::Cursor : marked ? Paint::Marked : paintOfFace(card);
        canvas.put(marked ? raisedRow : handRow, column, card.face, paint);
        if (here) {
            canvas.put(cursorRow, column, "^", Paint::Strong);
        }
        column += columnsOf(card.face);
    }
}

// Where the other two seats are drawn: at the margin and past the middle.
std::array<int, 2> seatColumns(const Canvas& canvas) { return {margin, canvas.columns() / 2 + margin}; }

// As many of the latest plays as fit on `rows` rows, oldest first.
void drawRecent(Canvas& canvas, const std::vector<std::string>& recent, int rows) {
    const std::string label = "before: ";
    const std::string between = " | ";
    const int room = canvas.columns() - 2 * margin - columnsOf(label);
    // Filled from the latest play back, the last row first.
    std::vector<std::string> lines(1);
    // Each play is put in front of the line being filled; when it no longer fits, it starts a new
    // line, which is drawn above. With two rows, if "B | C" fits and "A | B | C" does not, A goes
    // alone on the upper row.
    for (auto play = recent.rbegin(); play != recent.rend(); ++play) {
        std::string longer = *play;
        if (!lines.back().empty()) {
            longer.append(between).append(lines.back());
        }
        if (columnsOf(longer) <= room) {
            lines.back() = longer;
        } else if (static_cast<int>(lines.size()) < rows && !lines.back().empty() && columnsOf(*play) <= room) {
            lines.push_back(*play);
        } else {
            // Stops at the first play that finds no room instead of skipping it, so the plays
            // shown are the latest ones without a gap.
            break;
        }
    }
    // Without a play to show, the label is left out as well.
    if (lines.back().empty()) {
        return;
    }
    canvas.put(recentRow, margin, label, Paint::Faint);
    int row = recentRow;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        canvas.put(row++, margin + columnsOf(label), *line, Paint::Faint);
    }
}

// The table on a canvas taller than it needs: the rows from `from` down
// move `by` rows lower, so that the rows between are free.
class Stretched final : public Canvas {
public:
    Stretched(Canvas& canvas, int from, int by) : canvas(canvas), from(from), by(by) {}
    // Reports the height without the inserted rows, so that a caller sees the table's own height.
    int rows() const override { return canvas.rows() - by; }
    int columns() const override { return canvas.columns(); }
    void put(int row, int column, std::string_view text, Paint paint) override {
        canvas.put(row >= from ? row + by : row, column, text, paint);
    }

private:
    Canvas& canvas;
    int from;
    int by;
};

}  // namespace

int copiesInDeck(int rank) { return rank > highestPlainRank ? 1 : copiesOfPlainFace; }

// The counts are taken before sorting and stay fixed while the cards move. Larger groups go first
// and equal groups by rank, so 3 3 K K K becomes K K K 3 3. A face without a rank counts as 0,
// which puts it last and keeps a negative rank from indexing the counts.
std::vector<Card> tableOrder(std::vector<Card> cards) {
    const RankCounts counts = countsOf(cards);
    std::stable_sort(cards.begin(), cards.end(), [&counts](const Card& a, const Card& b) {
        const int ra = rankOf(a.face);
        const int rb = rankOf(b.face);
        const int ca = ra < 0 ? 0 : counts[ra];
        const int cb = rb < 0 ? 0 : counts[rb];
        return ca != cb ? ca > cb : ra < rb;
    });
    return cards;
}

std::string tableFaces(const std::vector<Card>& cards) { return joinFaces(tableOrder(cards)); }

Paint paintOfFace(const Card& card) {
    const int rank = rankOf(card.face);
    // The highest rank is tested before the wider "above the plain ranks", which would otherwise
    // give both jokers the same paint.
    return rank == highestPlainRank  ? Paint::Two
           : rank == highestRank     ? Paint::HighJoker
           : rank > highestPlainRank ? Paint::Joker
                                     : Paint::Plain;
}

bool tableFits(const Canvas& canvas) { return canvas.rows() >= tableRows && canvas.columns() >= tableColumns; }

void drawTooSmall(Canvas& canvas) {
    const std::string ask = "Please make the terminal at least " + std::to_string(tableColumns) + "x" +
                            std::to_string(tableRows) + " (it is " + std::to_string(canvas.columns()) + "x" +
                            std::to_string(canvas.rows()) + ").";
    // On a very narrow terminal the line is wrapped rather than cut.
    const std::vector<std::string> lines = wrapText(ask, std::max(1, canvas.columns()));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        canvas.put(static_cast<int>(k), 0, lines[k], Paint::Warning);
    }
}

void drawTable(const TableView& view, Canvas& whole) {
    // A taller terminal shows more of the plays before; a wider one spreads
    // the seats and fits more on each row.
    const int extra = std::max(0, whole.rows() - tableRows);
    // On 30 rows `extra` is 6: the recent plays get rows 8 to 14, and row 9 of the layout lands on
    // row 15.
    Stretched stretched(whole, recentRow + 1, extra);
    Canvas& canvas = stretched;
    const std::array<int, 2> seatAt = seatColumns(whole);
    canvas.put(titleRow, 0, "Climb", Paint::Heading);
    canvas.put(titleRow, 7, view.title, Paint::Strong);
    if (!view.landlord.empty()) {
        // "landlord: Alice, with 7 10 J" at the right: the three cards every seat saw taken.
        const std::string who = "landlord: " + view.landlord + ", with";
        // The width is summed before anything is drawn, because the text must end at the right
        // margin while each card has its own paint. "landlord: Alice, with" is 21 columns and " 7
        // 10 J" 7 more, so on 80 columns it starts at column 50.
        int width = columnsOf(who);
        for (const Card& card : view.leftover) {
            width += 1 + columnsOf(card.face);
        }
        int at = canvas.columns() - margin - width;
        canvas.put(titleRow, at, who);
        at += columnsOf(who) + 1;
        for (const Card& card : tableOrder(view.leftover)) {
            canvas.put(titleRow, at, card.face, paintOfFace(card));
            at += columnsOf(card.face) + 1;
        }
    }
    canvas.put(scoreRow, 0, view.score);
    rule(canvas, topRule);
    for (std::size_t k = 0; k < view.others.size(); ++k) {
        drawSeat(canvas, seatAt[k], view.others[k]);
    }
    canvas.put(tableRow, margin, view.table, Paint::Strong);
    // Drawn on the whole canvas, not the stretched one, which would push every line after the
    // first below the rows freed for them.
    drawRecent(whole, view.recent, 1 + extra);
    drawStillOut(canvas, view.stillOut);
    rule(canvas, middleRule);

    std::string you = view.you.name + "  " + roleOf(view.you) + "  " + cardsWord(view.you.cards);
    canvas.put(yourRow, margin, you, Paint::Strong);
    if (view.you.toMove) {
        canvas.put(yourRow, margin + columnsOf(you) + 3, "your turn", Paint::Warning);
    }
    drawLastPlay(canvas, yourRow, seatAt[1], view.you);
    drawHand(canvas, view);
    // The input line appears for a bid too, when there may be no cursor in the hand; the
    // underscore marks where typing goes on.
    if (view.cursor >= 0 || view.bidding) {
        canvas.put(typedRow, margin, (view.bidding ? "bid: " : "play: ") + view.typed + "_");
    }
    const std::vector<std::string> message = wrapText(view.message, canvas.columns() - 2 * margin);
    // A long message is cut after two rows, so it cannot run into the suggestion.
    for (std::size_t k = 0; k < message.size() && static_cast<int>(k) < suggestionRow - messageRow; ++k) {
        canvas.put(messageRow + static_cast<int>(k), margin, message[k], Paint::Warning);
    }
    canvas.put(suggestionRow, margin, view.suggestion);
    rule(canvas, bottomRule);
    canvas.put(keysRow, 0, view.keys, Paint::Faint);
}

int drawPane(const std::string& title, const std::vector<std::string>& lines, int first, const std::string& keys,
             Canvas& canvas) {
    canvas.put(titleRow, 0, "Climb", Paint::Heading);
    canvas.put(titleRow, 7, title, Paint::Strong);
    rule(canvas, topRule);
    // Five rows are not for text: the title, the row under it, the upper rule, the row of the
    // lower rule or line count, and the keys. On 24 rows that leaves 19.
    const int height = canvas.rows() - 5;
    for (int k = 0; k < height && first + k < static_cast<int>(lines.size()); ++k) {
        const int line = first + k;
        canvas.put(topRule + 1 + k, 0, lines[static_cast<std::size_t>(line)]);
    }
    if (static_cast<int>(lines.size()) > height) {
        putRight(canvas, canvas.rows() - 2,
                 "lines " + std::to_string(first + 1) + "-" +
                     std::to_string(std::min<int>(first + height, static_cast<int>(lines.size()))) + " of " +
                     std::to_string(lines.size()),
                 Paint::Faint);
    } else {
        rule(canvas, canvas.rows() - 2);
    }
    canvas.put(canvas.rows() - 1, 0, keys, Paint::Faint);
    // The pane's capacity, not the number of lines drawn, so a caller can scroll by it and limit
    // `first`, which must not be negative.
    return height;
}
