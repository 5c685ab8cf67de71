/*
 * Draws hand-made TableView values on a canvas held in memory and compares the text and paint at
 * exact rows and columns, with neither climb nor a terminal running. aView supplies one view that
 * fills the parts of the table, and the tests change a field or the canvas size from there. The
 * rows and columns are written out for the 24 by 80 table, so moving a part of the layout means
 * changing them here too. The helpers for card order, wrapping and scrolling panes are called
 * directly.
 */
#include "screen/table_view.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/text_canvas.h"

namespace {

std::vector<Card> cards(const std::string& faces) {
    std::vector<Card> group;
    std::istringstream in(faces);
    for (std::string face; in >> face;) {
        group.emplace_back(face);
    }
    return group;
}

TEST(TableOrder, ShowsTheLargestGroupsFirstEachFromItsLowestFace) {
    // Groups of equal size run upwards: in "4 3 6 6 6 5 5 5" the triples come first as 5 then 6,
    // and the single cards 3 and 4 follow.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"8 6 6 6", "6 6 6 8"},         {"7 6 5 4 3", "3 4 5 6 7"},     {"4 3 6 6 6 5 5 5", "5 5 5 6 6 6 3 4"},
        {"9 9 9 9 K Q", "9 9 9 9 Q K"}, {"JOKER joker", "joker JOKER"}, {"", ""},
    };
    for (const auto& [played, shown] : cases) {
        EXPECT_EQ(tableFaces(cards(played)), shown) << played;
    }
}

TableView aView() {
    TableView view;
    view.title = "deal 1";
    view.landlord = "you";
    view.leftover = cards("joker K 10");
    view.others[0] = {"Alice", false, 17, true, cards("9 9"), false, false};
    view.others[1] = {"Bob", false, 3, true, {}, true, true};
    view.you = {"Ann", true, 20, false, {}, true, false};
    view.table = "to beat: Alice's pair of 9";
    view.hand = cards("3 3 4 10 10 10 2 joker JOKER");
    // One entry for each of the nine cards of the hand, in the same order, so the third entry
    // marks the 4. The cursor counts the same way from 0: 3 is the first 10.
    view.marked = {false, false, true, false, false, false, false, false, false};
    view.cursor = 3;
    view.typed = "10 1";
    // A word of 60 letters, a blank and a word of 59: too long together for 80 columns, so the
    // message must wrap at the blank.
    view.message = std::string(120, 'w').replace(60, 1, " ");
    view.keys = "keys";
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        view.stillOut[rank] = rank == 9 ? 0 : 2;
    }
    return view;
}

TEST(DrawTable, ShowsEachPartInItsPlaceWithinEightyColumns) {
    TextCanvas canvas(tableRows, tableColumns);
    drawTable(aView(), canvas);
    EXPECT_FALSE(canvas.cutOff());
    EXPECT_EQ(canvas.row(0).substr(0, 13), "Climb  deal 1");
    EXPECT_NE(canvas.row(0).find("landlord: you, with 10 K joker"), std::string::npos) << canvas.row(0);
    EXPECT_NE(canvas.row(3).find("Alice  farmer"), std::string::npos);
    EXPECT_NE(canvas.row(4).find("17 cards"), std::string::npos);
    EXPECT_NE(canvas.row(4).find("3 cards     thinking..."), std::string::npos) << canvas.row(4);
    EXPECT_NE(canvas.row(5).find("played: 9 9"), std::string::npos);
    EXPECT_NE(canvas.row(5).find("passed"), std::string::npos);
    EXPECT_NE(canvas.row(7).find("to beat: Alice's pair of 9"), std::string::npos);
    // The faces with what is still out under each; none is a dash.
    const int nine = static_cast<int>(canvas.row(9).find(" 9 ")) + 1;
    EXPECT_EQ(canvas.row(10).substr(static_cast<std::size_t>(nine), 1), "-") << canvas.row(10);
    EXPECT_NE(canvas.row(12).find("Ann  landlord  20 cards"), std::string::npos);
    EXPECT_NE(canvas.row(12).find("your turn"), std::string::npos);
    // The marked 4 is raised a row; the caret stands under the first 10.
    EXPECT_EQ(canvas.row(13), "       4");
    EXPECT_EQ(canvas.row(14), "  3 3     10 10 10  2  joker  JOKER");
    EXPECT_EQ(canvas.row(15), "          ^");
    // The hand starts at column 2 and the marked 4 leaves its place blank, which puts the first 10
    // at column 10, the 2 at 20, joker at 23 and JOKER at 30.
    EXPECT_EQ(canvas.paintAt(14, 10), Paint::Cursor);
    EXPECT_EQ(canvas.paintAt(14, 20), Paint::Two);
    EXPECT_EQ(canvas.paintAt(14, 23), Paint::Joker);
    EXPECT_EQ(canvas.paintAt(14, 30), Paint::HighJoker) << "JOKER differs from joker by more than its case";
    EXPECT_EQ(canvas.paintAt(13, 7), Paint::Marked);
    EXPECT_EQ(canvas.row(17), "  play: 10 1_");
    // The long reason is wrapped onto the next row, not cut.
    EXPECT_EQ(canvas.row(19), "  " + std::string(60, 'w'));
    EXPECT_EQ(canvas.row(20), "    " + std::string(59, 'w'));
    EXPECT_EQ(canvas.row(23), "keys");
}

