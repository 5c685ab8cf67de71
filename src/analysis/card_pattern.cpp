#include "analysis/card_pattern.h"

#include "cards/card.h"

bool CardPattern::addRank(int rank) {
    for (int& slot : ranks) {
        if (slot == 0) {
            slot = rank;
            return true;
        }
    }
    return false;
}

bool CardPattern::addRanks(int rank, int n) {
    int filled = 0;
    for (int& slot : ranks) {
        if (slot == 0) {
            slot = rank;
            ++filled;
            if (filled == n) {
                return true;
            }
        }
    }
    // Out of room: empty as many slots holding the rank as were filled, from
    // the first slot on, so the pattern keeps its earlier copies of the rank.
    for (int& slot : ranks) {
        if (filled == 0) {
            break;
        }
        if (slot == rank) {
            slot = 0;
            --filled;
        }
    }
    return false;
}

bool CardPattern::beats(const CardPattern& other) const {
    return kindBeats(type, mainRank, length, other.type, other.mainRank, other.length);
}

bool isSequenceKind(PatternType type) {
    switch (type) {
        case PatternType::Straight:
        case PatternType::PairStraight:
        case PatternType::Airplane:
        case PatternType::AirplaneWithOnes:
        case PatternType::AirplaneWithPairs:
            return true;
        default:
            return false;
    }
}
