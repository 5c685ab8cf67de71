#include <gtest/gtest.h>

#include <sstream>

#include "players/kav_player.h"
#include "support/notation.h"

namespace {

struct Case {
    std::string hand;
    int lastSeat;  // -1: nobody has played; 0 is the player's own seat
    std::string lastPlay;
    std::string group;
    bool accepted;
    std::string message;
};

const std::string notContain = "NOT CONTAIN\n";
const std::string wrongType = "WRONG TYPE\n";
const std::string tooSmall = "Not Same TYPE OR Not BIG Enough\n";

const std::vector<Case> cases = {
    // Leading: first turn of the deal, or the player's own play stands.
    {"3 4 K K K 3", -1, "", "", false, ""},
    {"3 4 K K K 3", -1, "", "K 3 K 3 K", true, ""},
    {"3 4 K K K 3", -1, "", "3 4", false, wrongType},
    {"3 4 K K K 3", 0, "A A", "", false, ""},
    {"3 4 K K K 3", 0, "A A", "3 3", true, ""},
    {"3 3 3 3 joker JOKER", -1, "", "3 3 3 3", true, ""},
    {"3 3 3 3 joker JOKER", -1, "", "JOKER joker", true, ""},
    // Following.
    {"3 4 7 7 8 8", 2, "7 7", "", true, ""},
    {"3 4 7 7 8 8", 2, "7 7", "7 7", false, tooSmall},
    {"6 6 7 7 8 8", 1, "7 7", "6 6", false, tooSmall},
    {"6 6 K K K", 1, "7 7", "K K K", false, tooSmall},
    {"3 4 7 7 8 8", 2, "7 7", "8 8", true, ""},
    {"3 3 3 3 8", 2, "7 7", "3 3 3 3", true, ""},
    {"3 4 7 7 8 8", 2, "7 7", "3 4", false, wrongType},
    {"3 4 5 6 7 8 9 10", 2, "4 5 6 7 8", "5 6 7 8 9 10", false, tooSmall},
    {"3 4 5 6 7 8 9 10", 2, "4 5 6 7 8", "6 7 8 9 10", true, ""},
    {"9 9 9 9 2 2 2 2", 1, "joker JOKER", "2 2 2 2", false, tooSmall},
    {"9 9 9 9 2 2 2 2", 1, "joker JOKER", "", true, ""},
    {"9 9 9 9 joker JOKER", 1, "5 5 5 5", "9 9 9 9", true, ""},
    {"9 9 9 9 joker JOKER", 1, "5 5 5 5", "joker JOKER", true, ""},
    // Not held comes first, whatever the group would be.
    {"3 4 7 7", 2, "5", "8", false, notContain},
    {"3 4 7 7", 2, "5", "7 7 7", false, notContain},
    {"3 4 7 7", -1, "", "3 j", false, notContain},
    {"3 4 7 7", -1, "", "Joker", false, notContain},
    {"3 4 7 7", 2, "5", "3 5", false, notContain},
};

KavPlayer playerFor(const Case& c, std::ostream& out = std::cout) {
    KavPlayer player("Ann", out);
    player.takeCards(cardsOf(c.hand));
    player.setSeat(0);
    if (c.lastSeat >= 0) {
        player.observePlay(c.lastSeat, cardsOf(c.lastPlay));
    }
    return player;
}

}  // namespace

TEST(IsValidPlay, AcceptsOrRefusesWithOneReason) {
    for (const Case& c : cases) {
        std::ostringstream console;
        const KavPlayer player = playerFor(c, console);
        const bool accepted = player.isValidPlay(cardsOf(c.group));
        const std::string what = "hand [" + c.hand + "] last [" + c.lastPlay + "] group [" + c.group + "]";
        EXPECT_EQ(accepted, c.accepted) << what;
        EXPECT_EQ(console.str(), c.message) << what;
        EXPECT_EQ(textOf(player.getHand()), textOf(playerFor(c).getHand())) << "the check changes no card";
    }
}

