#pragma once

#include <string>

// What a deal is worth when the landlord's seat is bid for: the winning bid,
// doubled by each farmer who doubled and by the landlord's redouble, for
// each bomb and for the rocket played, and once more for a clean sweep.
// Without bidding every deal is worth 1.
struct Stake {
    int bid = 1;
    int bombs = 0;
    bool rocket = false;
    bool sweep = false;
    int doubled = 0;  // the farmers who doubled
    bool redoubled = false;

    int value() const { return bid << (doubled + (redoubled ? 1 : 0) + bombs + (rocket ? 1 : 0) + (sweep ? 1 : 0)); }
    // "bid 2, doubled twice, redoubled, two bombs, the rocket, a clean sweep: stake 256"
    std::string describe() const;
};
