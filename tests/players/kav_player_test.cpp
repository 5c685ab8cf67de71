/*
 * Checks the player that the human one shares its hand and table handling with: how it orders,
 * shows, matches and removes cards, and what it reads of the table. Hands and expectations are
 * written as text and compared through textOf, so the order of the cards is checked too. The table
 * test advances one deal while the player sits at it; the matching tests run through lists of
 * cases, with a new player for each.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "players/kav_player.h"
#include "support/notation.h"
#include "support/positions.h"

namespace {

// The player goes on writing to the stream after this returns, so a stream passed in must outlive
// the player.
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
    // A batch is merged into the sorted hand rather than appended, and the second 7 stays beside
    // the first.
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

// What a player reads of the table is the deal it sits at, as the referee
// follows it: nothing away from a table, a pass leaves the last play
// standing, its cards come strongest first, and the player leads again once
// its own play stands.
TEST(KavPlayer, ReadsTheTableFromTheDealItSitsAt) {
    KavPlayer player = playerHolding("A A 4 6");
    player.setSeat(1);
    EXPECT_EQ(player.getLastSeat(), -1);
    EXPECT_TRUE(player.getLastPlay().empty());
    EXPECT_TRUE(player.leads());
    DealState deal = position("3 K K K 7 8", "A A 4 6", "9 9 2");
    // Seated once, before any play: the loop changes this same deal, and the player must see each
    // change without sitting down again.
    player.sitAt(deal);
    const struct {
        const char* play;  // by the seat to move, from seat 0 on
        int lastSeat;
        const char* lastPlay;
        bool leads;
    } steps[] = {
        {"K 3 K K", 0, "K K K 3", false},
        {"", 0, "K K K 3", false},
        {"", 0, "K K K 3", false},
        {"7", 0, "7", false},
        {"A", 1, "A", true},
        {"2", 2, "2", false},
        {"", 2, "2", false},
        {"", 2, "2", false},
        {"9", 2, "9", false},
    };
    for (const auto& step : steps) {
        // The verdict is not looked at, so a step added to the list must be legal for the seat to
        // move. After "A" from seat 1 the player already leads although seat 2 is next: leads()
        // tells whose play stands, not whose turn it is.
        deal.apply(judgePlay(deal, cardsOf(step.play)).play);
        EXPECT_EQ(player.getLastSeat(), step.lastSeat) << "after [" << step.play << "]";
        EXPECT_EQ(textOf(player.getLastPlay()), step.lastPlay) << "after [" << step.play << "]";
        EXPECT_EQ(player.leads(), step.leads) << "after [" << step.play << "]";
    }
}

TEST(KavPlayer, HoldsAllCountsByRank) {
    struct Case {
        std::string hand;
        std::string group;
        bool held;
    };
    // Copies count but order does not: 3 4 lacks the second 3 of 4 3 3, while 3 3 4 holds it.
    // Faces must match exactly, so "j" is no J and "Joker" is neither joker, and one unknown word
    // refuses the whole group wherever it stands.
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
    // The group may come in any order: 7 3 A 7 takes two of the three 7s, the 3 and one ace from A
    // A 7 7 7 3, leaving A 7.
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
    // This call overwrites the table that first points to, so the count of 3s drops from 2 to 0. A
    // caller must use or copy a tally before the next one is made.
    RankTable* second = KavPlayer::tallyCards(cardsOf("K 7"));
    EXPECT_EQ(first, second);
    EXPECT_EQ((*first)[3].count, 0);
    EXPECT_EQ((*first)[13].count, 1);
    EXPECT_EQ((*first)[7].count, 1);
}
