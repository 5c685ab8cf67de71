/*
 * Holds the planner to two things: how many plays it counts for a hand, and which play it picks in
 * positions set up by hand. Each test walks a table of cases written as face text, which
 * packedCards and position turn into packed hands and a DealState. A failure prints the case's own
 * text.
 */
#include "search/planner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/positions.h"

// Three pairs in a row are one play but two are not: "3 3 4 4 5 5" counts 1, "3 3 4 4" counts 2.
// An empty hand counts 0.
TEST(Planner, CountsThePlaysAHandNeeds) {
    const struct {
        const char* hand;
        int plays;
    } cases[] = {
        {"", 0},
        {"3 5 7 9 J", 5},
        {"3 4 5 6 7", 1},
        {"3 4 5 6 7 8 9 10 J Q K A", 1},
        {"3 4 5 6 7 7 8 9 10 J", 2},  // two runs that share no card
        {"J Q K A 2", 5},             // no run reaches the "2"
        {"3 3 3 4", 1},
        {"3 3 3 4 4 9", 2},
        {"3 3 4 4 5 5", 1},
        {"3 3 4 4", 2},
        {"5 5 5 6 6 6 7 8", 1},
        {"K K K A A A 2 2 2", 2},  // triples in a run end at the "A"
        {"9 9 9 9 joker JOKER", 2},
        {"2 joker", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playsLeft(packedCards(c.hand)), c.plays) << c.hand;
    }
}

// Hands are given by seat, landlord first, then the seat to move, the seat that made the play on
// the table, and that play.
TEST(Planner, PlaysToNeedFewPlays) {
    const struct {
        const char* what;
        DealState deal;
        const char* play;  // empty: a pass
    } cases[] = {
        {"answers a single with a lone card, keeping its pair",
         position("4 4 6 6 8 8 10 10 Q Q K A A", "5 5 9 Q Q K K", "3 3 7 7 J J", 1, 0, "4"), "9"},
        {"lets the other side's single stand rather than break a pair",
         position("4 4 6 6 8 8 10 10 Q K A A 2", "5 5 Q Q K K", "3 3 7 7 J J", 1, 0, "9"), ""},
        {"breaks a pair when the single's owner is close to going out",
         position("4 A A", "5 5 Q Q K K", "3 3 7 7 J J", 1, 0, "9"), "Q"},
        {"keeps a bomb against a hand far from its end",
         position("3 4 5 7 8 9 10 J Q K A 2", "4 6 8 8 8 8", "3", 1, 0, "2"), ""},
        {"bombs a hand close to its end", position("4 A 2", "4 6 8 8 8 8", "3 5 6 7 9 10", 1, 0, "2"), "8 8 8 8"},
        {"lets its partner's play stand", position("3 4 5 6 7 8", "9 K", "10 J", 1, 2, "5"), ""},
        {"goes out over its partner", position("3 4 5 6 7 8", "9", "10 J", 1, 2, "5"), "9"},
        {"with two plays to go, leads first the one nothing unseen beats", position("3 JOKER", "4 5 6", "7 8 9"),
         "JOKER"},
        {"against a hand of one, leads no lowest single", position("3 9", "10", "5 6 7"), "9"},
        {"leads the lowest of the plays that leave the fewest", position("3 4 5 6 7 9 9 K", "10 J Q", "5 6 7"),
         "3 4 5 6 7"},
    };
    // One room serves all the cases, so nothing an earlier call leaves in it may change a later
    // choice.
    PlannerRoom room;
    for (const auto& c : cases) {
        const PackedPlay play = plannerMove(c.deal, room);
        EXPECT_EQ(play.cards, packedCards(c.play)) << c.what;
        // A pass has no cards to classify, so the kind is compared for real plays only.
        if (*c.play != '\0') {
            EXPECT_EQ(play.type, packedClassify(play.cards).type) << c.what;
        }
    }
}
