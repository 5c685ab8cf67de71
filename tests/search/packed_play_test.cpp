// The packed greedy choice and classifier against the table-based ones they
// replace in the playouts, on a million random states.
#include "search/packed_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "analysis/classify_pattern.h"
#include "analysis/rank_counts.h"
#include "players/computer_play.h"
#include "support/notation.h"

namespace {

RankTable analysed(const RankCounts& counts) {
    RankTable table = tableOfCounts(counts);
    analyseRanks(table);
    return table;
}

std::string describe(const RankCounts& counts) { return textOf(cardsOfCounts(counts)); }

// Deals a group of `size` cards from the shuffled deck: sometimes plain, and
// sometimes from the deck's first 40 cards sorted, so that runs, triples and
// fours come often.
RankCounts randomGroup(std::mt19937& engine, int size, std::vector<Card>& deck) {
    std::shuffle(deck.begin(), deck.end(), engine);
    if (engine() % 2 == 0) {
        const auto from = static_cast<long>(engine() % 14);
        std::sort(deck.begin() + from, deck.begin() + from + 40, strongerFirst);
    }
    return countsOf(std::vector<Card>(deck.begin(), deck.begin() + size));
}

void expectSameChoice(const RankCounts& hand, bool leading, const CardPattern& onTable) {
    const CardPattern expected = greedyChoice(analysed(hand), leading, onTable);
    const PackedPlay got =
        packedGreedyChoice(packed::packedOf(hand), leading, onTable.type, onTable.mainRank, onTable.length);
    const auto where = [&] {
        return "hand " + describe(hand) +
               (leading ? ", leading"
                        : ", following " + std::string(patternTypeName(onTable.type)) + " " +
                              std::to_string(onTable.mainRank) + "/" + std::to_string(onTable.length));
    };
    ASSERT_EQ(got.type, expected.type) << where();
    ASSERT_EQ(int{got.mainRank}, expected.mainRank) << where();
    ASSERT_EQ(int{got.length}, expected.length) << where();
    ASSERT_EQ(packed::slotCountsOf(got.cards), countsOfSlots(expected)) << where();
    // What the next player reads on the table, without classifying again.
    const PackedPlay read = packedTableReading(got);
    const PackedPlay classified = packedClassify(got.cards);
    ASSERT_EQ(read.type, classified.type) << where();
    ASSERT_EQ(read.mainRank, classified.mainRank) << where();
    ASSERT_EQ(read.length, classified.length) << where();
}

void expectSameClassification(const RankCounts& group) {
    const CardPattern expected = classifyCounts(group);
    const PackedPlay got = packedClassify(packed::packedOf(group));
    ASSERT_EQ(got.type, expected.type) << describe(group);
    ASSERT_EQ(int{got.mainRank}, expected.mainRank) << describe(group);
    ASSERT_EQ(int{got.length}, expected.length) << describe(group);
}

}  // namespace

TEST(PackedCounts, CountAndMaskAsTheRankTableDoes) {
    const RankCounts counts = countsOf(cardsOf("3 3 3 3 4 4 4 5 5 7 9 10 J Q K A 2 2 joker"));
    const PackedCounts c = packed::packedOf(counts);
    EXPECT_EQ(packed::slotCountsOf(c), counts);
    EXPECT_EQ(packed::total(c), 19);
    EXPECT_EQ(packed::lowestOf(packed::exactlyFour(c)), 3);
    EXPECT_EQ(packed::lowestOf(packed::exactlyThree(c)), 4);
    EXPECT_EQ(packed::lowestOf(packed::exactlyTwo(c)), 5);
    EXPECT_EQ(packed::lowestOf(packed::exactlyOne(c)), 7);
    EXPECT_EQ(packed::lowestOf(packed::atLeastTwo(c) & packed::ranksAbove(5)), 15);
    EXPECT_EQ(packed::longestRunOf(packed::atLeastOne(c) & packed::sequenceRanks), 6);  // 9 to A
    EXPECT_EQ(packed::runFrom(packed::atLeastTwo(c), 3), 3);
    EXPECT_EQ(packed::lowestOf(packed::runStarts(packed::atLeastOne(c) & packed::sequenceRanks, 5)), 9);
    EXPECT_EQ(packed::lowestOf(0), -1);
}

TEST(PackedPlay, ReadsTheTableAsTheGameDoesWhereTheSearchsOwnPatternDiffers) {
    // The classifier, not the search's own pattern, is what the next player
    // beats: a triple whose kicker is its fourth card is a bomb, four plus
    // four is no combination, and an airplane may take its extra cards from
    // a four.
    const std::pair<const char*, PatternType> cases[] = {
        {"7 7 7 7", PatternType::Bomb},
        {"10 10 10 10 6 6 6 6", PatternType::Invalid},
        {"5 5 5 6 6 6 9 9 9 9", PatternType::AirplaneWithPairs},
        {"4 4 4 5 5 5 6 6 6 6", PatternType::Invalid},
        {"3 3 3 4 4 4 7 7 7 7", PatternType::AirplaneWithPairs},
        {"5 5 5 6 6 6 6 9", PatternType::AirplaneWithOnes},
        {"joker JOKER", PatternType::Rocket},
    };
    for (const auto& [cards, kind] : cases) {
        expectSameClassification(countsOf(cardsOf(cards)));
        EXPECT_EQ(packedClassify(packed::packedOf(countsOf(cardsOf(cards)))).type, kind) << cards;
    }
    // A triple of 7 whose lowest kicker is the fourth 7.
    expectSameChoice(countsOf(cardsOf("7 7 7 7 9 9")), false, classifyCards(cardsOf("5 5 5 3")));
}

namespace {

// Random states: hands of every size, leading, and following every kind on
// the table (what a greedy player leads from some other hand, or what the
// rules make of a random group).
void compareOnRandomStates(unsigned seed, int states) {
    std::mt19937 engine(seed);
    std::vector<Card> deck = makeDeck();
    for (int i = 0; i < states; ++i) {
        const int size = 1 + i % 20;
        const RankCounts hand = randomGroup(engine, size, deck);
        const bool leading = i % 3 == 0;
        CardPattern onTable;
        if (!leading) {
            const RankCounts other = randomGroup(engine, 1 + static_cast<int>(engine() % 20), deck);
            onTable = i % 3 == 1 ? classifyCounts(countsOfSlots(greedyChoice(analysed(other), true, CardPattern{})))
                                 : classifyCounts(other);
        }
        ASSERT_NO_FATAL_FAILURE(expectSameChoice(hand, leading, onTable));
        ASSERT_NO_FATAL_FAILURE(expectSameClassification(hand));
    }
}

}  // namespace

TEST(PackedPlay, ChoosesAndClassifiesExactlyAsTheTablesOnRandomStates) { compareOnRandomStates(7, 50000); }

TEST(PackedPlay, ChoosesAndClassifiesExactlyAsTheTablesOnAMillionRandomStates) {
    compareOnRandomStates(20261216, 1000000);
}
