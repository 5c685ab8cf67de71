#include "search/packed_moves.h"

#include <algorithm>

namespace {

using namespace packed;

// The counts with their ranks in the other order, "3" in the highest four
// bits: sorting these sorts the groups by their counts read from "3" up.
PackedCounts lowestRankFirst(PackedCounts c) {
    const PackedCounts swapped = ((c & 0x0F0F0F0F0F0F0F0FULL) << 4U) | ((c >> 4U) & 0x0F0F0F0F0F0F0F0FULL);
    return __builtin_bswap64(swapped) >> static_cast<unsigned>(bitsPerRank);
}

// Collects candidate groups: every shape a combination can take, with every
// choice of extra cards. Some are no combination, or one of another kind;
// the rules sort them out afterwards, so the list only has to miss nothing.
class CandidateGroups {
public:
    explicit CandidateGroups(PackedCounts hand) : hand(hand) {}

    std::vector<PackedCounts> all() {
        found.reserve(256);
        singlesToBombs();
        sequences();
        triplesAndFoursWithKickers();
        const PackedCounts jokers = one(lowJokerRank) | one(highJokerRank);
        if ((atLeastOne(hand) & jokers) == jokers) {
            found.push_back(jokers);
        }
        return std::move(found);
    }

private:
    void singlesToBombs() {
        for (PackedCounts held = atLeastOne(hand); held != 0; held &= held - 1) {
            const int rank = lowestOf(held);
            for (int n = 1; n <= countOf(hand, rank); ++n) {
                found.push_back(one(rank) * static_cast<unsigned>(n));
            }
        }
    }

    // Straights, pair straights and airplanes, the airplanes with every choice of kickers.
    void sequences() {
        const int shortest[] = {shortestStraight, shortestPairStraight, shortestAirplane};
        for (int width = 1; width <= 3; ++width) {
            for (int start = lowestRank; start <= highestPlainRank - 1; ++start) {
                PackedCounts group = 0;
                for (int end = start; end < highestPlainRank && countOf(hand, end) >= width; ++end) {
                    group += one(end) * static_cast<unsigned>(width);
                    const int length = end - start + 1;
                    if (length < shortest[width - 1]) {
                        continue;
                    }
                    found.push_back(group);
                    if (width == 3) {
                        withKickers(group, length, 1);
                        withKickers(group, length, 2);
                    }
                }
            }
        }
    }

    void triplesAndFoursWithKickers() {
        for (PackedCounts triples = atLeastThree(hand) & plainRanks; triples != 0; triples &= triples - 1) {
            const int rank = lowestOf(triples);
            withKickers(one(rank) * 3U, 1, 1);
            withKickers(one(rank) * 3U, 1, 2);
            if (countOf(hand, rank) == 4) {
                withKickers(one(rank) * 4U, 2, 1);
                withKickers(one(rank) * 4U, 2, 2);
            }
        }
    }

    // The main part with `sets` more sets of `size` equal cards (singles or
    // pairs) from what the hand has left, in every way.
    void withKickers(PackedCounts main, int sets, int size) { addSets(main, hand - main, lowestRank, sets, size); }

    void addSets(PackedCounts group, PackedCounts left, int from, int sets, int size) {
        if (sets == 0) {
            found.push_back(group);
            return;
        }
        const PackedCounts usable = (size == 1 ? atLeastOne(left) : atLeastTwo(left)) & ranksAbove(from - 1);
        for (PackedCounts ranks = usable; ranks != 0; ranks &= ranks - 1) {
            const int rank = lowestOf(ranks);
            const int most = std::min(sets, countOf(left, rank) / size);
            for (int n = 1; n <= most; ++n) {
                addSets(group + one(rank) * static_cast<unsigned>(n * size), left, rank + 1, sets - n, size);
            }
        }
    }

    PackedCounts hand;
    std::vector<PackedCounts> found;
};

}  // namespace

std::vector<PackedPlay> packedLegalMoves(PackedCounts hand, bool leading, const PackedPlay& onTable) {
    std::vector<PackedCounts> groups = CandidateGroups(hand).all();
    for (PackedCounts& group : groups) {
        group = lowestRankFirst(group);
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    std::vector<PackedPlay> moves;
    moves.reserve(groups.size() + 1);
    for (const PackedCounts key : groups) {
        const PackedPlay play = packedClassify(lowestRankFirst(key));
        const bool combination = play.type != PatternType::Invalid && play.type != PatternType::None;
        if (combination && (leading || playBeats(play, onTable))) {
            moves.push_back(play);
        }
    }
    if (!leading) {
        moves.push_back(PackedPlay{});
    }
    return moves;
}
