// The legal plays of 20-card hands, for the instruction count. With hands on
// the command line, one argument each ("3 3 3 4 4 4 ..."), it generates the
// plays of each, leading, `--repeat N` times (so that a count can leave out
// what the first call pays once), and prints how many there are. Without
// hands, it looks for the 20-card hands with the most plays, the hardest ones
// for the generator: many random starts, each improved one card at a time.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/rank_counts.h"
#include "search/packed_moves.h"
#include "support/notation.h"

namespace {

constexpr int handSize = 20;

long playsOf(const RankCounts& hand) {
    return static_cast<long>(packedLegalMoves(packed::packedOf(hand), true, PackedPlay{}).size());
}

int copiesOf(int rank) { return rank >= lowJokerRank ? 1 : copiesOfPlainFace; }

int randomRank(std::mt19937& engine) {
    return lowestRank + static_cast<int>(engine() % static_cast<unsigned>(highestRank - lowestRank + 1));
}

RankCounts randomHand(std::mt19937& engine) {
    RankCounts hand{};
    for (int cards = 0; cards < handSize;) {
        const int rank = randomRank(engine);
        if (hand[rank] < copiesOf(rank)) {
            ++hand[rank];
            ++cards;
        }
    }
    return hand;
}

// Moves one card to another rank while that gives more plays.
RankCounts climb(RankCounts hand, std::mt19937& engine, long& plays) {
    plays = playsOf(hand);
    for (int step = 0; step < 3000; ++step) {
        const int from = randomRank(engine);
        const int to = randomRank(engine);
        if (hand[from] == 0 || hand[to] == copiesOf(to) || from == to) {
            continue;
        }
        RankCounts next = hand;
        --next[from];
        ++next[to];
        const long more = playsOf(next);
        if (more >= plays) {
            hand = next;
            plays = more;
        }
    }
    return hand;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    int repeat = 1;
    if (argc > 2 && std::strcmp(argv[1], "--repeat") == 0) {
        repeat = std::atoi(argv[2]);
        first = 3;
    }
    if (argc > first) {
        long plays = 0;
        for (int i = first; i < argc; ++i) {
            const RankCounts hand = countsOf(cardsOf(argv[i]));
            for (int k = 0; k < repeat; ++k) {
                plays = playsOf(hand);
            }
            std::printf("%ld plays: %s\n", plays, argv[i]);
        }
        return 0;
    }
    std::mt19937 engine(1);
    for (int start = 0; start < 200; ++start) {
        long plays = 0;
        const RankCounts hand = climb(randomHand(engine), engine, plays);
        std::printf("%ld\t%s\n", plays, textOf(cardsOfCounts(hand)).c_str());
    }
    return 0;
}
