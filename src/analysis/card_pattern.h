#pragma once

#include <array>

// Kinds of combination, numbered as stored.
enum class PatternType {
    None = 0,
    Single = 1,
    Pair = 2,
    Triple = 3,
    TripleWithOne = 4,
    TripleWithPair = 5,
    Straight = 6,
    PairStraight = 7,
    FourWithTwo = 8,
    FourWithTwoPairs = 9,
    Airplane = 10,
    AirplaneWithOnes = 11,
    AirplaneWithPairs = 12,
    Bomb = 13,
    Rocket = 14,
    Invalid = 15,
};

// A combination described by ranks: one slot per card (0 marks an empty
// slot), the rank that decides comparisons, the length of a sequence, and
// the kind.
class CardPattern {
public:
    static constexpr int slotCount = 20;

    int mainRank = -1;
    int length = -1;
    PatternType type = PatternType::None;

    void clearRanks() { ranks.fill(0); }

    // Puts the rank into the first empty slot; false when none is empty.
    bool addRank(int rank);

    // Puts the rank into n slots; when they do not all fit, takes back as many
    // copies of the rank as it put in and answers false.
    bool addRanks(int rank, int n);

    // True when this pattern may be played over the other.
    bool beats(const CardPattern& other) const;

    int rankAt(int slot) const { return ranks[slot]; }
    const std::array<int, slotCount>& slots() const { return ranks; }

private:
    std::array<int, slotCount> ranks{};
};

// Kinds whose length takes part in comparisons and in the search.
bool isSequenceKind(PatternType type);
