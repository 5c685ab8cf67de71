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
    if (type == PatternType::None) {
        return false;
    }
    if (other.type == PatternType::None) {
        return true;
    }
    if (other.type == PatternType::Rocket) {
        return false;
    }
    if (type == PatternType::Rocket) {
        return true;
    }
    if (type == PatternType::Bomb) {
        return other.type != PatternType::Bomb || mainRank > other.mainRank;
    }
    if (type != other.type) {
        return false;
    }
    const bool lengthMatters =
        type == PatternType::Straight || type == PatternType::PairStraight || type == PatternType::Airplane;
    if (lengthMatters && length != other.length) {
        return false;
    }
    return mainRank > other.mainRank;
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
