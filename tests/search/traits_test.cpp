/*
 * Checks the trait-driven player at three levels: whole deals, the numbering of the profiles, and
 * single choices. Profile 0 has to match the greedy strategy turn by turn, and the other profiles
 * have to finish deals with plays that are held and beat the table. profileOf and profileTraits
 * must undo each other, and each trait is then shown changing a choice in a position built for it.
 */
#include "search/traits.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

#include "support/positions.h"

namespace {

// Starts from the default traits, which are the greedy profile, so a case differs from greedy only
// in what `change` sets. As a plain function pointer, `change` accepts only lambdas that capture
// nothing.
StyleTraits with(void (*change)(StyleTraits&)) {
    StyleTraits traits;
    change(traits);
    return traits;
}

}  // namespace

TEST(Traits, TheFirstProfileIsTheGreedyStrategyAndEveryProfilePlaysADealOut) {
    EXPECT_EQ(profileOf(StyleTraits{}), 0);
    std::mt19937 engine(5);
    for (int n = 0; n < 200; ++n) {
        const std::array<PackedCounts, seatCount> hands = randomDeal(engine);
        // The greedy profile against the greedy strategy, at every turn of a greedy deal.
        DealState greedy(hands);
        // Both players see the same state before the move is applied, so the first difference
        // stops the test at the turn where it arises.
        while (greedy.winner() < 0) {
            const PackedPlay move = greedyMove(greedy);
            ASSERT_EQ(traitMove(profileTraits(0), greedy).cards, move.cards);
            greedy.apply(move);
        }
        // Each profile, all three seats in it, ends the deal with cards it holds.
        const int profile = n % profileCount;
        DealState deal(hands);
        for (int turn = 0; turn < mostPlayoutTurns && deal.winner() < 0; ++turn) {
            const PackedPlay move = traitMove(profileTraits(profile), deal);
            // A pass is allowed only when following; whoever leads must play something.
            ASSERT_TRUE(move.type != PatternType::None || !deal.leading()) << "profile " << profile;
            ASSERT_TRUE(deal.holds(move.cards)) << "profile " << profile;
            // A lead has nothing to beat and a pass beats nothing, so neither is compared with the
            // table.
            if (move.type != PatternType::None && !deal.leading()) {
                ASSERT_TRUE(playBeats(move, deal.onTable())) << "profile " << profile;
            }
            deal.apply(move);
        }
        ASSERT_GE(deal.winner(), 0) << "profile " << profile;
    }
}

TEST(Traits, EveryProfileIsItsOwnCombinationOfSettings) {
    std::set<std::tuple<int, int, bool, bool, bool, int>> seen;
    for (int p = 0; p < profileCount; ++p) {
        const StyleTraits t = profileTraits(p);
        EXPECT_EQ(profileOf(t), p);
        // The set drops repeats, so two profiles with the same six settings would leave it smaller
        // than profileCount.
        seen.insert({t.beatsPartnerWithin, t.bombsWithin, t.keepsBombsWhole, t.keepsSetsWhole, t.holdsTopCards,
                     static_cast<int>(t.lead)});
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(profileCount));
    StyleTraits outside;
    // No profile has this value, so profileOf must answer -1 rather than the nearest profile.
    outside.bombsWithin = 6;
    EXPECT_EQ(profileOf(outside), -1);
}

// The two limits measure different hands. beatsPartnerWithin looks at the mover's own: with three
// cards it beats the partner, with six it lets the play stand. bombsWithin looks at the
// opponent's: no bomb against ten cards, a bomb against four.
TEST(Traits, EachTraitChangesThePlayAsItSays) {
    const auto stands = with([](StyleTraits& t) { t.beatsPartnerWithin = 0; });
    const auto beatsWhenShort = with([](StyleTraits& t) { t.beatsPartnerWithin = closeToTheEnd; });
    const auto bombsLate = with([](StyleTraits& t) { t.bombsWithin = closeToTheEnd; });
    const auto keepsBombs = with([](StyleTraits& t) { t.keepsBombsWhole = true; });
    const auto keepsSets = with([](StyleTraits& t) { t.keepsSetsWhole = true; });
    const auto holdsTop = with([](StyleTraits& t) { t.holdsTopCards = true; });
    const auto lowest = with([](StyleTraits& t) { t.lead = LeadTrait::Lowest; });
    const auto strongest = with([](StyleTraits& t) { t.lead = LeadTrait::Strongest; });
    const auto lowestKeepingBombs = with([](StyleTraits& t) {
        t.lead = LeadTrait::Lowest;
        t.keepsBombsWhole = true;
    });
    // A landlord's hand long enough that no trait treats the deal as close to its end. The
    // holdsTop cases show it: with the same own hand, the 2 is kept against these cards and spent
    // against "3 4 5".
    const std::string seventeen = "3 3 4 4 5 5 6 6 7 7 8 8 9 9 10 10 J";
    struct Case {
        const char* what;
        StyleTraits traits;
        DealState deal;
        const char* play;
    };
    // Where `position` gets only a seat to move, nothing is on the table and that seat leads.
    const Case cases[] = {
        {"lets the partner's play stand", stands, position(seventeen, "5 Q", "7 9 K", 2, 1, "4"), ""},
        {"beats the partner with three cards", beatsWhenShort, position(seventeen, "5 Q", "7 9 K", 2, 1, "4"), "7"},
        {"lets it stand with six", beatsWhenShort, position(seventeen, "5 Q", "7 9 K Q J 10", 2, 1, "4"), ""},
        {"no bomb against a long hand", bombsLate, position("3 5 7 9 K A 2 2 4 4", "3 3 3 3 5", "Q", 1, 0, "2"), ""},
        {"a bomb against four cards", bombsLate, position("3 5 7 9", "3 3 3 3 5", "Q", 1, 0, "2"), "3 3 3 3"},
        {"the greedy bomb", StyleTraits{}, position("3 5 7 9 K A 2 2 4 4", "3 3 3 3 5", "Q", 1, 0, "2"), "3 3 3 3"},
        {"no card of its bomb", keepsBombs, position(seventeen, "5 5 5 5 K", "Q", 1, 0, "4"), "K"},
        {"no card of its pair", keepsSets, position(seventeen, "6 6 9", "Q", 1, 0, "4"), "9"},
        {"no pair at all, so a pass", keepsSets, position(seventeen, "6 6 9 9", "Q", 1, 0, "4"), ""},
        {"keeps its 2", holdsTop, position(seventeen, "2 5 7 8 9 10", "Q", 1, 0, "A"), ""},
        {"spends it near the end", holdsTop, position("3 4 5", "2 5 7 8 9 10", "Q", 1, 0, "A"), "2"},
        {"leads its lowest", lowest, position("3 3 5 6 7 8 9 K", "Q", "Q", 0), "3 3"},
        {"leads its strongest", strongest, position("3 5 6 7 8 9 K K 2", "Q", "Q", 0), "K K"},
        {"leads past its bomb", lowestKeepingBombs, position("3 3 3 3 8 9", "Q", "Q", 0), "8"},
    };
    for (const Case& c : cases) {
        // An empty `play` packs to 0, which is how a pass is expected.
        EXPECT_EQ(traitMove(c.traits, c.deal).cards, packedCards(c.play)) << c.what;
    }
}
