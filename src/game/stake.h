#pragma once

#include <string>

// What a deal is worth when the landlord's seat is bid for: the winning bid,
// doubled for each bomb and for the rocket played, and doubled once more for
// a clean sweep. Without bidding every deal is worth 1.
struct Stake {
    int bid = 1;
    int bombs = 0;
    bool rocket = false;
    bool sweep = false;

    int value() const { return bid << (bombs + (rocket ? 1 : 0) + (sweep ? 1 : 0)); }
    // "bid 2, two bombs, the rocket, a clean sweep: stake 32"
    std::string describe() const;
};
