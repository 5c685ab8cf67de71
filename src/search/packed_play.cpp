#include "search/packed_play.h"

#include <algorithm>

namespace {

using namespace packed;

constexpr PackedCounts upToJokers = ranksFromTo(lowestRank, highestRank);

PackedPlay playOf(PatternType type, int mainRank, PackedCounts cards, int length = -1) {
    return PackedPlay{type, static_cast<std::int8_t>(mainRank), static_cast<std::int8_t>(length), cards};
}

// The lowest bomb, else the rocket, else nothing: what a search falls back to,
// on the counts as the failed attempt left them.
PackedPlay fallback(PackedCounts counts) {
    const int four = lowestOf(exactlyFour(counts) & plainRanks);
    if (four >= 0) {
        return playOf(PatternType::Bomb, four, one(four) * 4U);
    }
    if ((atLeastOne(counts) & jokers) == jokers) {
        return playOf(PatternType::Rocket, lowJokerRank, jokers);
    }
    return PackedPlay{};
}

// Takes `wanted` cards, one at a time from the lowest ranks up to `highest`
// (`size` 1), or `wanted` pairs (`size` 2), out of `left`, adding them to
// `taken`; false, with what could be taken taken, when there are too few.
bool takeLowest(PackedCounts& left, PackedCounts& taken, int wanted, int size, PackedCounts highest) {
    while (wanted > 0) {
        const int rank = lowestOf((size == 1 ? atLeastOne(left) : atLeastTwo(left)) & highest);
        if (rank < 0) {
            return false;
        }
        const int n = std::min(wanted, countOf(left, rank) / size);
        const PackedCounts cards = one(rank) * static_cast<unsigned>(n * size);
        left -= cards;
        taken += cards;
        wanted -= n;
    }
    return true;
}

// The main part `main` of the kind at `rank`, completed by the kickers; the
// fallback on what is left when they cannot be found.
PackedPlay withKickers(PackedCounts hand, PatternType kind, int rank, PackedCounts main, int length) {
    PackedCounts left = hand - main;
    PackedCounts cards = main;
    const int sequenceLength = isSequenceKind(kind) ? length : -1;
    switch (kind) {
        case PatternType::TripleWithOne: {
            const int kicker = lowestOf((exactlyOne(left) | exactlyThree(left)) & plainRanks);
            if (kicker < 0) {
                return fallback(left);
            }
            return playOf(kind, rank, cards + one(kicker));
        }
        case PatternType::TripleWithPair: {
            const int kicker = lowestOf(atLeastTwo(left) & upToJokers);
            if (kicker < 0) {
                return fallback(left);
            }
            return playOf(kind, rank, cards + one(kicker) * 2U);
        }
        case PatternType::FourWithTwo:
        case PatternType::FourWithTwoPairs:
        case PatternType::AirplaneWithOnes:
        case PatternType::AirplaneWithPairs: {
            const bool four = kind == PatternType::FourWithTwo || kind == PatternType::FourWithTwoPairs;
            const bool pairs = kind == PatternType::FourWithTwoPairs || kind == PatternType::AirplaneWithPairs;
            const int wanted = four ? 2 : length;
            if (!takeLowest(left, cards, wanted, pairs ? 2 : 1, four ? upToJokers : plainRanks)) {
                return fallback(left);
            }
            return playOf(kind, rank, cards, sequenceLength);
        }
        default:
            return playOf(kind, rank, cards, sequenceLength);
    }
}

// The lowest combination of the target's kind above `above` (and of its
// length for a sequence), else the fallback.
PackedPlay findBeating(PackedCounts hand, PatternType kind, int above, int length) {
    const PackedCounts higher = ranksAbove(above);
    switch (kind) {
        case PatternType::Rocket:
            return PackedPlay{};
        case PatternType::Bomb: {
            const int four = lowestOf(exactlyFour(hand) & plainRanks & higher);
            if (four >= 0) {
                return playOf(PatternType::Bomb, four, one(four) * 4U);
            }
            return (atLeastOne(hand) & jokers) == jokers ? playOf(PatternType::Rocket, lowJokerRank, jokers)
                                                         : PackedPlay{};
        }
        case PatternType::Single: {
            const int rank = lowestOf(exactlyOne(hand) & higher);
            return rank < 0 ? fallback(hand) : playOf(kind, rank, one(rank));
        }
        case PatternType::Pair: {
            const int rank = lowestOf(atLeastTwo(hand) & higher);
            return rank < 0 ? fallback(hand) : playOf(kind, rank, one(rank) * 2U);
        }
        case PatternType::Triple:
        case PatternType::TripleWithOne:
        case PatternType::TripleWithPair: {
            const int rank = lowestOf(atLeastThree(hand) & plainRanks & higher);
            return rank < 0 ? fallback(hand) : withKickers(hand, kind, rank, one(rank) * 3U, length);
        }
        case PatternType::FourWithTwo:
        case PatternType::FourWithTwoPairs: {
            const int rank = lowestOf(exactlyFour(hand) & plainRanks & higher);
            return rank < 0 ? fallback(hand) : withKickers(hand, kind, rank, one(rank) * 4U, length);
        }
        case PatternType::Straight:
        case PatternType::PairStraight:
        case PatternType::Airplane:
        case PatternType::AirplaneWithOnes:
        case PatternType::AirplaneWithPairs: {
            const int times = kind == PatternType::Straight ? 1 : kind == PatternType::PairStraight ? 2 : 3;
            const PackedCounts held = times == 1   ? atLeastOne(hand)
                                      : times == 2 ? atLeastTwo(hand)
                                                   : atLeastThree(hand);
            const int rank = length <= 0 ? -1 : lowestOf(runStarts(held & sequenceRanks, length) & higher);
            return rank < 0 ? fallback(hand) : withKickers(hand, kind, rank, sequence(rank, length, times), length);
        }
        default:
            return fallback(hand);
    }
}

// The first of `kind`'s tries, longest first down to `shortest`, that finds
// the kind itself (not the bomb or rocket a failed try falls back to).
bool firstOfKind(PackedCounts hand, PatternType kind, int longest, int shortest, PackedPlay& found) {
    for (int length = longest; length >= shortest; --length) {
        found = findBeating(hand, kind, belowEveryRank, length);
        if (found.type == kind) {
            return true;
        }
    }
    return false;
}

// The lead: the most elaborate kind first, sequences longest first, each
// kind tried only when the hand holds its main part, since a try without it
// only falls back to a bomb or the rocket, which a lead does not take. A kind
// without extra cards always succeeds once its main part is there.
PackedPlay chooseLead(PackedCounts hand) {
    PackedPlay found;
    const int tripleRun = std::min(longestSequence, longestRunOf(atLeastThree(hand) & sequenceRanks));
    if (tripleRun >= shortestAirplane) {
        if (firstOfKind(hand, PatternType::AirplaneWithPairs, tripleRun, shortestAirplane, found) ||
            firstOfKind(hand, PatternType::AirplaneWithOnes, tripleRun, shortestAirplane, found)) {
            return found;
        }
        return findBeating(hand, PatternType::Airplane, belowEveryRank, tripleRun);
    }
    if ((exactlyFour(hand) & plainRanks) != 0 && (firstOfKind(hand, PatternType::FourWithTwoPairs, 0, 0, found) ||
                                                  firstOfKind(hand, PatternType::FourWithTwo, 0, 0, found))) {
        return found;
    }
    const int pairRun = std::min(longestSequence, longestRunOf(atLeastTwo(hand) & sequenceRanks));
    if (pairRun >= shortestPairStraight) {
        return findBeating(hand, PatternType::PairStraight, belowEveryRank, pairRun);
    }
    const int singleRun = std::min(longestSequence, longestRunOf(atLeastOne(hand) & sequenceRanks));
    if (singleRun >= shortestStraight) {
        return findBeating(hand, PatternType::Straight, belowEveryRank, singleRun);
    }
    if ((atLeastThree(hand) & plainRanks) != 0) {
        if (firstOfKind(hand, PatternType::TripleWithPair, 0, 0, found) ||
            firstOfKind(hand, PatternType::TripleWithOne, 0, 0, found)) {
            return found;
        }
        return findBeating(hand, PatternType::Triple, belowEveryRank, 0);
    }
    if (atLeastTwo(hand) != 0) {
        return findBeating(hand, PatternType::Pair, belowEveryRank, 0);
    }
    if (exactlyOne(hand) != 0) {
        return findBeating(hand, PatternType::Single, belowEveryRank, 0);
    }
    return findBeating(hand, PatternType::Bomb, belowEveryRank, -1);
}

// The run of the mask's ranks that begins at `rank`, as the rank table keeps
// it: only from ranks up to "K", and 0 when shorter than `shortest`.
int tableRun(PackedCounts mask, int rank, int shortest) {
    if (rank > highestPlainRank - 2) {
        return 0;
    }
    const int run = runFrom(mask & sequenceRanks, rank);
    return run >= shortest ? run : 0;
}

PackedPlay invalid() { return playOf(PatternType::Invalid, -1, 0); }

PackedPlay kindOnly(PatternType type, int mainRank, int length = -1) { return playOf(type, mainRank, 0, length); }

PackedPlay classifyFourWithTwoPairs(PackedCounts c, int total) {
    const int four = lowestOf(exactlyFour(c) & plainRanks);
    if (total != 8 || four < 0 || __builtin_popcountll(exactlyTwo(c)) != 2) {
        return invalid();
    }
    return kindOnly(PatternType::FourWithTwoPairs, four);
}

PackedPlay classifyLong(PackedCounts c, int total) {
    const PackedCounts triples = atLeastThree(c) & sequenceRanks;
    const int start = lowestOf(runStarts(triples, 2) & ranksFromTo(lowestRank, highestPlainRank - 2));
    if (start < 0) {
        const PackedCounts pairs = atLeastTwo(c) & sequenceRanks;
        const int low = lowestOf(runStarts(pairs, 3) & ranksFromTo(lowestRank, highestPlainRank - 2));
        if (low >= 0 && 2 * runFrom(pairs, low) == total) {
            return kindOnly(PatternType::PairStraight, low, total / 2);
        }
        return classifyFourWithTwoPairs(c, total);
    }
    // The lowest run of triples whole, then without its lowest triple, one at a time.
    int first = start;
    for (int width = runFrom(triples, start); width > 1; ++first, --width) {
        if (4 * width == total) {
            // The singles and pairs left, taken from the lowest up, must make
            // exactly one extra card per triple.
            const PackedCounts left = c - sequence(first, width, 3);
            const PackedCounts loose = exactlyOne(left) | exactlyTwo(left);
            int taken = 0;
            for (PackedCounts m = loose; m != 0 && taken < width; m &= m - 1) {
                taken += countOf(left, lowestOf(m & (~m + 1)));
            }
            if (taken == width) {
                return kindOnly(PatternType::AirplaneWithOnes, first, width);
            }
        } else if (5 * width == total) {
            const PackedCounts left = c - sequence(first, width, 3);
            int pairs = 0;
            for (PackedCounts m = atLeastOne(left); m != 0 && pairs < width; m &= m - 1) {
                const int n = countOf(left, lowestOf(m & (~m + 1)));
                if (n == 1) {
                    return invalid();
                }
                if (n == 2 || n == 4) {
                    pairs += n / 2;
                }
            }
            return pairs == width ? kindOnly(PatternType::AirplaneWithPairs, first, width) : invalid();
        } else if (3 * width == total) {
            return kindOnly(PatternType::Airplane, first, width);
        }
    }
    return classifyFourWithTwoPairs(c, total);
}

}  // namespace