TEST(IsValidPlay, OrderOfTheCardsDoesNotMatter) {
    for (const Case& c : cases) {
        std::vector<Card> group = cardsOf(c.group);
        std::reverse(group.begin(), group.end());
        std::ostringstream console;
        const KavPlayer player = playerFor(c, console);
        EXPECT_EQ(player.isValidPlay(group), c.accepted) << c.group;
        EXPECT_EQ(console.str(), c.message) << c.group;
    }
}

// The rules as the manual page tells them, where they are not what a player
// might guess: what may serve as extra cards, which airplanes are refused,
// and the one comparison that ignores length. Each group is led (or played
// over `onTable`) from a hand that holds exactly it.
TEST(IsValidPlay, TheRulesAsThePageTellsThem) {
    const struct {
        const char* onTable;  // empty: the group is led
        const char* group;
        bool accepted;
    } rules[] = {
        {"", "3 3 3 joker", true},                              // a joker as the one
        {"", "3 3 3 joker JOKER", false},                       // the jokers are no pair
        {"", "3 3 3 2 2", true},                                // a pair of 2
        {"", "3 3 3 3 joker JOKER", true},                      // four with the rocket as its two
        {"", "3 3 3 3 4 4", true},                              // four with a pair as its two
        {"", "3 3 3 3 4 4 5 5", true},                          // four with two pairs
        {"", "10 10 10 10 6 6 6 6", false},                     // four plus four
        {"", "3 3 3 3 4 4 4 4", true},                          // ... of next ranks: an airplane with singles
        {"", "3 3 3 3 joker JOKER 4 4", false},                 // the rocket is no pair
        {"", "3 3 3 4 4 4 5 5", true},                          // a pair as two singles
        {"", "3 3 3 4 4 4 3 4", true},                          // the fourth cards of the triples
        {"", "3 3 3 4 4 4 joker JOKER", true},                  // the jokers as two singles
        {"", "3 3 3 4 4 4 5 5 5 7 7 7", false},                 // three of a rank as singles
        {"", "5 5 5 6 6 6 3 4", true},                          // singles below: no run of five
        {"", "3 4 5 5 5 6 6 6 7 7 7 8", false},                 // a run of five from the lowest: a straight
        {"", "4 4 5 6 6 6 7 7 7 8 8 8", false},                 // the same with a pair at the bottom
        {"", "3 5 6 6 6 7 7 7 8 8 8 9", true},                  // a gap: no run
        {"", "3 3 3 4 4 4 7 7 7 7", true},                      // a four as two pairs
        {"", "3 3 3 3 4 4 4 5 5 5", true},                      // ... right below the triples
        {"", "4 4 4 5 5 5 6 6 6 6", false},                     // ... right after them: refused
        {"", "A A A 2 2 2", false},                             // no 2 in a sequence
        {"", "J Q K A 2", false},                               // nor in a straight
        {"3 3 3 4 4 4 5 5 5 7 8 9", "4 4 4 5 5 5 10 J", true},  // airplanes with extras: rank alone
        {"3 3 3 4 4 4 5 5 5", "4 4 4 5 5 5", false},            // plain airplanes: the same length
        {"10 10 10 10 6 6 6 6", "A", false},                    // the computer's four plus four
        {"10 10 10 10 6 6 6 6", "3 3 3 3", true},               // ... falls to any bomb
    };
    for (const auto& rule : rules) {
        KavPlayer player("Ann");
        player.takeCards(cardsOf(rule.group));
        player.setSeat(1);
        if (*rule.onTable != '\0') {
            player.observePlay(0, cardsOf(rule.onTable));
        }
        EXPECT_EQ(player.judgePlay(cardsOf(rule.group)) == PlayVerdict::Accepted, rule.accepted)
            << "[" << rule.group << "] over [" << rule.onTable << "]";
    }
}
