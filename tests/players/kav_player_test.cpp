#include <gtest/gtest.h>

#include <sstream>

#include "players/kav_player.h"
#include "support/notation.h"

namespace {

KavPlayer playerHolding(const std::string& hand, std::ostream& out = std::cout, const std::string& name = "Ann") {
    KavPlayer player(name, out);
    player.takeCards(cardsOf(hand));
    return player;
}

}  // namespace

TEST(KavPlayer, StartsEmptyAndKeepsItsHandSortedStrongestFirst) {
    KavPlayer player("Ann Lee ");
    EXPECT_EQ(player.getName(), "Ann Lee ");
    EXPECT_TRUE(player.hasNoCards());
    EXPECT_EQ(player.getLastSeat(), -1);
    EXPECT_TRUE(player.getLastPlay().empty());
    EXPECT_EQ(player.getSeat(), 0);

    player.takeCard(Card("3"));
    player.takeCard(Card("JOKER"));
    player.takeCard(Card("7"));
    EXPECT_EQ(textOf(player.getHand()), "JOKER 7 3");
    player.takeCards(cardsOf("10 2 joker 7"));
    EXPECT_EQ(textOf(player.getHand()), "JOKER joker 2 10 7 7 3");
    player.setSeat(2);
    EXPECT_EQ(player.getSeat(), 2);
}

TEST(KavPlayer, ShowHandWritesTheHandLineExactly) {
    {
        std::ostringstream console;
        KavPlayer player = playerHolding("3 K 2 K", console);
        player.showHand();
        EXPECT_EQ(console.str(), "Ann holds: 2 K K 3 \n");
    }
    {
        std::ostringstream console;
        KavPlayer player("Bo", console);
        player.showHand();
        EXPECT_EQ(console.str(), "Bo holds: \n");
    }
}

TEST(KavPlayer, ObservePlayRemembersOnlyNonEmptyPlays) {
    KavPlayer player = playerHolding("3 4");
    player.setSeat(1);
    player.observePlay(2, {});
    EXPECT_EQ(player.getLastSeat(), -1);
    EXPECT_TRUE(player.getLastPlay().empty());

    player.observePlay(0, cardsOf("3 K K"));
    EXPECT_EQ(player.getLastSeat(), 0);
    EXPECT_EQ(textOf(player.getLastPlay()), "3 K K") << "kept in the order played";

    player.observePlay(2, {});
    EXPECT_EQ(player.getLastSeat(), 0);
    EXPECT_EQ(textOf(player.getLastPlay()), "3 K K");

    player.observePlay(1, cardsOf("A"));
    EXPECT_EQ(player.getLastSeat(), 1);
    EXPECT_EQ(textOf(player.getLastPlay()), "A");
}

TEST(KavPlayer, HoldsAllCountsByRank) {
    struct Case {
        std::string hand;
        std::string group;
        bool held;
    };
    const std::vector<Case> cases = {
        {"", "", true},
        {"3", "", true},
        {"9", "9 9", false},
        {"9 9 9", "9 9", true},
        {"3 3 4", "3 4 3", true},
        {"3 3 4", "4 3 3", true},
        {"3 4", "4 3 3", false},
        {"K K Q", "K j", false},
        {"joker JOKER", "Joker", false},
        {"joker JOKER", "JOKER joker", true},
        {"J", "j", false},
        {"3 3", "3 3 x", false},
        {"3 3", "x 3", false},
        {"10 10", "10 10", true},
        {"2 A", "1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playerHolding(c.hand).holdsAll(cardsOf(c.group)), c.held)
            << "hand [" << c.hand << "] group [" << c.group << "]";
    }
}

TEST(KavPlayer, RemoveCardsTakesOneHandCardPerGroupCard) {
    struct Case {
        std::string hand;
        std::string group;
        std::string left;
    };
    const std::vector<Case> cases = {
        {"2 K K K 5", "K K", "2 K 5"},
        {"2 K K K 5", "5 K 2 K", "K"},
        {"2 K K K 5", "", "2 K K K 5"},
        {"JOKER joker 3", "3 JOKER joker", ""},
        {"A A 7 7 7 3", "7 3 A 7", "A 7"},
        // A card that the hand lacks stops the matching there.
        {"K 5 3", "Q 3", "K 5 3"},
        // A text that is no face matches only the same text.
        {"K 3 x", "x", "K 3"},
        {"K 3 x", "y", "K 3 x"},
    };
    for (const Case& c : cases) {
        KavPlayer player = playerHolding(c.hand);
        player.removeCards(cardsOf(c.group));
        EXPECT_EQ(textOf(player.getHand()), c.left) << "hand [" << c.hand << "] minus [" << c.group << "]";
        EXPECT_EQ(player.hasNoCards(), c.left.empty());
    }
}

TEST(KavPlayer, TallyCardsSharesOneTable) {
    RankTable* first = KavPlayer::tallyCards(cardsOf("3 3 K"));
    EXPECT_EQ((*first)[3].count, 2);
    RankTable* second = KavPlayer::tallyCards(cardsOf("K 7"));
    EXPECT_EQ(first, second);
    EXPECT_EQ((*first)[3].count, 0);
    EXPECT_EQ((*first)[13].count, 1);
    EXPECT_EQ((*first)[7].count, 1);
}