TEST(DrawTable, ALargerTerminalSpreadsTheSeatsAndShowsMoreOfThePlaysBefore) {
    TableView view = aView();
    for (int k = 0; k < 40; ++k) {
        view.recent.emplace_back(k % 2 == 0 ? "Alice 9 9" : "Bob passed");
    }
    TextCanvas small(tableRows, tableColumns);
    drawTable(view, small);
    TextCanvas large(40, 120);
    drawTable(view, large);
    EXPECT_FALSE(large.cutOff());
    // Bob's seat starts two columns past the middle: 120 / 2 + 2 is 62, and 80 / 2 + 2 is 42.
    EXPECT_EQ(large.row(3).find("Bob  farmer"), 62U) << large.row(3);
    EXPECT_EQ(small.row(3).find("Bob  farmer"), 42U) << small.row(3);
    // Below the plays before, every row is where it was, 16 rows lower.
    for (const int row : {9, 10, 11, 12, 14, 15, 17, 19, 22, 23}) {
        // 40 rows are 16 more than 24, and the plays before take them all. Only the first 12
        // characters are compared, as the wider table may spread the rest of a row.
        EXPECT_EQ(large.row(row + 16).substr(0, 12), small.row(row).substr(0, 12)) << row;
    }
    // The plays before: one row on the small table, more on the large one,
    // the latest last, none cut.
    EXPECT_EQ(small.row(8).rfind("Bob passed"), small.row(8).size() - 10) << small.row(8);
    EXPECT_EQ(large.row(8).substr(0, 10), "  before: ");
    int shown = 0;
    for (int row = 8; row < 25; ++row) {
        const std::string text = large.row(row);
        EXPECT_LE(text.size(), 118U) << row;
        for (std::size_t at = text.find("Alice 9 9"); at != std::string::npos; at = text.find("Alice 9 9", at + 1)) {
            ++shown;
        }
    }
    // Every second one of the 40 plays is "Alice 9 9", which makes 20. A play split between two
    // rows would not be found, so the count also shows that none is broken.
    EXPECT_EQ(shown, 20) << "every one of the 40 plays fits on 17 rows of 120 columns";
    EXPECT_EQ(large.row(39), "keys");
}

TEST(DrawTable, ABidIsShownAsItIsTypedWithoutTheCaret) {
    TableView view = aView();
    // A cursor of -1 stands for no caret, so row 15 has to stay empty although the hand is still
    // drawn.
    view.cursor = -1;
    view.bidding = true;
    view.typed = "2";
    TextCanvas canvas(tableRows, tableColumns);
    drawTable(view, canvas);
    EXPECT_EQ(canvas.row(17), "  bid: 2_");
    EXPECT_EQ(canvas.row(15), "");
}

TEST(DrawTable, ASmallTerminalGetsOneLineAskingForALargerOne) {
    TextCanvas small(20, 70);
    EXPECT_FALSE(tableFits(small));
    EXPECT_TRUE(tableFits(TextCanvas(tableRows, tableColumns)));
    EXPECT_FALSE(tableFits(TextCanvas(tableRows, tableColumns - 1)));
    drawTooSmall(small);
    EXPECT_EQ(small.row(0), "Please make the terminal at least 80x24 (it is 70x20).");
    EXPECT_EQ(small.row(1), "");
    TextCanvas narrow(10, 30);
    drawTooSmall(narrow);
    // The first row takes 27 of the 30 columns; " least" would bring it to 33, so it moves to the
    // next row.
    EXPECT_EQ(narrow.row(0), "Please make the terminal at");
    EXPECT_EQ(narrow.row(1), "  least 80x24 (it is 30x10).");
    EXPECT_FALSE(narrow.cutOff());
}

TEST(DrawPane, ShowsTheLinesFromTheFirstAskedAndWhichOnesAreShown) {
    std::vector<std::string> lines;
    for (int k = 1; k <= 40; ++k) {
        lines.push_back("line " + std::to_string(k));
    }
    TextCanvas canvas(tableRows, tableColumns);
    const int height = drawPane("the end", lines, 5, "Enter: leave", canvas);
    EXPECT_EQ(height, tableRows - 5);
    EXPECT_EQ(canvas.row(3), "line 6");
    EXPECT_EQ(canvas.row(3 + height - 1), "line " + std::to_string(5 + height));
    EXPECT_NE(canvas.row(22).find("lines 6-24 of 40"), std::string::npos) << canvas.row(22);
    EXPECT_EQ(canvas.row(23), "Enter: leave");
}

TEST(WrapText, CutsAtBlanksAndSetsInWhatCarriesOn) {
    // At width 6, "a bb ccc" would need 8 columns, so ccc is set in on a new line. "  dddd" fills
    // the width exactly and is still allowed.
    EXPECT_EQ(wrapText("a bb ccc dddd", 6), (std::vector<std::string>{"a bb", "  ccc", "  dddd"}));
    EXPECT_EQ(wrapText("short", 80), (std::vector<std::string>{"short"}));
    // Empty text gives one empty line, not an empty list.
    EXPECT_EQ(wrapText("", 80), (std::vector<std::string>{""}));
}

}  // namespace
