#pragma once

#include <array>
#include <string>

#include "game/game.h"

// Each player's points for one deal, by player index: the landlord wins or
// loses twice the stake, each farmer the stake.
std::array<int, playerCount> dealPoints(int landlord, bool landlordWon, int stake);

// The running score of a match: the landlord wins or loses twice the
// deal's stake, each farmer the stake (1 without bidding); by player index
// (Alice, Bob, the person).
struct Score {
    std::array<int, playerCount> points{};
    int deals = 0;

    // Counts a deal played to its end.
    void add(bool landlordWon, const std::array<const KavPlayer*, playerCount>& players, int stake = 1);

    // "score after 2 deals: Alice +2, Bob -1, you -1", the person by `name`
    // (or "you" when it is empty).
    std::string line(const std::string& name) const;
    // The same with every player's name, by player index.
    std::string line(const std::array<std::string, playerCount>& names) const;
};
