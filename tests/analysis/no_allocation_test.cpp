// Counts every heap allocation of the process, so it runs as a test binary
// of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "analysis/beating_search.h"
#include "analysis/classify_pattern.h"
#include "players/kav_player.h"
#include "players/strong_player.h"
#include "support/notation.h"

namespace {
long allocations = 0;
std::size_t allocatedBytes = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    allocatedBytes += size;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// The sorts ask for their buffers without exceptions; counted the same way,
// and given from the same heap, so that every delete matches its new.
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
    ++allocations;
    allocatedBytes += size;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, const std::nothrow_t& /*unused*/) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(Analysis, AllocatesNothingOnAFullHand) {
    const std::vector<Card> hand = cardsOf("JOKER joker 2 2 A A A K Q J 10 10 9 9 9 9 8 7 5 3");
    const std::vector<Card> play = cardsOf("3 3 3 4 4 4 5 5 5 6 6 6 8 8 9 9 10 10 J J");
    std::vector<CardPattern> targets;
    targets.reserve(patternTypeCount);
    for (int kind = 0; kind < patternTypeCount; ++kind) {
        targets.push_back(CardPattern::of(static_cast<PatternType>(kind), belowEveryRank, 5));
    }
    const long before = allocations;
    RankTable* shared = KavPlayer::tallyCards(hand);
    analyseRanks(*shared);
    RankTable own = *shared;
    const CardPattern handPattern = classifyPattern(*shared);
    shared = KavPlayer::tallyCards(play);
    const CardPattern playPattern = classifyPattern(*shared);
    int found = 0;
    for (const CardPattern& target : targets) {
        RankTable copy = own;
        found += findBeatingPattern(copy, target).type != PatternType::None;
    }
    const long during = allocations - before;
    EXPECT_EQ(during, 0);
    EXPECT_EQ(handPattern.type, PatternType::Invalid);
    EXPECT_EQ(playPattern.type, PatternType::AirplaneWithPairs);
    EXPECT_GT(found, 0);
}

TEST(StrongSearch, NeedsTheSameMemoryAtAnyBudget) {
    // Seat 1 follows a single of the landlord's at the start of a deal.
    SeatView view;
    const std::vector<Card> hand = cardsOf("3 3 4 5 5 6 7 9 9 9 J Q Q K A 2 2");
    view.hand = countsOf(hand);
    view.seat = 1;
    view.held = {19, 17, 17};
    view.unseen =
        countsOf(cardsOf("3 3 4 4 4 5 5 6 6 6 7 7 7 8 8 8 9 10 10 10 10 J J J Q Q K K K A A A 2 2 joker JOKER"));
    view.lastSeat = 0;
    view.lastPlay = countsOf(cardsOf("8"));
    const auto bytesOfDecision = [&view](int playouts) {
        const std::size_t before = allocatedBytes;
        SearchStats stats;
        strongChoice(view, StrongSettings{5, playouts}, &stats);
        EXPECT_GT(stats.playouts, playouts / 2);
        return allocatedBytes - before;
    };
    const std::size_t small = bytesOfDecision(300);
    EXPECT_EQ(bytesOfDecision(6000), small);
    EXPECT_LT(small, std::size_t{64} << 10U);
}

TEST(StrongSearch, AnExpertDecisionAllocatesOnlyAsItsTreeGrows) {
    // The landlord leads at the start of a deal: every playout ends in the
    // exact search of its last cards.
    SeatView view;
    view.hand = countsOf(cardsOf("3 3 4 5 5 6 7 9 9 9 J Q Q K A 2 2 8 10 10"));
    view.seat = 0;
    view.held = {20, 17, 17};
    view.unseen = countsOf(cardsOf("3 3 4 4 4 5 5 6 6 6 7 7 7 8 8 8 9 10 10 J J J Q Q K K K A A A 2 2 joker JOKER"));
    struct Use {
        long allocations;
        std::size_t bytes;
    };
    const auto useOfDecision = [&view](int playouts) {
        const long allocationsBefore = allocations;
        const std::size_t bytesBefore = allocatedBytes;
        SearchStats stats;
        strongChoice(view, StrongSettings{5, playouts, expertModel}, &stats);
        EXPECT_GT(stats.playouts, playouts / 2);
        return Use{allocations - allocationsBefore, allocatedBytes - bytesBefore};
    };
    // Thirty times the playouts: the tree's lists double a few more times,
    // and each playout adds at most one node and its candidates.
    constexpr int few = 1000;
    constexpr int many = 30000;
    const Use small = useOfDecision(few);
    const Use large = useOfDecision(many);
    EXPECT_LE(large.allocations - small.allocations, 16);
    EXPECT_LT(large.bytes, small.bytes + std::size_t{many} * 128U);
}
