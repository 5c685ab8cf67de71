#include "search/packed_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include "analysis/rank_counts.h"
#include "players/kav_player.h"
#include "support/notation.h"
#include "support/seated.h"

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

// The plays of a hand the slow way: every shape a combination can take, with
// every choice of extra cards, many of them no combination or one of another
// kind, each read by the rules' classifier, then sorted out. Independent of the
// generator's shortcuts, so that hands too rich to try every part of can be
// checked against it.
class OverGeneratingReference {
public:
    explicit OverGeneratingReference(const RankCounts& hand) : hand(hand) {}

    std::set<std::tuple<RankCounts, PatternType, int, int>> plays(bool leading, const CardPattern& onTable) {
        for (int rank = lowestRank; rank <= highestRank; ++rank) {
            for (int n = 1; n <= hand[rank]; ++n) {
                add(only(rank, n));
            }
        }
        for (int width = 1; width <= 3; ++width) {
            const int shortest[] = {shortestStraight, shortestPairStraight, shortestAirplane};
            for (int start = lowestRank; start < highestPlainRank; ++start) {
                RankCounts main{};
                for (int end = start; end < highestPlainRank && hand[end] >= width; ++end) {
                    main[end] = width;
                    if (end - start + 1 >= shortest[width - 1]) {
                        add(main);
                        if (width == 3) {
                            addSets(main, lowestRank, end - start + 1, 1);
                            addSets(main, lowestRank, end - start + 1, 2);
                        }
                    }
                }
            }
        }
        for (int rank = lowestRank; rank <= highestPlainRank; ++rank) {
            for (int n = 3; n <= hand[rank]; ++n) {
                addSets(only(rank, n), lowestRank, n - 2, 1);
                addSets(only(rank, n), lowestRank, n - 2, 2);
            }
        }
        if (hand[lowJokerRank] == 1 && hand[highJokerRank] == 1) {
            RankCounts rocket{};
            rocket[lowJokerRank] = rocket[highJokerRank] = 1;
            add(rocket);
        }
        std::set<std::tuple<RankCounts, PatternType, int, int>> accepted;
        for (const RankCounts& group : groups) {
            const CardPattern pattern = classifyCounts(group);
            if (pattern.type != PatternType::Invalid && pattern.type != PatternType::None &&
                (leading || pattern.beats(onTable))) {
                accepted.insert({group, pattern.type, pattern.mainRank, pattern.length});
            }
        }
        return accepted;
    }

private:
    static RankCounts only(int rank, int n) {
        RankCounts counts{};
        counts[rank] = n;
        return counts;
    }

    void add(const RankCounts& group) { groups.insert(group); }

    void addSets(RankCounts group, int from, int sets, int size) {
        if (sets == 0) {
            add(group);
            return;
        }
        for (int rank = from; rank <= highestRank; ++rank) {
            for (int n = 1; n <= sets && group[rank] + n * size <= hand[rank]; ++n) {
                group[rank] += n * size;
                addSets(group, rank + 1, sets - n, size);
                group[rank] -= n * size;
            }
        }
    }

    RankCounts hand;
    std::set<RankCounts> groups;
};

