#include <gtest/gtest.h>

#include "../support/console.h"
#include "../support/notation.h"
#include "players/kav_human_player.h"

namespace {

const std::string prompt = "Please input the cards you want to play.\n";
const std::string again = "Illegal cards. Input again.\n";

KavHumanPlayer humanHolding(const std::string& hand) {
    KavHumanPlayer human("Ann");
    human.takeCards(cardsOf(hand));
    return human;
}

}  // namespace

TEST(HumanPlayer, RefusesUntilALineIsAcceptedAndReturnsTheTypedOrder) {
    KavHumanPlayer human = humanHolding("K K K 3 3 4");
    ConsoleCapture console(
        "\n"
        "K K K K\n"
        "3 4\n"
        "k\n"
        " \tK 3\t K  3 K \r\n");
    const std::vector<Card> played = human.play();
    EXPECT_EQ(textOf(played), "K 3 K 3 K");
    EXPECT_EQ(textOf(human.getHand()), "4");
    EXPECT_FALSE(human.hasLeft());
    const std::string hand = "Ann holds: K K K 4 3 3 \n";
    EXPECT_EQ(console.output(), hand + prompt + again +                        //
                                    hand + prompt + "NOT CONTAIN\n" + again +  //
                                    hand + prompt + "WRONG TYPE\n" + again +   //
                                    hand + prompt + "NOT CONTAIN\n" + again +  //
                                    hand + prompt);
}

TEST(HumanPlayer, FollowingAnEmptyLineIsAPass) {
    KavHumanPlayer human = humanHolding("3 4");
    human.setSeat(1);
    human.observePlay(0, cardsOf("A"));
    ConsoleCapture console("   \n");
    EXPECT_TRUE(human.play().empty());
    EXPECT_EQ(textOf(human.getHand()), "4 3");
    EXPECT_EQ(console.output(), "Ann holds: 4 3 \n" + prompt);
}

TEST(HumanPlayer, NothingOfARefusedLineIsCarriedOver) {
    KavHumanPlayer human = humanHolding("9 9 5");
    human.setSeat(2);
    human.observePlay(1, cardsOf("7 7"));
    ConsoleCapture console("9\n9\n9 9\n");
    EXPECT_EQ(textOf(human.play()), "9 9");
    EXPECT_EQ(textOf(human.getHand()), "5");
    const std::string hand = "Ann holds: 9 9 5 \n";
    const std::string small = "Not Same TYPE OR Not BIG Enough\n";
    EXPECT_EQ(console.output(), hand + prompt + small + again + hand + prompt + small + again + hand + prompt);
}

TEST(HumanPlayer, EndOfInputLeavesTheDealWithoutTakingCards) {
    for (const std::string input : {"", "3 4\n", "3 4"}) {
        KavHumanPlayer human = humanHolding("3 4 5");
        ConsoleCapture console(input);
        EXPECT_TRUE(human.play().empty()) << '"' << input << '"';
        EXPECT_TRUE(human.hasLeft());
        EXPECT_EQ(textOf(human.getHand()), "5 4 3");
        const std::string out = console.output();
        EXPECT_EQ(out.substr(out.size() - prompt.size()), prompt) << "nothing after the last prompt";
    }
}

TEST(HumanPlayer, LineEndingWithoutANewlineIsStillJudged) {
    KavHumanPlayer human = humanHolding("3 4 5");
    ConsoleCapture console("5");
    EXPECT_EQ(textOf(human.play()), "5");
    EXPECT_FALSE(human.hasLeft());
}
