#pragma once

#include <string>
#include <vector>

#include "players/kav_player.h"

// The person at the console: each turn reads typed lines from standard input
// until the rules accept one.
class KavHumanPlayer : public KavPlayer {
public:
    explicit KavHumanPlayer(std::string name);

    // Returns the accepted cards in the typed order. When standard input has
    // ended the player leaves the deal and returns no cards.
    std::vector<Card> play() override;
};
