#include "search/beliefs.h"

#include <gtest/gtest.h>

#include <numeric>

#include "support/positions.h"

namespace {

// The weight a seat's beliefs give the profiles whose traits pass the test.
template <typename Test>
double weightOf(const StyleBeliefs& beliefs, int seat, Test test) {
    double weight = 0.0;
    for (int p = 0; p < profileCount; ++p) {
        weight +=
            test(profileTraits(p)) ? beliefs.weights[static_cast<std::size_t>(seat)][static_cast<std::size_t>(p)] : 0.0;
    }
    return weight;
}

const auto letsPartnerStand = [](const StyleTraits& t) { return t.beatsPartnerWithin == 0; };
const auto bombsAtOnce = [](const StyleTraits& t) { return t.bombsWithin == anyHand; };

// The landlord's view, with `played` by `lastSeat` on the table and `seat`
// to answer: the hands say only how many cards each seat holds.
SeatView landlordsView(const std::string& farmer1, const std::string& farmer2, int lastSeat, const std::string& onTable,
                       int toMove) {
    return position("3 3 4 4 5 5 6 6 7 7 8 8 9 9 10 10 J J Q Q", farmer1, farmer2, toMove, lastSeat, onTable).view(0);
}

const std::string handOne = "3 4 5 6 7 8 9 10 J Q K A 2 2 5 9 K";
const std::string handTwo = "3 4 5 6 7 8 9 10 J Q K A 2 2 6 10 A";

}  // namespace

TEST(Beliefs, APlayShiftsTheWeightToTheTraitsThatMakeIt) {
    const StyleBeliefs before;
    // Seat 2 beats its partner's low single: the profiles that let it stand are hardly ever so.
    StyleBeliefs beat;
    beat.observe(landlordsView(handOne, handTwo, 1, "3", 2), 2, packedCards("4"), 1);
    EXPECT_LT(weightOf(beat, 2, letsPartnerStand), weightOf(before, 2, letsPartnerStand) / 4);
    // Seat 2 lets it stand: those profiles gain.
    StyleBeliefs passed;
    passed.observe(landlordsView(handOne, handTwo, 1, "3", 2), 2, 0, 1);
    EXPECT_GT(weightOf(passed, 2, letsPartnerStand), weightOf(before, 2, letsPartnerStand) * 1.5);
    // A bomb over a 2 while every hand is long: only the profiles that bomb at once do that.
    StyleBeliefs bombed;
    bombed.observe(landlordsView("3 3 3 3 4 5 6 7 8 9 10 J Q K A 2 2", handTwo, 0, "2", 1), 1, packedCards("3 3 3 3"),
                   1);
    EXPECT_GT(weightOf(bombed, 1, bombsAtOnce), 0.9);
    EXPECT_LT(weightOf(before, 1, bombsAtOnce), 0.9);
    // Each seat's weights stay a distribution, and the other seat's are untouched.
    for (const StyleBeliefs* beliefs : {&beat, &passed, &bombed}) {
        for (const auto& seat : beliefs->weights) {
            EXPECT_NEAR(std::accumulate(seat.begin(), seat.end(), 0.0), 1.0, 1e-4);
        }
    }
    EXPECT_EQ(beat.weights[1], before.weights[1]);
}

TEST(Beliefs, WeighOnlyWhatTheViewAllowsAndTheSameWayForTheSameSeed) {
    const SeatView view = landlordsView(handOne, handTwo, 1, "3", 2);
    StyleBeliefs one;
    StyleBeliefs again;
    one.observe(view, 2, packedCards("4"), 9);
    again.observe(view, 2, packedCards("4"), 9);
    EXPECT_EQ(one.weights, again.weights);
    EXPECT_EQ(one.weighed[2], 1);
    // Its own play, and cards the believer holds or saw, tell nothing.
    StyleBeliefs untouched;
    untouched.observe(view, 0, packedCards("3"), 9);
    untouched.observe(view, 2, packedCards("3 3 3"), 9);
    EXPECT_EQ(untouched.weights, StyleBeliefs{}.weights);
    EXPECT_EQ(untouched.weighed[2], 0);
}

TEST(Beliefs, DrawProfilesByTheirWeights) {
    StyleBeliefs beliefs;
    beliefs.weights[1].fill(0.0F);
    beliefs.weights[1][5] = 0.25F;
    beliefs.weights[1][7] = 0.75F;
    EXPECT_EQ(beliefs.draw(1, 0.0), 5);
    EXPECT_EQ(beliefs.draw(1, 0.24), 5);
    EXPECT_EQ(beliefs.draw(1, 0.26), 7);
    EXPECT_EQ(beliefs.draw(1, 0.999999), 7);
    // Before any play the greedy profile is the likeliest one.
    const StyleBeliefs fresh;
    for (int p = 1; p < profileCount; ++p) {
        EXPECT_GT(fresh.weights[2][0], fresh.weights[2][static_cast<std::size_t>(p)]);
    }
}

TEST(Beliefs, ForetellASeatOnlyAfterEnoughPlaysWellForetold) {
    // Passes on the partner's plays: each well foretold, for most profiles
    // with a long hand let them stand or cannot beat a 2.
    const SeatView view = landlordsView(handOne, handTwo, 1, "2", 2);
    StyleBeliefs beliefs;
    for (int play = 0; play < StyleBeliefs::trustedAfter; ++play) {
        EXPECT_FALSE(beliefs.foretells(2)) << "after " << play << " plays";
        beliefs.observe(view, 2, 0, static_cast<std::uint64_t>(play));
    }
    EXPECT_TRUE(beliefs.foretells(2));
    // Bombs over singles while every hand is long: the family hardly ever does that.
    const SeatView bombing = landlordsView("3 3 3 3 4 5 6 7 8 9 10 J Q K A 2 2", handTwo, 0, "4", 1);
    StyleBeliefs surprised;
    for (int play = 0; play < 2 * StyleBeliefs::trustedAfter; ++play) {
        surprised.observe(bombing, 1, packedCards("3 3 3 3"), static_cast<std::uint64_t>(play));
    }
    EXPECT_FALSE(surprised.foretells(1));
}
