/*
 * Plays a human player from scripted text and compares what it writes with an exact transcript. A
 * test builds a Console, may seat the human at a deal, then calls play() or doubles(). One call
 * can consume several lines, as it asks again until a line is accepted, the input ends or a stream
 * fails. An empty play can mean a pass or a departure, so the tests look at hasLeft() as well.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "players/kav_human_player.h"
#include "support/notation.h"
#include "support/seated.h"

namespace {

const std::string prompt = "Please input the cards you want to play.\n";
const std::string again = "Illegal cards. Input again.\n";

// The human player "Ann" holding the hand, with the typed text as its input
// and its output kept.
struct Console {
    // Declared before human, as members are constructed in declaration order and human's
    // constructor is handed both streams.
    TextLineSource typed;
    std::ostringstream written;
    KavHumanPlayer human;

    Console(const std::string& hand, const std::string& input, size_t failAt = std::string::npos, int failCode = 0)
        : typed(input, failAt, failCode), human("Ann", typed, written) {
        human.takeCards(cardsOf(hand));
    }
    std::string output() const { return written.str(); }
};

}  // namespace

TEST(HumanPlayer, RefusesUntilALineIsAcceptedAndReturnsTheTypedOrder) {
    // Sitting at no deal, the human leads, so even the empty line is refused, though without a
    // reason line. "k" is not held because faces are case-sensitive; the spaces, tabs and carriage
    // return of the last line merely separate words.
    Console console("K K K 3 3 4",
                    "\n"
                    "K K K K\n"
                    "3 4\n"
                    "k\n"
                    " \tK 3\t K  3 K \r\n");
    KavHumanPlayer& human = console.human;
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
    // Three spaces hold no word and so count as an empty line. Seat 0's ace stands, so passing is
    // allowed and one prompt is enough.
    Console console("3 4", "   \n");
    KavHumanPlayer& human = console.human;
    human.setSeat(1);
    const DealState deal = dealFor(human, 0, "A");
    human.sitAt(deal);
    EXPECT_TRUE(human.play().empty());
    EXPECT_EQ(textOf(human.getHand()), "4 3");
    EXPECT_EQ(console.output(), "Ann holds: 4 3 \n" + prompt);
}

TEST(HumanPlayer, NothingOfARefusedLineIsCarriedOver) {
    // One 9 cannot answer a pair. Were words kept between lines, the second 9 would complete 9 9,
    // beat 7 7 and end the call after two prompts instead of three.
    Console console("9 9 5", "9\n9\n9 9\n");
    KavHumanPlayer& human = console.human;
    human.setSeat(2);
    const DealState deal = dealFor(human, 1, "7 7");
    human.sitAt(deal);
    EXPECT_EQ(textOf(human.play()), "9 9");
    EXPECT_EQ(textOf(human.getHand()), "5");
    const std::string hand = "Ann holds: 9 9 5 \n";
    const std::string small = "Not Same TYPE OR Not BIG Enough\n";
    EXPECT_EQ(console.output(), hand + prompt + small + again + hand + prompt + small + again + hand + prompt);
}

TEST(HumanPlayer, EndOfInputLeavesTheDealWithoutTakingCards) {
    for (const std::string input : {"", "3 4\n", "3 4"}) {
        Console console("3 4 5", input);
        KavHumanPlayer& human = console.human;
        EXPECT_TRUE(human.play().empty()) << '"' << input << '"';
        EXPECT_TRUE(human.hasLeft());
        EXPECT_EQ(textOf(human.getHand()), "5 4 3");
        const std::string out = console.output();
        // 3 4 is no combination, so the second and third inputs are refused once before the input
        // ends; no further refusal may follow that end.
        EXPECT_EQ(out.substr(out.size() - prompt.size()), prompt) << "nothing after the last prompt";
    }
}

TEST(HumanPlayer, LineEndingWithoutANewlineIsStillJudged) {
    Console console("3 4 5", "5");
    KavHumanPlayer& human = console.human;
    EXPECT_EQ(textOf(human.play()), "5");
    EXPECT_FALSE(human.hasLeft());
}

TEST(HumanPlayer, NothingIsReadOnceTheOutputHasFailed) {
    Console console("3 4 5", "5\n");
    console.written.setstate(std::ios::badbit);
    EXPECT_TRUE(console.human.play().empty());
    EXPECT_TRUE(console.human.hasLeft());
    EXPECT_EQ(textOf(console.human.getHand()), "5 4 3");
    // The source is read directly: its text has a single line, so getting one back proves that
    // play() consumed none.
    TypedWords next;
    EXPECT_EQ(console.typed.readLine(next), ReadResult::Line) << "the typed line is still unread";
}

TEST(HumanPlayer, AReadFailureLeavesTheDealWithTheHandIntact) {
    // The 9 is not held, but the 5 would be a legal lead. The intact hand shows that a read error,
    // unlike the end of the input, keeps it from being played.
    Console console("3 4 5", "9\n5\n", 3, EIO);
    EXPECT_TRUE(console.human.play().empty());
    EXPECT_TRUE(console.human.hasLeft());
    EXPECT_EQ(console.typed.error(), EIO);
    EXPECT_EQ(textOf(console.human.getHand()), "5 4 3");
}

TEST(HumanPlayer, ACallIsItsWordItsFirstLetterOrAnEmptyLineForNone) {
    const std::string doublePrompt = "Please enter double (or d) to double the stake, or nothing not to.\n";
    const std::string redoublePrompt = "Please enter redouble (or r) to redouble the stake, or nothing not to.\n";
    const std::string notDouble = "The call is double (or d); an empty line does not double.\n";
    const std::string notRedouble = "The call is redouble (or r); an empty line does not redouble.\n";
    const std::string hand = "Ann holds: 5 4 3 \n";
    // The seat decides the question, and the other question's word is refused. When calls is
    // false, left tells a declined call from input that ran out. In the fourth case three lines
    // are refused, "d d" for its second word, before "double" is taken: four prompts, but the hand
    // is written once, whereas play() repeats it.
    const struct {
        int seat;
        std::string typed;
        bool calls;
        bool left;
        std::string written;
    } cases[] = {
        {1, "d\n", true, false, hand + doublePrompt},
        {2, " double \n", true, false, hand + doublePrompt},
        {1, "\n", false, false, hand + doublePrompt},
        {1, "r\nredouble\nd d\ndouble\n", true, false,
         hand + doublePrompt + notDouble + doublePrompt + notDouble + doublePrompt + notDouble + doublePrompt},
        {landlordSeat, "d\nr\n", true, false, hand + redoublePrompt + notRedouble + redoublePrompt},
        {landlordSeat, "  \n", false, false, hand + redoublePrompt},
        {2, "x\n", false, true, hand + doublePrompt + notDouble + doublePrompt},  // then the input ends
    };
    for (const auto& c : cases) {
        Console console("3 4 5", c.typed);
        console.human.setSeat(c.seat);
        EXPECT_EQ(console.human.doubles(cardsOf("J 10 7"), 1), c.calls) << c.typed;
        EXPECT_EQ(console.human.hasLeft(), c.left) << c.typed;
        EXPECT_EQ(console.output(), c.written) << c.typed;
    }
}
