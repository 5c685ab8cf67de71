/*
 * Checks how a deal's bids and doubling calls are accepted, read as words and chosen. Hands are
 * written as text and turned into cards, then either scored by the greedy point rules or packed
 * into counts, from which the signs for a calibrated chance of winning are taken. The last test
 * runs that chance through real searching players. Each test builds its own tables and bid
 * records, so none depends on another having run.
 */
#include "players/bidding.h"
#include "players/doubling.h"

#include <gtest/gtest.h>

#include <sstream>

#include "players/strategy.h"
#include "players/strong_player.h"
#include "search/bid_chance.h"
#include "support/notation.h"

TEST(Bidding, EachSeatBidsAboveTheHighestOrPassesAndAThreeEndsIt) {
    BidsSoFar bids;
    EXPECT_TRUE(bids.allows(passBid));
    EXPECT_TRUE(bids.allows(1));
    // Both ends of the range are refused: 3 is the top bid, and -1, which bidOfWord gives for a
    // word it does not know, is no bid either.
    EXPECT_FALSE(bids.allows(4));
    EXPECT_FALSE(bids.allows(-1));
    bids.add(2);
    EXPECT_FALSE(bids.allows(1));
    EXPECT_FALSE(bids.allows(2));
    EXPECT_TRUE(bids.allows(3));
    EXPECT_FALSE(bids.over());
    // A pass after a 2 leaves 2 as the highest, so the next seat still has to go above it.
    bids.add(passBid);
    EXPECT_EQ(bids.highest(), 2);
    bids.add(3);
    EXPECT_TRUE(bids.over());

    BidsSoFar three;
    three.add(3);
    EXPECT_TRUE(three.over()) << "nothing is above a 3";
    BidsSoFar passes;
    // With every seat passing, the bidding ends with no bid made, and the highest stays at
    // passBid.
    for (int k = 0; k < seatCount; ++k) {
        passes.add(passBid);
    }
    EXPECT_TRUE(passes.over());
    EXPECT_EQ(passes.highest(), passBid);
}

