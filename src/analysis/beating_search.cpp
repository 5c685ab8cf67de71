/*
 * Finds cards in a counted hand that can be played over a target, trying the target's own kind
 * before a bomb or the rocket. findBeatingPattern has the runs worked out, then
 * findBeatingPatternAnalysed branches on the target's type and sends ordinary kinds to
 * findSameKind. There the main part comes from the lowest rank that passes a test on the table;
 * kinds with kickers subtract that part from the counts before they look for the rest. The run
 * fields are not worked out again after such a subtraction.
 */
#include "analysis/beating_search.h"

namespace {

// Lowest rank from 3 up to `to`, above `above`, that passes the test, or -1.
template <typename Test>
int lowestRankWhere(const RankTable& table, int above, int to, Test test) {
    // `above` is exclusive: with 7, the first rank tested is 8. The scan starts at lowestRank
    // whatever `above` is, so a target rank of -1 admits the whole range without indexing below
    // it.
    for (int r = lowestRank; r <= to; ++r) {
        if (r > above && test(table[r])) {
            return r;
        }
    }
    return -1;
}

bool holdsRocket(const RankTable& table) { return table[lowJokerRank].count != 0 && table[highJokerRank].count != 0; }

int lowestFour(const RankTable& table, int above) {
    return lowestRankWhere(table, above, highestPlainRank, [](const RankInfo& i) { return i.count == 4; });
}

// Whatever the failed attempt built is dropped; any bomb beats another kind.
CardPattern fallback(const RankTable& table) {
    const int four = lowestFour(table, 0);
    if (four > 0) {
        return CardPattern::bomb(four);
    }
    if (holdsRocket(table)) {
        return CardPattern::rocket();
    }
    return CardPattern{};
}

// One card at a time from the lowest ranks up until `wanted` are taken.
bool takeSingles(RankTable& table, CardPattern& result, int highest, int wanted) {
    int taken = 0;
    for (int r = lowestRank; r <= highest && taken < wanted; ++r) {
        // The inner loop may empty a rank before moving on: with two wanted, 4 4 6 gives both 4s,
        // while 4 6 6 gives 4 and 6. On failure the cards taken so far stay in the result, so the
        // caller has to drop it.
        while (table[r].count > 0 && taken < wanted) {
            result.addRank(r);
            --table[r].count;
            ++taken;
        }
    }
    return taken == wanted;
}

// Two cards at a time from the lowest ranks up until `wanted` pairs are taken.
bool takePairs(RankTable& table, CardPattern& result, int highest, int wanted) {
    int taken = 0;
    for (int r = lowestRank; r <= highest && taken < wanted; ++r) {
        // A rank of four yields two pairs, and a rank of three yields one pair with a card left
        // behind.
        while (table[r].count >= 2 && taken < wanted) {
            result.addRanks(r, 2);
            table[r].count -= 2;
            ++taken;
        }
    }
    return taken == wanted;
}

// The triple's kicker: a single or one card off another triple, never a
// joker, a pair or a four.
bool takeTripleKicker(const RankTable& table, CardPattern& result) {
    // The main triple has already been subtracted from the counts; otherwise it would itself pass
    // the test for three cards and be taken as its own kicker.
    const int r =
        lowestRankWhere(table, 0, highestPlainRank, [](const RankInfo& i) { return i.count == 1 || i.count == 3; });
    if (r < 0) {
        return false;
    }
    result.addRank(r);
    return true;
}

bool takeTriplePair(const RankTable& table, CardPattern& result) {
    const int r = lowestRankWhere(table, 0, highJokerRank, [](const RankInfo& i) { return i.count >= 2; });
    if (r < 0) {
        return false;
    }
    result.addRanks(r, 2);
    return true;
}

int lowestTriple(const RankTable& table, int above) {
    // A four passes as well, so 4444 can be split to play 444 over 333.
    return lowestRankWhere(table, above, highestPlainRank, [](const RankInfo& i) { return i.count >= 3; });
}

int lowestAirplane(const RankTable& table, int above, int length) {
    // The run may be longer than needed: above 3 with length 2, a hand of 444555666 answers 4, and
    // the caller uses only 444555.
    return lowestRankWhere(table, above, highestPlainRank,
                           [length](const RankInfo& i) { return i.tripleRun >= length; });
}

// `n` cards of the rank found, then, for a kind with kickers, the kickers
// that `takeKickers` adds from what is left; nothing when no rank was found or
// the kickers are missing.
template <typename TakeKickers>
CardPattern equalCardsAndKickers(RankTable& table, CardPattern result, int rank, int n, bool withKickers,
                                 TakeKickers takeKickers) {
    if (rank < 0) {
        return CardPattern{};
    }
    result.mainRank = rank;
    result.addRanks(rank, n);
    if (!withKickers) {
        return result;
    }
    // Removes the main part before the kickers are sought. For a four of 5s the count drops to 0,
    // so takeSingles cannot hand out the same 5s again.
    table[rank].count -= n;
    return takeKickers(table, result) ? result : CardPattern{};
}

// Main part and kickers of the target's kind; a result of type None when
// the hand holds none that beats the target.
CardPattern findSameKind(RankTable& table, PatternType kind, int above, int length) {
    CardPattern result;
    result.type = kind;
    // Other kinds keep length -1, which kindBeats does not look at for them.
    if (isSequenceKind(kind)) {
        result.length = length;
    }
    const auto fail = [] { return CardPattern{}; };
    switch (kind) {
        case PatternType::Single: {
            // Exactly one card is asked for, so a pair is not broken for a single: over a 6, a
            // hand of 5 7 7 finds nothing here and goes on to the fallback.
            const int r = lowestRankWhere(table, above, highJokerRank, [](const RankInfo& i) { return i.count == 1; });
            if (r < 0) {
                return fail();
            }
            result.mainRank = r;
            result.addRank(r);
            return result;
        }
        case PatternType::Pair: {
            // Unlike a single, a pair may come out of a triple or a four: 888 answers 77 with two
            // 8s.
            const int r = lowestRankWhere(table, above, highJokerRank, [](const RankInfo& i) { return i.count >= 2; });
            if (r < 0) {
                return fail();
            }
            result.mainRank = r;
            result.addRanks(r, 2);
            return result;
        }
        case PatternType::Triple:
        case PatternType::TripleWithOne:
        case PatternType::TripleWithPair:
            return equalCardsAndKickers(table, result, lowestTriple(table, above), 3, kind != PatternType::Triple,
                                        [kind](RankTable& t, CardPattern& p) {
                                            return kind == PatternType::TripleWithOne ? takeTripleKicker(t, p)
                                                                                      : takeTriplePair(t, p);
                                        });
        case PatternType::Straight:
        case PatternType::PairStraight: {
            const bool pairs = kind == PatternType::PairStraight;
            const int r = lowestRankWhere(table, above, highestPlainRank, [pairs, length](const RankInfo& i) {
                return (pairs ? i.pairRun : i.singleRun) >= length;
            });
            if (r < 0) {
                return fail();
            }
            result.mainRank = r;
            // Takes `length` ranks from the start and leaves the rest of a longer run. Over 34567,
            // a hand of 4 to 9 has a run of six at 4 and plays 45678.
            for (int k = r; k < r + length; ++k) {
                result.addRanks(k, pairs ? 2 : 1);
            }
            return result;
        }
        case PatternType::FourWithTwo:
        case PatternType::FourWithTwoPairs:
            return equalCardsAndKickers(
                table, result, lowestFour(table, above), 4, true, [kind](RankTable& t, CardPattern& p) {
                    return kind == PatternType::FourWithTwo ? takeSingles(t, p, highJokerRank, 2)
                                                            : takePairs(t, p, highJokerRank, 2);
                });
        case PatternType::Airplane:
        case PatternType::AirplaneWithOnes:
        case PatternType::AirplaneWithPairs: {
            const int r = lowestAirplane(table, above, length);
            if (r < 0) {
                return fail();
            }
            result.mainRank = r;
            for (int k = r; k < r + length; ++k) {
                result.addRanks(k, 3);
            }
            if (kind == PatternType::Airplane) {
                return result;
            }
            // Without this step takeSingles and takePairs would begin with the airplane's own
            // cards and enter them twice. A plain airplane has returned above with the counts
            // unchanged.
            for (int k = r; k < r + length; ++k) {
                table[k].count -= 3;
            }
            // One kicker per triple: 333444 with 5, 6 and 7 beside it takes 5 and 6, which makes
            // eight cards.
            const bool complete = kind == PatternType::AirplaneWithOnes
                                      ? takeSingles(table, result, highestPlainRank, length)
                                      : takePairs(table, result, highestPlainRank, length);
            return complete ? result : fail();
        }
        default:
            // Bomb and Rocket targets are settled in findBeatingPatternAnalysed, so None and
            // Invalid are what arrive here; the caller then tries the fallback.
            return fail();
    }
}

}  // namespace

CardPattern findBeatingPattern(RankTable& table, CardPattern target) {
    // The straight and airplane searches read the run fields, so these must match the counts
    // before the search starts.
    analyseRanks(table);
    return findBeatingPatternAnalysed(table, target);
}

CardPattern findBeatingPatternAnalysed(RankTable& table, CardPattern target) {
    switch (target.type) {
        case PatternType::Rocket:
            return CardPattern{};
        case PatternType::Bomb: {
            // Over a bomb only a four of higher rank or the rocket will do, so the general
            // fallback, which accepts a four of any rank, cannot be used.
            const int four = lowestFour(table, target.mainRank);
            if (four > 0) {
                return CardPattern::bomb(four);
            }
            return holdsRocket(table) ? CardPattern::rocket() : CardPattern{};
        }
        default: {
            const CardPattern found = findSameKind(table, target.type, target.mainRank, target.length);
            // findSameKind sets the type before it searches and returns a blank pattern on
            // failure, so None is a sure sign that nothing was found.
            return found.type == PatternType::None ? fallback(table) : found;
        }
    }
}
