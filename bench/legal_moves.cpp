// Generates the legal plays of 20-card hands for the instruction count: the
// hands given on the command line, one argument each ("3 3 3 4 4 4 ..."), or,
// without arguments, prints the 20-card hand of many that has the most
// candidate groups, the hardest one for the generator.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "analysis/rank_counts.h"
#include "search/packed_moves.h"
#include "support/notation.h"

namespace {

// How many plays a hand has when it leads.
long candidateGroups(const RankCounts& hand) {
    long groups = 0;
    groups += static_cast<long>(packedLegalMoves(packed::packedOf(hand), true, PackedPlay{}).size());
    return groups;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        long plays = 0;
        for (int i = 1; i < argc; ++i) {
            plays += static_cast<long>(
                packedLegalMoves(packed::packedOf(countsOf(cardsOf(argv[i]))), true, PackedPlay{}).size());
        }
        std::printf("%ld plays\n", plays);
        return 0;
    }
    std::mt19937 engine(1);
    std::vector<Card> deck = makeDeck();
    long most = -1;
    RankCounts hardest{};
    for (int i = 0; i < 20000; ++i) {
        std::shuffle(deck.begin(), deck.end(), engine);
        // Sorted slices of the deck hold the triples and runs that make many kickers.
        const auto from = static_cast<long>(engine() % 20);
        std::sort(deck.begin() + from, deck.begin() + from + 30, strongerFirst);
        const auto start = deck.begin() + from + static_cast<long>(engine() % 10);
        const RankCounts hand = countsOf(std::vector<Card>(start, start + 20));
        const long groups = candidateGroups(hand);
        if (groups > most) {
            most = groups;
            hardest = hand;
        }
    }
    std::printf("%s\n", textOf(cardsOfCounts(hardest)).c_str());
    return 0;
}
