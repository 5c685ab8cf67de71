/*
 * Converts groups of cards to counts by rank and back, and lists the plays a hand allows by
 * generating first and checking afterwards. legalMoves has Candidates build shapes from the hand's
 * counts, sorts them to drop repeats, and puts each group left through classifyCounts, which
 * decides whether it is a combination before it is compared with the play on the table.
 */
#include "players/legal_moves.h"

#include <algorithm>

#include "analysis/classify_pattern.h"
#include "analysis/rank_table.h"

// A card whose text is no face is left out, so the counts can add up to fewer cards than the group
// has.
RankCounts countsOf(const std::vector<Card>& group) {
    RankCounts counts{};
    for (const Card& card : group) {
        const int rank = rankOf(card.face);
        if (rank >= 0) {
            ++counts[rank];
        }
    }
    return counts;
}

// Walking the ranks downwards gives the strongest-first order that KavPlayer::removeSorted needs
// of its group.
std::vector<Card> cardsOf(const RankCounts& counts) {
    std::vector<Card> cards;
    for (int rank = highestRank; rank >= lowestRank; --rank) {
        for (int n = 0; n < counts[rank]; ++n) {
            cards.emplace_back(std::string(faceOfRank(rank)));
        }
    }
    return cards;
}

int cardCount(const RankCounts& counts) {
    int total = 0;
    for (const int n : counts) {
        total += n;
    }
    return total;
}

// A rank named by three slots counts three. Slots outside the lowest to highest rank are skipped
// before they can index the array.
RankCounts countsOfSlots(const CardPattern& pattern) {
    RankCounts counts{};
    for (const int rank : pattern.slots()) {
        if (rank >= lowestRank && rank <= highestRank) {
            ++counts[static_cast<std::size_t>(rank)];
        }
    }
    return counts;
}

RankTable tableOfCounts(const RankCounts& counts) {
    RankTable table{};
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        table[rank].count = counts[rank];
    }
    return table;
}

CardPattern classifyCounts(const RankCounts& counts) {
    RankTable table = tableOfCounts(counts);
    return classifyPattern(table);
}

namespace {

// Collects candidate groups: every shape a combination can take, with every
// choice of extra cards. Some are no combination, or one of another kind;
// the rules check sorts them out afterwards, so the list only has to miss
// nothing.
class Candidates {
public:
    explicit Candidates(const RankCounts& hand) : hand(hand) {}

    // The list is moved out at the end, so an object is good for one call; legalMoves makes a new
    // one each time.
    std::vector<RankCounts> all() {
        singlesToBombs();
        sequences();
        triplesWithKickers();
        foursWithKickers();
        if (hand[lowJokerRank] > 0 && hand[highJokerRank] > 0) {
            RankCounts rocket{};
            rocket[lowJokerRank] = rocket[highJokerRank] = 1;
            found.push_back(rocket);
        }
        return std::move(found);
    }

private:
    // Bare triples and bombs come from here, so the kicker steps below add none: a rank held three
    // times gives a single, a pair and a triple.
    void singlesToBombs() {
        for (int rank = lowestRank; rank <= highestRank; ++rank) {
            for (int n = 1; n <= hand[rank]; ++n) {
                RankCounts group{};
                group[rank] = n;
                found.push_back(group);
            }
        }
    }

    // Straights, pair straights and airplanes, the airplanes with every choice of kickers.
    void sequences() {
        const int widths[] = {1, 2, 3};
        const int shortest[] = {shortestStraight, shortestPairStraight, shortestAirplane};
        for (int kind = 0; kind < 3; ++kind) {
            const int width = widths[kind];
            for (int start = lowestRank; start <= highestPlainRank - 1; ++start) {
                RankCounts group{};
                // The run grows by one rank at a time and stops at the first rank held too few
                // times; the highest plain rank never joins one. Were the shortest length 3, four
                // fitting ranks in a row would give lengths 3 and 4 from the first start and
                // length 3 from the second.
                for (int end = start; end < highestPlainRank && hand[end] >= width; ++end) {
                    group[end] = width;
                    const int length = end - start + 1;
                    if (length < shortest[kind]) {
                        continue;
                    }
                    found.push_back(group);
                    if (width == 3) {
                        // An airplane takes as many kickers as it has triples: at length 3, three
                        // singles or three pairs.
                        withKickers(group, length, 1);
                        withKickers(group, length, 2);
                    }
                }
            }
        }
    }

    void triplesWithKickers() {
        for (int rank = lowestRank; rank <= highestPlainRank; ++rank) {
            if (hand[rank] >= 3) {
                RankCounts group{};
                group[rank] = 3;
                withKickers(group, 1, 1);
                withKickers(group, 1, 2);
            }
        }
    }

    void foursWithKickers() {
        for (int rank = lowestRank; rank <= highestPlainRank; ++rank) {
            if (hand[rank] == 4) {
                RankCounts group{};
                group[rank] = 4;
                withKickers(group, 2, 1);
                withKickers(group, 2, 2);
            }
        }
    }

    // The main part with `sets` more sets of `size` equal cards (singles or
    // pairs) from what the hand has left, in every way.
    void withKickers(const RankCounts& main, int sets, int size) {
        RankCounts left{};
        for (int rank = 0; rank < rankSlots; ++rank) {
            // The main part's own rank can still supply kickers: with four of a rank held, a
            // triple may take the fourth card. That gives the same counts as the bomb, and
            // legalMoves drops the repeat.
            left[rank] = hand[rank] - main[rank];
        }
        RankCounts group = main;
        addSets(group, left, lowestRank, sets, size);
    }

    // Uses ranks from `from` upwards only, so no choice is reached in two orders. With two singles
    // wanted, and two cards of one rank and one of a higher rank left, it records one of each,
    // then both of the lower; starting at the higher rank leaves a set wanting and records
    // nothing.
    void addSets(RankCounts& group, const RankCounts& left, int from, int sets, int size) {
        if (sets == 0) {
            found.push_back(group);
            return;
        }
        for (int rank = from; rank <= highestRank; ++rank) {
            const int most = std::min(sets, left[rank] / size);
            for (int n = 1; n <= most; ++n) {
                group[rank] += n * size;
                addSets(group, left, rank + 1, sets - n, size);
                // The whole recursion works on one group, so the sets are taken out again before
                // the next number is tried.
                group[rank] -= n * size;
            }
        }
    }

    const RankCounts& hand;
    std::vector<RankCounts> found;
};

}  // namespace

std::vector<Move> legalMoves(const RankCounts& hand, bool leading, const CardPattern& onTable) {
    std::vector<RankCounts> groups = Candidates(hand).all();
    // unique drops only equal neighbours, so the sort must come first. It also sets the order of
    // the moves returned.
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    std::vector<Move> moves;
    for (const RankCounts& group : groups) {
        const CardPattern pattern = classifyCounts(group);
        const bool combination = pattern.type != PatternType::Invalid && pattern.type != PatternType::None;
        if (combination && (leading || pattern.beats(onTable))) {
            moves.push_back(Move{group, pattern});
        }
    }
    // With an empty hand the pass is thus the only move when following, and there is no move at
    // all when leading.
    if (!leading) {
        moves.push_back(Move{});
    }
    return moves;
}