// A hand of `size` cards rich in triples and fours: a few ranks taken three
// or four at a time, the rest of the cards at random.
RankCounts handRichInTriples(std::mt19937& engine, int size) {
    RankCounts hand{};
    int cards = 0;
    const int heavy = static_cast<int>(engine() % 6);
    for (int i = 0; i < heavy && cards + 4 <= size; ++i) {
        const int rank = lowestRank + static_cast<int>(engine() % (highestPlainRank - lowestRank + 1));
        const int n = 3 + static_cast<int>(engine() % 2);
        cards += n - hand[rank];
        hand[rank] = n;
    }
    while (cards < size) {
        const int rank = lowestRank + static_cast<int>(engine() % (highestRank - lowestRank + 1));
        const int most = rank >= lowJokerRank ? 1 : 4;
        if (hand[rank] < most) {
            ++hand[rank];
            ++cards;
        }
    }
    return hand;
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
        const DealState deal = dealFor(player, leading ? -1 : 0, onTableCards);
        player.sitAt(deal);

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

// Hands of up to 20 cards rich in triples, fours and runs, where the shortcuts
// of the generator matter and trying every part would take too long: the
// generator gives exactly the plays of the slow reference, each with the same
// reading, leading and following a table of every kind.
TEST(LegalMoves, MatchTheSlowReferenceOnHandsRichInTriples) {
    std::mt19937 engine(2024);
    // Tables of the kinds whose plays have extra cards, and the others.
    const char* tables[] = {"3 3 3 4 4 4 5 6",
                            "3 3 3 4 4 4 5 5 6 6",
                            "3 3 3 4 4 4 5 5 5 6 7 8",
                            "3 3 3 4 4 4 5 5 5 6 6 7 7 8 8",
                            "3 3 3 4",
                            "3 3 3 4 4",
                            "3 3 3 3 4 5",
                            "3 3 3 3 4 4 5 5",
                            "3 3 3 4 4 4",
                            "3 4 5 6 7",
                            "3 3 4 4 5 5",
                            "3",
                            "3 3",
                            "3 3 3",
                            "3 3 3 3"};
    // Airplanes of five triples with a four among the extra cards, two
    // airplanes making the same cards, extra cards that open a straight.
    const char* madeHands[] = {
        "3 3 3 3 4 4 4 5 5 5 6 6 6 7 7 7 9 9 9 9",   "3 3 3 4 4 4 5 5 5 6 6 6 7 7 7 8 8 8 9 10",
        "3 3 3 4 4 4 5 5 5 6 6 6 7 7 7 8 8 8 8 9",   "3 4 5 5 5 6 6 6 7 7 7 8 8 8 9 10 J Q K A",
        "3 3 4 4 5 5 5 6 6 6 7 7 7 8 8 9 9 10 10 2", "9 9 9 9 10 10 10 J J J Q Q Q K K K A A A A"};
    int compared = 0;
    for (int i = 0; i < 2000; ++i) {
        const int size = i % 3 == 0 ? 20 : 8 + static_cast<int>(engine() % 13);
        const int made = i / 4;
        const RankCounts hand = made < 6 ? countsOf(cardsOf(madeHands[made])) : handRichInTriples(engine, size);
        const bool leading = i % 4 != 0;
        const CardPattern onTable = leading ? CardPattern{} : classifyCounts(countsOf(cardsOf(tables[i % 15])));
        const PackedPlay table{onTable.type, static_cast<std::int8_t>(onTable.mainRank),
                               static_cast<std::int8_t>(onTable.length), 0};
        std::set<std::tuple<RankCounts, PatternType, int, int>> generated;
        for (const PackedPlay& move : packedLegalMoves(packed::packedOf(hand), leading, table)) {
            if (move.type != PatternType::None) {
                EXPECT_TRUE(
                    generated
                        .insert({packed::slotCountsOf(move.cards), move.type, int{move.mainRank}, int{move.length}})
                        .second);
            }
        }
        const auto expected = OverGeneratingReference(hand).plays(leading, onTable);
        std::string missing;
        std::string extra;
        for (const auto& play : expected) {
            if (generated.count(play) == 0) {
                missing += " [" + textOf(cardsOfCounts(std::get<0>(play))) + "]";
            }
        }
        for (const auto& play : generated) {
            if (expected.count(play) == 0) {
                extra += " [" + textOf(cardsOfCounts(std::get<0>(play))) + "]";
            }
        }
        EXPECT_TRUE(missing.empty() && extra.empty())
            << "hand " << textOf(cardsOfCounts(hand)) << (leading ? " leading" : " following ")
            << (leading ? "" : tables[i % 15]) << "\nmissing:" << missing << "\nextra (or read otherwise):" << extra;
        compared += static_cast<int>(expected.size());
    }
    EXPECT_GT(compared, 150000);
}
