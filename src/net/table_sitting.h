#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card.h"

// The table as one guest knows it, from the host's lines alone: what its
// terminal shows, in line mode or on the screen.
struct GuestTable {
    bool welcomed = false;  // the host took this guest in
    int me = -1;            // this guest's position; -1 for a watcher
    std::array<std::string, seatCount> names;
    std::array<std::string, seatCount> kinds;  // person, computer, away, or empty
    std::string settings;                      // the table's line, in words
    std::string title;                         // "deal 3267 (1 of 3)"
    std::string score;
    int landlord = -1;
    std::vector<Card> leftover;
    std::array<int, seatCount> counts{};
    std::vector<Card> hand;
    int toMove = -1;
    int lastPosition = -1;  // who made the play to beat, -1 when someone leads
    std::vector<Card> lastPlay;
    std::array<std::vector<Card>, seatCount> roundPlays;
    std::array<bool, seatCount> acted{};
    std::vector<std::string> recent;  // "Alice 9 9", "Bob passed"
    std::vector<Card> played;         // every card played this deal
    std::string bids;                 // with a bid asked: the bids so far
    std::string message;              // the last note or refusal
};

// What a line from the host does to the table, and the text line mode
// shows for it (empty when it shows nothing).
enum class HostAsks { Nothing, Play, Bid, Over, Refused };
struct HostLine {
    HostAsks asks = HostAsks::Nothing;
    std::string shown;
};
HostLine takeHostLine(GuestTable& table, std::string_view line);

// The name of a position as the guest says it: "you" for its own.
std::string seatName(const GuestTable& table, int position);
