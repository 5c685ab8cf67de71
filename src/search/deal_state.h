#pragma once

#include <array>
#include <vector>

#include "analysis/rank_counts.h"
#include "search/packed_moves.h"

// What one player may know when it chooses: its own hand, its seat, the
// plays made, and so how many cards each seat holds and which cards it cannot
// see. Nothing of the other hands.
struct SeatView {
    RankCounts hand{};
    int seat = 0;
    std::array<int, seatCount> held{};  // cards held, by seat
    RankCounts unseen{};                // in the other two hands, split unknown
    int lastSeat = -1;                  // who made the play on the table; -1 for none
    RankCounts lastPlay{};
    int turn = 0;  // decisions this player has made in the deal
    // How often the farmers were seen to let each other's plays stand, and
    // to beat them, when the record was kept.
    int partnerPasses = 0;
    int partnerBeats = 0;
};

// One deal as a value: the three hands, who is to move, the play on the
// table and who made it. Every card not in a hand has been played. Seats
// count from the landlord's, in turn order. The game referees through it, the playouts play
// on copies of it, and the hints read a seat's view of it.
class DealState {
public:
    DealState() = default;
    // The hands by seat; `toMove` plays first, leading.
    explicit DealState(const std::array<PackedCounts, seatCount>& hands, int toMove = landlordSeat);
    // A state in the middle of a deal, for the playouts and for positions
    // made by hand: `lastSeat` made the play `onTable` (-1 for none).
    DealState(const std::array<PackedCounts, seatCount>& hands, int toMove, int lastSeat, const PackedPlay& onTable);

    int toMove() const { return mover; }
    // Who made the play on the table, or -1.
    int lastSeat() const { return tableSeat; }
    // What the rules read on the table.
    const PackedPlay& onTable() const { return table; }
    PackedCounts hand(int seat) const { return hands[static_cast<std::size_t>(seat)]; }
    bool leading() const { return tableSeat == -1 || tableSeat == mover; }
    // Turns the seat has taken since the state was made.
    int turnsOf(int seat) const {
        const int behind = (seat - firstMover + seatCount) % seatCount;
        return turnCount > behind ? (turnCount - behind + seatCount - 1) / seatCount : 0;
    }

    // Whether the seat to move holds the cards.
    bool holds(PackedCounts cards) const;
    // Every play the rules accept from the seat to move, the pass last when it follows.
    std::vector<PackedPlay> legalMoves() const;
    // The seat to move makes the play (a pass when it is of kind None): its
    // cards leave the hand, the table reads them as the rules do, and the
    // turn passes on. The seat must hold the cards.
    void apply(const PackedPlay& move);
    // The seat that has emptied its hand, or -1 while the deal goes on.
    int winner() const { return won; }

    // Moves cards of one hand to another, as a seat that cannot see either
    // hand may picture them: `seat` gives `cards` to `other` and takes as
    // many back. Nothing else of the deal changes.
    void trade(int seat, int other, PackedCounts cards, PackedCounts back);

    // What the seat may know: its hand, how many cards each seat holds, the
    // cards it cannot see, the play on the table, its own turns, and how
    // the farmers have answered each other.
    SeatView view(int seat) const;

private:
    std::array<PackedCounts, seatCount> hands{};
    int mover = landlordSeat;
    int tableSeat = -1;
    PackedPlay table;
    // Turns go round from the first mover, so one count tells each seat's.
    int firstMover = landlordSeat;
    int turnCount = 0;
    int won = -1;
    // How often a farmer let its partner's play stand, and beat it.
    int partnerPasses = 0;
    int partnerBeats = 0;
};

// The greedy strategy's play for the seat to move.
PackedPlay greedyMove(const DealState& deal);

// The most turns a playout takes: a deal ends within a few dozen, so this
// only guards against a strategy that would never empty a hand.
inline constexpr int mostPlayoutTurns = 1000;

// Plays the deal out in place, each turn the play that `choose` makes for
// the seat to move; returns the seat that empties its hand first, or -1 when
// none does within the guard on turns.
template <typename Choose>
int playOut(DealState& deal, Choose choose) {
    for (int turn = 0; turn < mostPlayoutTurns && deal.winner() < 0; ++turn) {
        deal.apply(choose(deal));
    }
    return deal.winner();
}

// Plays the deal out with the greedy strategy for all three seats.
int greedyPlayout(DealState deal);
