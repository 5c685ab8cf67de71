#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <string_view>

#include "cards/card.h"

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

// The number of kinds, None and Invalid included.
inline constexpr int patternTypeCount = static_cast<int>(PatternType::Invalid) + 1;

// The kind's name as the code spells it: "TripleWithPair".
constexpr std::string_view patternTypeName(PatternType type) {
    constexpr std::array<std::string_view, patternTypeCount> names{"None",
                                                                   "Single",
                                                                   "Pair",
                                                                   "Triple",
                                                                   "TripleWithOne",
                                                                   "TripleWithPair",
                                                                   "Straight",
                                                                   "PairStraight",
                                                                   "FourWithTwo",
                                                                   "FourWithTwoPairs",
                                                                   "Airplane",
                                                                   "AirplaneWithOnes",
                                                                   "AirplaneWithPairs",
                                                                   "Bomb",
                                                                   "Rocket",
                                                                   "Invalid"};
    const auto index = static_cast<std::size_t>(type);
    return index < names.size() ? names[index] : std::string_view("?");
}

// A combination described by ranks: one slot per card (0 marks an empty
// slot), the rank that decides comparisons, the length of a sequence, and
// the kind.
class CardPattern {
public:
    static constexpr int slotCount = 20;

    // The kind with its deciding rank and length, and no slots filled.
    static CardPattern of(PatternType type, int mainRank, int length = -1) {
        CardPattern pattern;
        pattern.type = type;
        pattern.mainRank = mainRank;
        pattern.length = length;
        return pattern;
    }
    // The four cards of a rank, filled.
    static CardPattern bomb(int rank) {
        CardPattern pattern = of(PatternType::Bomb, rank);
        pattern.ranks = {rank, rank, rank, rank};
        return pattern;
    }
    // The two jokers, filled; mainRank is the rank of the lower joker.
    static CardPattern rocket() {
        CardPattern pattern = of(PatternType::Rocket, lowJokerRank);
        pattern.ranks = {lowJokerRank, highJokerRank};
        return pattern;
    }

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

    int rankAt(int slot) const {
        assert(slot >= 0 && slot < slotCount);
        return ranks[static_cast<std::size_t>(slot)];
    }
    const std::array<int, slotCount>& slots() const { return ranks; }

private:
    std::array<int, slotCount> ranks{};
};

// Whether a combination of the kind must also be as long as the one it beats.
constexpr bool lengthMatters(PatternType type) {
    return type == PatternType::Straight || type == PatternType::PairStraight || type == PatternType::Airplane;
}

// Whether a combination of the kind, deciding rank and length may be played
// over the other: the ordering of CardPattern::beats, for any record that
// carries these three.
constexpr bool kindBeats(PatternType type, int mainRank, int length, PatternType otherType, int otherRank,
                         int otherLength) {
    if (type == PatternType::None) {
        return false;
    }
    if (otherType == PatternType::None) {
        return true;
    }
    if (otherType == PatternType::Rocket) {
        return false;
    }
    if (type == PatternType::Rocket) {
        return true;
    }
    if (type == PatternType::Bomb) {
        return otherType != PatternType::Bomb || mainRank > otherRank;
    }
    if (type != otherType) {
        return false;
    }
    if (lengthMatters(type) && length != otherLength) {
        return false;
    }
    return mainRank > otherRank;
}

// Kinds whose length takes part in comparisons and in the search.
bool isSequenceKind(PatternType type);

constexpr bool isBombOrRocket(PatternType type) { return type == PatternType::Bomb || type == PatternType::Rocket; }

// The kinds a computer's lead tries, in this order: the most elaborate first.
// Bombs and the rocket are kept for when nothing else can be led.
inline constexpr std::array<PatternType, 12> leadOrder{
    PatternType::AirplaneWithPairs, PatternType::AirplaneWithOnes, PatternType::Airplane, PatternType::FourWithTwoPairs,
    PatternType::FourWithTwo,       PatternType::PairStraight,     PatternType::Straight, PatternType::TripleWithPair,
    PatternType::TripleWithOne,     PatternType::Triple,           PatternType::Pair,     PatternType::Single};

// The fewest ranks a sequence of the kind spans; 0 for a kind whose length
// plays no part.
constexpr int shortestRunOf(PatternType kind) {
    switch (kind) {
        case PatternType::Straight:
            return shortestStraight;
        case PatternType::PairStraight:
            return shortestPairStraight;
        case PatternType::Airplane:
        case PatternType::AirplaneWithOnes:
        case PatternType::AirplaneWithPairs:
            return shortestAirplane;
        default:
            return 0;
    }
}
