/*
 * Converts between card groups, pattern slots, plain counts per rank and rank tables. Counts keep
 * neither the order of the cards nor texts that are no face, so a group rebuilt from them comes
 * out sorted and without such texts.
 */
#include "analysis/rank_counts.h"

#include <cstddef>
#include <string>

#include "analysis/classify_pattern.h"

RankCounts countsOf(const std::vector<Card>& group) {
    RankCounts counts{};
    for (const Card& card : group) {
        const int rank = rankOf(card.face);
        // rankOf gives -1 for a text that is no face, which must not become an index.
        if (rank >= 0) {
            ++counts[rank];
        }
    }
    return counts;
}

std::vector<Card> cardsOfCounts(const RankCounts& counts) {
    std::vector<Card> cards;
    cards.reserve(static_cast<std::size_t>(cardCount(counts)));  // grown once, not once a power of two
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

RankCounts countsOfSlots(const CardPattern& pattern) {
    RankCounts counts{};
    for (const int rank : pattern.slots()) {
        // Slots holding no face rank are skipped, not counted.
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
    // classifyPattern may leave counts lowered in its table, so it works on a local one and the
    // caller's counts stay intact.
    RankTable table = tableOfCounts(counts);
    return classifyPattern(table);
}
