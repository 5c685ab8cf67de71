#include "search/packed_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "analysis/rank_counts.h"
#include "players/kav_player.h"
#include "support/notation.h"

namespace {

// Every sub-multiset of the hand, in a fixed order.
void everyPart(const RankCounts& hand, int rank, RankCounts& part, std::vector<RankCounts>& parts) {
    if (rank > highestRank) {
        parts.push_back(part);
        return;
    }
    for (int n = 0; n <= hand[rank]; ++n) {
        part[rank] = n;
        everyPart(hand, rank + 1, part, parts);
    }
    part[rank] = 0;
}

long partCount(const RankCounts& hand) {
    long product = 1;
    for (const int n : hand) {
        product *= n + 1;
    }
    return product;
}

}  // namespace

// For many random hands and tables, the generator gives exactly the groups
// that the rules check accepts: every accepted group is generated once, and
// every generated group is accepted.
TEST(LegalMoves, AreExactlyThePlaysTheRulesCheckAccepts) {
    std::mt19937 dealer(7);
    int hands = 0;
    int checkedGroups = 0;
    while (hands < 160) {
        std::vector<Card> deck = makeDeck();
        std::shuffle(deck.begin(), deck.end(), dealer);
        const auto size = static_cast<long>(1 + dealer() % 20);
        std::vector<Card> handCards(deck.begin(), deck.begin() + size);
        if (hands % 2 == 0) {  // runs, airplanes and fours are rare in shuffled hands
            std::sort(deck.begin(), deck.end(), strongerFirst);
            const auto from = static_cast<long>(dealer() % static_cast<unsigned>(deck.size() - size));
            handCards.assign(deck.begin() + from, deck.begin() + from + size);
        }
        const RankCounts hand = countsOf(handCards);
        if (partCount(hand) > 30000) {
            continue;
        }
        ++hands;
        // The table: nothing (a lead) or a combination made of other cards.
        std::vector<Card> rest = makeDeck();
        std::shuffle(rest.begin(), rest.end(), dealer);
        const bool leading = hands % 3 == 0;
        std::vector<Card> onTableCards;
        CardPattern onTable;
        while (!leading) {
            onTableCards.assign(rest.begin(), rest.begin() + static_cast<long>(1 + dealer() % 8));
            std::sort(onTableCards.begin(), onTableCards.end(), strongerFirst);
            onTable = patternOf(onTableCards);
            if (onTable.type != PatternType::Invalid) {
                break;
            }
            std::shuffle(rest.begin(), rest.end(), dealer);
        }
        KavPlayer player("Ann");
        player.takeCards(handCards);
        player.setSeat(1);
        if (!leading) {
            player.observePlay(0, onTableCards);
        }

        std::set<RankCounts> generated;
        const PackedPlay table{onTable.type, static_cast<std::int8_t>(onTable.mainRank),
                               static_cast<std::int8_t>(onTable.length), 0};
        for (const PackedPlay& move : packedLegalMoves(packed::packedOf(hand), leading, table)) {
            const RankCounts cards = packed::slotCountsOf(move.cards);
            EXPECT_TRUE(generated.insert(cards).second) << "generated twice: " << textOf(cardsOfCounts(cards));
            EXPECT_EQ(player.judgePlay(cardsOfCounts(cards)), PlayVerdict::Accepted)
                << "hand " << textOf(handCards) << " table [" << textOf(onTableCards) << "] move "
                << textOf(cardsOfCounts(cards));
            // What the rules make of it comes with it.
            const CardPattern rules = classifyCounts(cards);
            EXPECT_EQ(move.type, rules.type);
            EXPECT_EQ(int{move.mainRank}, rules.mainRank);
            EXPECT_EQ(int{move.length}, rules.length);
        }
        std::vector<RankCounts> parts;
        RankCounts part{};
        everyPart(hand, lowestRank, part, parts);
        for (size_t i = 0; i < parts.size(); ++i) {
            const CardPattern pattern = classifyCounts(parts[i]);
            const bool accepted = pattern.type != PatternType::Invalid &&
                                  (pattern.type == PatternType::None ? !leading : leading || pattern.beats(onTable));
            // Now and then the rules check itself, to tie this rule to it.
            if (i % 97 == 0) {
                EXPECT_EQ(player.judgePlay(cardsOfCounts(parts[i])) == PlayVerdict::Accepted, accepted);
            }
            EXPECT_EQ(generated.count(parts[i]) == 1, accepted)
                << "hand " << textOf(handCards) << " table [" << textOf(onTableCards) << "] group ["
                << textOf(cardsOfCounts(parts[i])) << "]";
            ++checkedGroups;
        }
    }
    EXPECT_GT(checkedGroups, 100000);
}
