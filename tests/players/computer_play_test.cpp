#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "analysis/beating_search.h"
#include "analysis/pattern_to_cards.h"
#include "players/kav_player.h"
#include "support/notation.h"
#include "support/seated.h"

namespace {

struct Case {
    std::string hand;
    int seat;
    int lastSeat;  // -1: nobody has played yet
    std::string lastPlay;
    std::string plays;
    std::string keeps;
};

}  // namespace

TEST(ComputerPlay, ChoosesFromItsHandAndTakesTheCardsOut) {
    const std::vector<Case> cases = {
        // Leading: the first kind in the order of tries that is not a bomb or the rocket.
        {"7 7 7 7", 0, -1, "", "7 7 7 7", ""},
        {"joker JOKER", 0, -1, "", "joker", "JOKER"},
        {"3 3 3 4 4 4 5 5 5", 0, -1, "", "5 5 4 4 4 3 3 3", "5"},
        {"3 4 5 6 7 8 8 K", 0, -1, "", "8 7 6 5 4 3", "K 8"},
        {"3 3 4 4 5 5 9", 0, -1, "", "5 5 4 4 3 3", "9"},
        {"3 9 9 K", 1, -1, "", "9 9", "K 3"},
        // Its own play stands after two passes: it leads again.
        {"3 4", 1, 1, "A", "3", "4"},
        // Following answers the last play with the lowest that beats it.
        {"5 5 K K 7 7 7 7", 1, 0, "3", "7 7 7 7", "K K 5 5"},
        {"4 9 J", 1, 0, "8", "9", "J 4"},
        {"2 2 2 2 K", 2, 0, "joker JOKER", "", "2 2 2 2 K"},
        {"3 4 6", 2, 1, "5", "6", "4 3"},
        {"3 4", 2, 1, "5", "", "4 3"},
        {"8 8 8 4", 1, 0, "5 5 5 3", "8 8 8 4", ""},
    };
    for (const Case& c : cases) {
        std::ostringstream console;
        KavPlayer player("Alice", console);
        player.takeCards(cardsOf(c.hand));
        player.setSeat(c.seat);
        const DealState deal = dealFor(player, c.lastSeat, c.lastPlay);
        player.sitAt(deal);
        const std::vector<Card> played = player.play();
        const std::string what = "hand [" + c.hand + "] last [" + c.lastPlay + "]";
        EXPECT_EQ(textOf(played), c.plays) << what;
        EXPECT_EQ(textOf(player.getHand()), c.keeps) << what;
        EXPECT_EQ(console.str(), "") << "a computer player writes nothing";
    }
}

namespace {

// The leading choice written the long way: every kind from the most
// elaborate down, every length from 12 down to the shortest seen so far, each
// try on a fresh copy of the hand, the first acceptable answer taken, else
// the last answer. The player's own tries must choose the same every time.
std::vector<Card> leadTheLongWay(const std::vector<Card>& hand) {
    RankTable table;
    countCards(table, hand);
    CardPattern target;
    target.mainRank = belowEveryRank;
    CardPattern answer;
    int shortest = 2;
    for (int kind = static_cast<int>(PatternType::AirplaneWithPairs); kind >= static_cast<int>(PatternType::Single);
         --kind) {
        target.type = static_cast<PatternType>(kind);
        shortest = target.type == PatternType::Straight       ? 5
                   : target.type == PatternType::PairStraight ? 3
                   : isSequenceKind(target.type)              ? 2
                                                              : shortest;
        for (int length = longestSequence; length >= shortest; --length) {
            target.length = length;
            RankTable copy = table;
            answer = findBeatingPattern(copy, target);
            if (answer.type != PatternType::Bomb && answer.type != PatternType::Rocket &&
                answer.type != PatternType::None) {
                return patternToCards(answer);
            }
        }
    }
    return patternToCards(answer);
}

}  // namespace

TEST(ComputerPlay, LeadsAsTheFullRowOfTriesWouldOnAnyHand) {
    std::mt19937 dealer(20261216);
    for (int deal = 0; deal < 20000; ++deal) {
        std::vector<Card> deck = makeDeck();
        std::shuffle(deck.begin(), deck.end(), dealer);
        // Hands of every size, and many rich in runs, airplanes and bombs.
        const auto size = static_cast<size_t>(1 + deal % 20);
        std::vector<Card> hand(deck.begin(), deck.begin() + static_cast<long>(size));
        if (deal % 3 == 0) {
            std::sort(deck.begin(), deck.end(), strongerFirst);
            const auto from = static_cast<size_t>(dealer() % (deck.size() - size));
            hand.assign(deck.begin() + static_cast<long>(from), deck.begin() + static_cast<long>(from + size));
        }
        KavPlayer player("Alice");
        player.takeCards(hand);
        const std::vector<Card> expected = leadTheLongWay(player.getHand());
        ASSERT_EQ(textOf(player.play()), textOf(expected)) << "hand " << textOf(hand);
    }
}