TEST(Bidding, WordsAndTheGreedyRuleOfHandStrength) {
    for (int bid = passBid; bid <= highestBid; ++bid) {
        EXPECT_EQ(bidOfWord(bidWord(bid)), bid);
    }
    // Words are matched exactly, capitals included, and an unknown one gives -1 rather than
    // counting as a pass.
    EXPECT_EQ(bidOfWord("4"), -1);
    EXPECT_EQ(bidOfWord("Pass"), -1);
    // The points add up as 4 for JOKER, 3 for joker, 2 for each 2 and 1 for each A, plus 2 for
    // holding both jokers and 4 for a four. The last hand makes 4 + 3 + 2 + 2 + 2 + 1 = 14. The
    // rows pin the steps between bids: 4 points pass, 6 bid 1, 8 and 9 bid 2, 14 bid 3.
    const struct {
        const char* hand;
        int points;
        int bid;  // on a table with no bids
    } cases[] = {
        {"K Q J 10 9 8 7 6 5 4 3 3 4 5 6 7 8", 0, passBid},    {"A A 2 10 9 8 7 6 5 4 3 3 4 5 6 7 8", 4, passBid},
        {"joker 2 A 10 9 8 7 6 5 4 3 3 4 5 6 7 8", 6, 1},      {"JOKER 2 2 10 9 8 7 6 5 4 3 3 4 5 6 7 8", 8, 2},
        {"JOKER joker 10 9 8 7 6 5 4 3 3 4 5 6 7 8 9", 9, 2},  // the rocket: 4 + 3 + 2
        {"7 7 7 7 2 10 9 8 6 5 4 3 3 4 5 6 8", 6, 1},          // a four: 4
        {"JOKER joker 2 2 A 10 9 8 6 5 4 3 3 4 5 6 8", 14, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(handStrength(cardsOf(c.hand)), c.points) << c.hand;
        EXPECT_EQ(greedyBid(cardsOf(c.hand), BidsSoFar{}), c.bid) << c.hand;
    }
    // The greedy rule does not stretch to outbid: the 8-point hand is worth a 2 and passes once a
    // 2 stands, while the 14-point hand still has its 3.
    BidsSoFar two;
    two.add(2);
    EXPECT_EQ(greedyBid(cardsOf("JOKER 2 2 10 9 8 7 6 5 4 3 3 4 5 6 7 8"), two), passBid) << "a 2 is no bid above 2";
    EXPECT_EQ(greedyBid(cardsOf("JOKER joker 2 2 A 10 9 8 6 5 4 3 3 4 5 6 8"), two), 3);
}

TEST(Doubling, CallWordsAndTheGreedyRuleOfHandStrength) {
    for (const Call call : {Call::Pass, Call::Double, Call::Redouble}) {
        EXPECT_EQ(callOfWord(callWord(call)), static_cast<int>(call));
    }
    EXPECT_EQ(callOfWord("Double"), -1);
    // A word is tested against one particular call, so "r" makes a redouble but not a double. The
    // short forms are exact too: "dd" and the empty word make nothing, and "p" does not stand for
    // a pass.
    const struct {
        const char* word;
        Call call;
        bool makes;
    } words[] = {
        {"double", Call::Double, true},    {"d", Call::Double, true},          {"r", Call::Double, false},
        {"redouble", Call::Double, false}, {"redouble", Call::Redouble, true}, {"r", Call::Redouble, true},
        {"Double", Call::Double, false},   {"dd", Call::Double, false},        {"", Call::Double, false},
        {"p", Call::Pass, false},
    };
    for (const auto& w : words) {
        EXPECT_EQ(isCallWord(w.word, w.call), w.makes) << w.word;
    }
    // The seat decides how many points are needed. Away from the landlord's seat 8 is enough and 7
    // is not; the landlord still declines at 14 and redoubles at 21, which is 4 + 3 + 2 for the
    // jokers, 8 for the 2s and 4 for the four.
    const struct {
        const char* hand;
        int seat;
        bool doubles;
    } hands[] = {
        {"JOKER 2 2 10 9 8 7 6 5 4 3 3 4 5 6 7 8", 1, true},   // 8 points
        {"JOKER 2 A 10 9 8 7 6 5 4 3 3 4 5 6 7 8", 2, false},  // 7
        // 14 points in 20 cards: enough for a bid of 3, not for a redouble.
        {"JOKER joker 2 2 A 10 9 8 6 5 4 3 3 4 5 6 8 9 10 J", landlordSeat, false},
        // 21: the rocket, a four of 2.
        {"JOKER joker 2 2 2 2 10 9 8 6 5 4 3 3 4 5 6 8 9 10", landlordSeat, true},
    };
    for (const auto& h : hands) {
        EXPECT_EQ(greedyDoubles(cardsOf(h.hand), h.seat), h.doubles) << h.hand;
    }
}

TEST(Bidding, TheSignsABidWeighsAreCountedFromTheCards) {
    // Sign 0 comes from the share and is 0 at even odds; the others come from the cards. Ranks are
    // grouped by their exact count: K K K K Q Q Q 3 gives one four and one triple, and its four
    // kings add no pair or triple. Both jokers together are not counted as a four.
    const struct {
        const char* hand;
        BidSigns signs;  // with a share of a half, whose odds are even
    } cases[] = {
        {"3 4 5 6 7", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"JOKER joker 2 2 2 2 A A K", {0, 1, 1, 4, 2, 1, 1, 0, 1, 4}},
        {"9 9 9 5 5 3", {0, 0, 0, 0, 0, 0, 0, 1, 1, 2}},
        {"K K K K Q Q Q 3", {0, 0, 0, 0, 0, 4, 1, 1, 0, 2}},
    };
    for (const auto& c : cases) {
        const BidSigns signs = bidSignsOf(packed::packedOf(countsOf(cardsOf(c.hand))), 0.5);
        for (std::size_t i = 0; i < signs.size(); ++i) {
            EXPECT_DOUBLE_EQ(signs[i], c.signs[i]) << c.hand << ", sign " << i;
        }
    }
    const PackedCounts hand = packed::packedOf(countsOf(cardsOf("3 4 5 6 7")));
    const BidCalibration plain;
    EXPECT_DOUBLE_EQ(plain.chance(bidSignsOf(hand, 0.3)), 0.3) << "without a fit, the share itself";
    // Shares of 0 and 1 are pulled in to 0.01 and 0.99, so a run of playouts all won or all lost
    // is not taken as certainty.
    EXPECT_NEAR(plain.chance(bidSignsOf(hand, 0)), 0.01, 1e-12);
    EXPECT_NEAR(plain.chance(bidSignsOf(hand, 1)), 0.99, 1e-12);
}

TEST(Bidding, TheSearchingPlayersBidThreeOrPassByTheirChanceCalibratedOnDealsPlayed) {
    const struct {
        const char* hand;
        int bid;  // on a table with no bids
    } cases[] = {
        // Long runs and nothing high: the playouts' weak farmers let it win
        // often enough that the share alone bid 2 or 3.
        {"K Q J 10 9 8 7 6 5 4 3 3 4 5 6 7 8", passBid},
        {"A K Q J 10 9 8 7 6 5 4 4 5 6 7 8 9", passBid},
        {"JOKER joker 2 2 2 2 A A K K Q Q J J 10 9 3", 3},
    };
    const PackedCounts middling = packed::packedOf(countsOf(cardsOf("A K Q J 10 9 8 7 6 5 4 4 5 6 7 8 9")));
    // Differs from the middling hand in one card, a 2 in place of the A, so at an equal share only
    // the high card can move the chance.
    const PackedCounts withATwo = packed::packedOf(countsOf(cardsOf("2 K Q J 10 9 8 7 6 5 4 4 5 6 7 8 9")));
    std::ostringstream table;
    for (const StrategyEntry& entry : strategyTable) {
        if (!searches(entry.strategy)) {
            continue;
        }
        const BidCalibration& fit = entry.bids.calibration;
        // The chance rises with the share and with the high cards, and the
        // share of the playouts runs above it.
        EXPECT_LT(fit.chance(bidSignsOf(middling, 0.4)), fit.chance(bidSignsOf(middling, 0.5))) << entry.name;
        EXPECT_LT(fit.chance(bidSignsOf(middling, 0.4)), fit.chance(bidSignsOf(withATwo, 0.4))) << entry.name;
        EXPECT_LT(fit.chance(bidSignsOf(middling, 0.5)), 0.5) << entry.name;
        for (const auto& c : cases) {
            // The bid has to hold for several deal numbers, not just for one lucky set of
            // playouts.
            for (std::uint64_t deal : {1, 2, 3}) {
                StrongPlayer player("Alice", table, searchSettingsOf(entry, PlayerMaking{deal, 0, true, nullptr}));
                player.takeCards(cardsOf(c.hand));
                // The share and chance in the message are worked out only when the expectation
                // fails.
                EXPECT_EQ(player.bid(BidsSoFar{}), c.bid)
                    << entry.name << " deal " << deal << ": " << c.hand << ", share "
                    << player.playoutShareAsLandlord(0) << ", chance " << player.chanceAsLandlord(0);
                BidsSoFar afterATwo;
                afterATwo.add(2);
                // The same player bids again with the same hand. A 1 or 2 chosen on the empty
                // table would no longer be legal here, whereas a 3 or a pass stays open.
                EXPECT_EQ(player.bid(afterATwo), c.bid) << entry.name << ": a 3 is above a 2";
            }
        }
    }
}
