/*
 * Estimates a win rate by repeated random deals. The known hands are checked against the deck
 * first, and what they leave over becomes a list of ranks. Each playout then shuffles that list,
 * fills the short hands from it and plays to a winner. One engine, seeded once, drives both
 * shuffles and styles, so the order of its draws decides the result.
 */
#include "search/side_chance.h"

#include <array>
#include <random>

#include "search/deal_state.h"
#include "search/styles.h"

using namespace packed;

double sideChance(PackedCounts own, int seat, PackedCounts extra, int playouts, std::uint64_t seed, bool mixedStyles) {
    std::array<PackedCounts, seatCount> known{};
    known[static_cast<std::size_t>(seat)] = own;
    // The landlord's own hand already includes the extra cards, so adding them there would count
    // them twice.
    if (seat != landlordSeat) {
        known[landlordSeat] = extra;
    }
    const PackedCounts seen = known[0] + known[1] + known[2];
    if (!containsCards(fullDeck, seen)) {
        return 0;  // more of a rank than the deck holds
    }
    constexpr int mostUnseen = deckSize - farmerHandSize;
    std::array<int, mostUnseen> unseen{};
    int count = 0;
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        // The bound on count keeps a hand with too few cards from writing past the array; the size
        // check below then turns it away.
        for (int n = countOf(seen, rank); n < countOf(fullDeck, rank) && count < mostUnseen; ++n) {
            unseen[static_cast<std::size_t>(count++)] = rank;
        }
    }
    // The seats that take unseen cards, and how many each.
    std::array<int, seatCount> wanted{};
    int wantedInAll = 0;
    for (int s = 0; s < seatCount; ++s) {
        const int full = s == landlordSeat ? landlordHandSize : farmerHandSize;
        wanted[static_cast<std::size_t>(s)] = full - total(known[static_cast<std::size_t>(s)]);
        wantedInAll += wanted[static_cast<std::size_t>(s)];
    }
    if (wantedInAll != count || wanted[static_cast<std::size_t>(seat)] != 0 || playouts <= 0) {
        return 0;  // no hand of the deck for the seat, or extra cards it does not see
    }
    std::mt19937_64 engine(seed);
    int wins = 0;
    const bool landlordSide = seat == landlordSeat;
    for (int p = 0; p < playouts; ++p) {
        // Each shuffle starts from the order the last playout left.
        for (auto i = static_cast<std::size_t>(count); i > 1; --i) {
            std::swap(unseen[i - 1], unseen[static_cast<std::size_t>(engine() % i)]);
        }
        std::array<PackedCounts, seatCount> hands = known;
        std::size_t next = 0;
        for (int s = 0; s < seatCount; ++s) {
            for (int k = 0; k < wanted[static_cast<std::size_t>(s)]; ++k) {
                hands[static_cast<std::size_t>(s)] += one(unseen[next++]);
            }
        }
        const DealState deal(hands, landlordSeat);
        std::array<Style, seatCount> styles{};
        if (mixedStyles) {
            for (Style& style : styles) {
                style = static_cast<Style>(engine() % static_cast<unsigned>(styleCount));
            }
        }
        const int winner = mixedStyles ? stylePlayout(deal, styles) : greedyPlayout(deal);
        // Farmers win together: for seat 1, a win by seat 2 compares false with false and counts.
        wins += (winner == landlordSeat) == landlordSide ? 1 : 0;
    }
    return static_cast<double>(wins) / playouts;
}
