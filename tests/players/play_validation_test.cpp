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
