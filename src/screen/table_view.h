#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/rank_counts.h"
#include "cards/card.h"
#include "terminal/canvas.h"

// The smallest terminal the table is drawn on.
inline constexpr int tableRows = 24;
inline constexpr int tableColumns = 80;

// A seat as the person sees it across the table.
struct SeatPicture {
    std::string name;
    bool landlord = false;
    int cards = 0;
    bool actedThisRound = false;
    std::vector<Card> lastPlay;  // its play of this round; empty once it acted: a pass
    bool toMove = false;
    bool thinking = false;
    bool roleKnown = true;  // false while the landlord's seat is bid for
};

// Everything the table shows during a deal, in plain values: the screen
// fills it from the deal, and drawing it is a function of it alone.
struct TableView {
    std::string title;  // "deal 3267", or "deal 3268 (2 of 5)"
    std::string score;  // empty outside a match
    std::string landlord;
    std::vector<Card> leftover;         // the landlord's three extra cards
    std::array<SeatPicture, 2> others;  // the other two, in the order they play after the person
    SeatPicture you;
    std::string table;                // what is to be beaten, or who leads, in words
    std::vector<std::string> recent;  // the plays so far, oldest first: "Alice 9 9", "Bob passed"
    RankCounts stillOut{};
    std::vector<Card> hand;    // weakest first, as it is shown
    std::vector<bool> marked;  // by place in `hand`
    int cursor = -1;           // the place the arrow keys stand on; -1 when it is not the person's turn
    std::string typed;         // faces typed so far, or the bid
    bool bidding = false;      // what is typed is a bid
    std::string message;       // a refused play's reason, or a question
    std::string suggestion;    // "suggested: 9 9"
    std::string keys;          // the keys that work now
};

// A play as it reads best: the largest groups first, each from its lowest
// face up (6 6 6 8; 3 4 5 6 7).
std::vector<Card> tableOrder(std::vector<Card> cards);

// How many cards of the rank a deck holds: four of each face, one of each joker.
int copiesInDeck(int rank);

// The faces in tableOrder, separated by blanks.
std::string tableFaces(const std::vector<Card>& cards);

// The paint of a card's face: the 2s and each joker stand apart.
Paint paintOfFace(const Card& card);

// The table of a deal being played, on a canvas of at least tableRows by
// tableColumns.
void drawTable(const TableView& view, Canvas& canvas);

// A line asking for a larger terminal, for a canvas smaller than the table.
void drawTooSmall(Canvas& canvas);

// Whether the table fits on the canvas.
bool tableFits(const Canvas& canvas);

// Lines of text in a pane between the title and the keys, from line `first`
// on; how many lines fit in the pane.
int drawPane(const std::string& title, const std::vector<std::string>& lines, int first, const std::string& keys,
             Canvas& canvas);
