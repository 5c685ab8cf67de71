/*
 * Decides which combination a group of cards forms from the number of cards each rank holds, and
 * returns it with its deciding rank and its cards in the slots. classifyCards builds the table;
 * classifyPattern has its runs worked out and branches on the total, with separate functions for
 * four, five, six and longer groups. As the total is known, finding the main part and the right
 * number of extras accounts for the whole group. Airplane attempts subtract their triples from the
 * table, so a caller's counts may differ afterwards.
 */
#include "analysis/classify_pattern.h"

namespace {

CardPattern make(PatternType type, int mainRank, int length = -1) { return CardPattern::of(type, mainRank, length); }

CardPattern invalid() { return make(PatternType::Invalid, -1); }

// The answer is -1 only when no rank holds a card. classifyPattern returns early for a total of 0,
// so it can index the table with the result.
int lowestPresentRank(const RankTable& table) {
    for (int r = lowestRank; r <= highestRank; ++r) {
        if (table[r].count != 0) {
            return r;
        }
    }
    return -1;
}

// Lowest rank from `from` up to "2" holding exactly n cards, or -1.
int lowestRankHolding(const RankTable& table, int from, int n) {
    for (int r = from; r <= highestPlainRank; ++r) {
        if (table[r].count == n) {
            return r;
        }
    }
    return -1;
}

// A triple above the lowest rank, whose one or two cards are its kicker.
CardPattern tripleOverLowest(const RankTable& table, int low, PatternType kind) {
    // Starts one rank above `low` and wants exactly three cards: 4 777 gives a triple of 7s with
    // the 4 as kicker, while 4 5 77 finds none and is invalid.
    const int triple = lowestRankHolding(table, low + 1, 3);
    if (triple < 0) {
        return invalid();
    }
    CardPattern result = make(kind, triple);
    result.addRanks(triple, 3);
    result.addRanks(low, table[low].count);
    return result;
}

CardPattern classifyFour(const RankTable& table, int low) {
    switch (table[low].count) {
        case 4:
            return CardPattern::bomb(low);
        case 1:
            return tripleOverLowest(table, low, PatternType::TripleWithOne);
        case 3: {
            CardPattern result = make(PatternType::TripleWithOne, low);
            result.addRanks(low, 3);
            // Three of the four cards are in the lowest rank, so exactly one is left for this loop
            // to find. It runs to highestRank, so a joker counts as the kicker too.
            for (int r = low + 1; r <= highestRank; ++r) {
                if (table[r].count == 1) {
                    result.addRank(r);
                }
            }
            return result;
        }
        default:
            return invalid();
    }
}

CardPattern classifyFive(const RankTable& table, int low) {
    switch (table[low].count) {
        case 2:
            return tripleOverLowest(table, low, PatternType::TripleWithPair);
        case 3: {
            for (int r = low + 1; r <= highestRank; ++r) {
                // The two cards beside the triple must share a rank: 333 55 passes, 333 5 6 runs
                // through the loop and is invalid.
                if (table[r].count == 2) {
                    CardPattern result = make(PatternType::TripleWithPair, low);
                    result.addRanks(low, 3);
                    result.addRanks(r, 2);
                    return result;
                }
            }
            return invalid();
        }
        default:
            return invalid();
    }
}

CardPattern classifySix(const RankTable& table, int low) {
    // Six cards leave no room beside either run: a triple run of 2 is 333444 and a pair run of 3
    // is 334455. Anything else has to contain a four.
    if (table[low].tripleRun == 2) {
        CardPattern result = make(PatternType::Airplane, low, 2);
        result.addRanks(low, 3);
        result.addRanks(low + 1, 3);
        return result;
    }
    if (table[low].pairRun == 3) {
        CardPattern result = make(PatternType::PairStraight, low, 3);
        for (int r = low; r < low + 3; ++r) {
            result.addRanks(r, 2);
        }
        return result;
    }
    const int four = lowestRankHolding(table, low, 4);
    if (four < 0) {
        return invalid();
    }
    CardPattern result = make(PatternType::FourWithTwo, four);
    result.addRanks(four, 4);
    // The four itself matches neither test, so only the other two cards are added: 5 7777 9 adds 5
    // and 9, and 55 7777 adds the pair and stops.
    for (int r = lowestRank; r <= highestRank; ++r) {
        if (table[r].count == 2) {
            result.addRanks(r, 2);
            break;
        }
        if (table[r].count == 1) {
            result.addRank(r);
        }
    }
    return result;
}

// Moves the triples from the counts into the pattern, so that what the table still holds are the
// extras. The run fields and the total in slot 0 are not adjusted.
void lowerAirplane(RankTable& table, CardPattern& pattern, int start, int width) {
    for (int r = start; r < start + width; ++r) {
        pattern.addRanks(r, 3);
        table[r].count -= 3;
    }
}

void raiseAirplane(RankTable& table, int start, int width) {
    for (int r = start; r < start + width; ++r) {
        table[r].count += 3;
    }
}

// Airplane with `width` single cards as extras. False, with the counts
// restored, when a leftover rank holds three or four cards.
bool tryAirplaneWithOnes(RankTable& table, CardPattern& pattern, int start, int width) {
    pattern = make(PatternType::AirplaneWithOnes, start, width);
    lowerAirplane(table, pattern, start, width);
    int taken = 0;
    for (int r = lowestRank; r <= highestRank && taken < width; ++r) {
        // The total is four times `width`, so exactly `width` cards are left, and `taken` gets
        // there only if each leftover rank holds one or two. In 3333 444 5 the fourth 3 and the 5
        // are the extras.
        const int left = table[r].count;
        if (left == 1 || left == 2) {
            pattern.addRanks(r, left);
            taken += left;
        }
    }
    if (taken == width) {
        return true;
    }
    // classifyLong goes on with these counts. In 3333 444 555 666 777 9999, width 5 fails on the
    // four 9s; width 4 from rank 4 then needs all four 3s back to read 3333 and 9999 as four
    // pairs.
    raiseAirplane(table, start, width);
    return false;
}

CardPattern classifyAirplaneWithPairs(RankTable& table, int start, int width) {
    CardPattern pattern = make(PatternType::AirplaneWithPairs, start, width);
    lowerAirplane(table, pattern, start, width);
    int pairs = 0;
    for (int r = lowestRank; r <= highestRank && pairs < width; ++r) {
        const int left = table[r].count;
        // One card left in a rank can never be part of a pair, and that includes the fourth card
        // of an airplane rank.
        if (left == 1) {
            return invalid();
        }
        // Four cards left in a rank count as two pairs; three add nothing, so `pairs` falls short
        // of `width`.
        if (left == 2 || left == 4) {
            pattern.addRanks(r, left);
            pairs += left / 2;
        }
    }
    if (pairs == width) {
        return pattern;
    }
    raiseAirplane(table, start, width);
    return invalid();
}

CardPattern classifyFourWithTwoPairs(const RankTable& table, int total) {
    if (total != 8) {
        return invalid();
    }
    const int four = lowestRankHolding(table, lowestRank, 4);
    if (four < 0) {
        return invalid();
    }
    int pairRanks[2] = {0, 0};
    int pairCount = 0;
    for (int r = lowestRank; r <= highestRank; ++r) {
        if (table[r].count == 2) {
            if (pairCount < 2) {
                pairRanks[pairCount] = r;
            }
            ++pairCount;
        }
    }
    // The four and two ranks of exactly two make up the eight cards: 5555 77 99 passes, while 5555
    // 77 9 and a joker has one pair and fails.
    if (pairCount != 2) {
        return invalid();
    }
    CardPattern result = make(PatternType::FourWithTwoPairs, four);
    result.addRanks(four, 4);
    result.addRanks(pairRanks[0], 2);
    result.addRanks(pairRanks[1], 2);
    return result;
}

CardPattern classifyLong(RankTable& table, int total) {
    int start = -1;
    for (int r = lowestRank; r <= highestPlainRank; ++r) {
        if (table[r].tripleRun != 0) {
            start = r;
            break;
        }
    }
    if (start < 0) {
        for (int r = lowestRank; r <= highestPlainRank; ++r) {
            if (table[r].pairRun >= 3) {
                // The run must cover the whole group. 33445566 has a run of 4 and 8 cards; 334455
                // 99 has a run of 3, which accounts for only 6 of its 8, and is left to the check
                // for a four.
                if (2 * table[r].pairRun != total) {
                    break;
                }
                CardPattern result = make(PatternType::PairStraight, r, total / 2);
                for (int k = r; k < r + total / 2; ++k) {
                    result.addRanks(k, 2);
                }
                return result;
            }
        }
        return classifyFourWithTwoPairs(table, total);
    }
    // Try the lowest run of triples whole, then without its lowest triple,
    // one at a time.
    for (int width = table[start].tripleRun; width > 1; ++start, --width) {
        if (4 * width == total) {
            CardPattern pattern;
            if (tryAirplaneWithOnes(table, pattern, start, width)) {
                return pattern;
            }
        } else if (5 * width == total) {
            // Returning at once misses nothing: a narrower width times 5, 4 or 3 stays below the
            // total, and a multiple of 5 is not the 8 cards of a four with two pairs.
            return classifyAirplaneWithPairs(table, start, width);
        } else if (3 * width == total) {
            CardPattern result = make(PatternType::Airplane, start, width);
            for (int r = start; r < start + width; ++r) {
                result.addRanks(r, 3);
            }
            return result;
        }
    }
    return classifyFourWithTwoPairs(table, total);
}

}  // namespace