PackedPlay packedClassify(PackedCounts c) {
    const int total = packed::total(c);
    if (total == 0) {
        return PackedPlay{};
    }
    const int low = lowestOf(atLeastOne(c));
    const int atLow = countOf(c, low);
    PackedPlay result;
    if (total == 2 && c == jokers) {
        result = kindOnly(PatternType::Rocket, -1);
    } else if (total == 1) {
        result = kindOnly(PatternType::Single, low);
    } else if (total == 2 || total == 3) {
        result = atLow != total ? invalid() : kindOnly(total == 2 ? PatternType::Pair : PatternType::Triple, low);
    } else if (total == 4) {
        const int triple = lowestOf(exactlyThree(c) & plainRanks & ranksAbove(low));
        result = atLow == 4                  ? kindOnly(PatternType::Bomb, low)
                 : atLow == 3                ? kindOnly(PatternType::TripleWithOne, low)
                 : atLow == 1 && triple >= 0 ? kindOnly(PatternType::TripleWithOne, triple)
                                             : invalid();
    } else if (const int straight = tableRun(atLeastOne(c), low, 5);
               straight != 0 && tableRun(atLeastTwo(c), low, 3) == 0 && tableRun(atLeastThree(c), low, 2) == 0) {
        result = straight != total ? invalid() : kindOnly(PatternType::Straight, low, total);
    } else if (total == 5) {
        const int triple = lowestOf(exactlyThree(c) & plainRanks & ranksAbove(low));
        const int pair = lowestOf(exactlyTwo(c) & ranksAbove(low));
        result = atLow == 2 && triple >= 0 ? kindOnly(PatternType::TripleWithPair, triple)
                 : atLow == 3 && pair >= 0 ? kindOnly(PatternType::TripleWithPair, low)
                                           : invalid();
    } else if (total == 6) {
        const int four = lowestOf(exactlyFour(c) & plainRanks & ranksAbove(low - 1));
        result = tableRun(atLeastThree(c), low, 2) == 2 ? kindOnly(PatternType::Airplane, low, 2)
                 : tableRun(atLeastTwo(c), low, 3) == 3 ? kindOnly(PatternType::PairStraight, low, 3)
                 : four >= 0                            ? kindOnly(PatternType::FourWithTwo, four)
                                                        : invalid();
    } else {
        result = classifyLong(c, total);
    }
    result.cards = c;
    return result;
}

PackedPlay packedTableReading(const PackedPlay& play) {
    switch (play.type) {
        // Cards of these kinds make no other combination: the rules read them
        // as the search built them, the rocket without a deciding rank.
        case PatternType::Single:
        case PatternType::Pair:
        case PatternType::Triple:
        case PatternType::Straight:
        case PatternType::PairStraight:
        case PatternType::Airplane:
        case PatternType::Bomb:
            return play;
        case PatternType::Rocket:
            return playOf(PatternType::Rocket, -1, play.cards);
        default:
            return packedClassify(play.cards);
    }
}

PackedPlay packedGreedyChoice(PackedCounts hand, bool leading, PatternType onTable, int onTableRank,
                              int onTableLength) {
    return leading ? chooseLead(hand) : findBeating(hand, onTable, onTableRank, onTableLength);
}