// The table is local, so counts lowered by an airplane attempt are discarded with it.
CardPattern classifyCards(const std::vector<Card>& group) {
    RankTable table;
    countCards(table, group);
    return classifyPattern(table);
}

CardPattern classifyPattern(RankTable& table) {
    analyseRanks(table);
    // Slot 0 carries the number of cards and not a rank, which is why the scans over ranks begin
    // at lowestRank.
    const int total = table[0].count;
    if (total == 0) {
        return CardPattern{};
    }
    const int low = lowestPresentRank(table);
    // Has to come before the switch, where two cards of different ranks are invalid.
    if (total == 2 && table[lowJokerRank].count == 1 && table[highJokerRank].count == 1) {
        CardPattern rocket = CardPattern::rocket();
        rocket.mainRank = -1;  // a classified rocket has no deciding rank: nothing compares with it
        return rocket;
    }
    switch (total) {
        case 1: {
            CardPattern single = make(PatternType::Single, low);
            single.addRank(low);
            return single;
        }
        case 2:
        case 3: {
            // Two or three cards form a combination only when all of them are in the lowest rank.
            if (table[low].count != total) {
                return invalid();
            }
            CardPattern result = make(total == 2 ? PatternType::Pair : PatternType::Triple, low);
            result.addRanks(low, total);
            return result;
        }
        case 4:
            return classifyFour(table, low);
        default:
            break;
    }
    const RankInfo& lowest = table[low];
    // Tested before the five-card case, because classifyFive rejects a group whose lowest rank
    // holds one card. For 34567 the run and the total are both 5, so each rank holds a single
    // card.
    if (lowest.singleRun >= 5 && lowest.pairRun == 0 && lowest.tripleRun == 0) {
        if (lowest.singleRun != total) {
            return invalid();
        }
        CardPattern straight = make(PatternType::Straight, low, total);
        for (int r = low; r < low + total; ++r) {
            straight.addRank(r);
        }
        return straight;
    }
    if (total == 5) {
        return classifyFive(table, low);
    }
    if (total == 6) {
        return classifySix(table, low);
    }
    return classifyLong(table, total);
}
