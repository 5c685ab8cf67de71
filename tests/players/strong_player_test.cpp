#include "players/strong_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "game/game.h"
#include "support/notation.h"

namespace {

// Passes whenever it may; leading, it plays its lowest card.
class Passer : public KavPlayer {
public:
    using KavPlayer::KavPlayer;
    std::vector<Card> play() override {
        std::vector<Card> cards;
        if (leads()) {
            cards.push_back(getHand().back());
            removeCards(cards);
        }
        return cards;
    }
};

// Keeps the deck in its creation order but for the given swaps of two
// positions, each made at the step of the shuffle that reaches the later one;
// then draws the given landlord.
struct SwappingGenerator {
    std::vector<std::pair<int, int>> swaps;  // (earlier, later) positions
    int landlord;
    int calls = 0;
    int operator()(int n) {
        if (++calls > deckSize - 1) {
            return landlord;
        }
        for (const auto& [earlier, later] : swaps) {
            if (n == later + 1) {
                return earlier;
            }
        }
        return n - 1;
    }
};

struct Played {
    std::vector<std::string> alicesPlays;
    std::string othersHands;
};

// Alice, strong and the landlord, against two players who pass; the swaps
// move cards between Bob and Cy only.
Played playWithSwaps(std::vector<std::pair<int, int>> swaps) {
    std::ostringstream table;
    StrongPlayer alice("Alice", table, StrongSettings{42, 300});
    Passer bob("Bob", table);
    Passer cy("Cy", table);
    Played played;
    // Bob and Cy keep their hands while Alice leads: their dealt hands show the split.
    Game game(&alice, &bob, &cy, SwappingGenerator{std::move(swaps), 0}, table);
    game.run();
    played.othersHands = textOf(bob.getHand()) + " / " + textOf(cy.getHand());
    std::istringstream lines(table.str());
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("Alice plays:", 0) == 0) {
            played.alicesPlays.push_back(line);
        }
    }
    return played;
}

}  // namespace

TEST(StrongPlayer, ChoosesTheSameWhicheverWayTheUnseenCardsAreSplit) {
    // Positions 1, 4, 7, ... are Bob's and 2, 5, 8, ... Cy's; these pairs hold
    // different faces, so each swap changes both hands.
    const Played one = playWithSwaps({});
    const Played other = playWithSwaps({{4, 8}, {13, 26}, {22, 38}, {31, 50}});
    ASSERT_GT(one.alicesPlays.size(), 1U);
    EXPECT_NE(one.othersHands, other.othersHands) << "the two deals split the unseen cards alike";
    EXPECT_EQ(one.alicesPlays, other.alicesPlays);
}

TEST(StrongPlayer, DecidesTheSameForTheSameDealAndTurn) {
    TableView view;
    const std::vector<Card> hand = cardsOf("3 3 4 5 5 6 7 9 9 9 J Q Q K A 2 2");
    view.hand = countsOf(hand);
    view.seat = 1;
    view.held = {20, 17, 17};
    std::vector<Card> unseen = makeDeck();
    for (const Card& card : hand) {
        unseen.erase(std::find(unseen.begin(), unseen.end(), card));
    }
    view.unseen = countsOf(unseen);
    view.lastSeat = 0;
    view.lastPlay = countsOf(cardsOf("8"));
    const StrongSettings settings{7, 400};
    SearchStats stats;
    const RankCounts first = strongChoice(view, settings, &stats);
    EXPECT_GT(stats.candidates, 3);
    EXPECT_GT(stats.playouts, 300);
    EXPECT_LE(stats.playouts, 400);
    EXPECT_EQ(strongChoice(view, settings), first);
    EXPECT_EQ(classifyCounts(first).beats(classifyCounts(view.lastPlay)) || cardCount(first) == 0, true);
}

TEST(StrongPlayer, PlaysOutADealToItsEnd) {
    std::array<RankCounts, 3> hands{countsOf(cardsOf("3 4 5 6 7 9 9")), countsOf(cardsOf("K")),
                                    countsOf(cardsOf("8 8 10"))};
    // Seat 1 leads its only card and wins at once.
    EXPECT_EQ(greedyPlayout(hands, 1, -1, CardPattern{}), 1);
    // Seat 0 leads the straight, nobody beats it, then its pair goes out.
    EXPECT_EQ(greedyPlayout(hands, 0, -1, CardPattern{}), 0);
}

TEST(StrongPlayer, InItsGreedyRolesChoosesExactlyAsKavPlayer) {
    std::mt19937 dealer(11);
    std::ostringstream table;
    for (int i = 0; i < 3000; ++i) {
        std::vector<Card> deck = makeDeck();
        std::shuffle(deck.begin(), deck.end(), dealer);
        const auto size = static_cast<long>(1 + i % 20);
        if (i % 2 == 0) {
            std::sort(deck.begin(), deck.begin() + 40, strongerFirst);
        }
        const std::vector<Card> hand(deck.begin(), deck.begin() + size);
        const std::vector<Card> onTable(deck.begin() + 40, deck.begin() + 40 + static_cast<long>(i % 6));
        KavPlayer greedy("Alice", table);
        StrongPlayer strong("Alice", table, StrongSettings{}, false, false);
        for (KavPlayer* player : {&greedy, static_cast<KavPlayer*>(&strong)}) {
            player->takeCards(hand);
            player->setSeat(i % 3);
            player->observePlay((i + 1) % 3, onTable);
        }
        ASSERT_EQ(textOf(strong.play()), textOf(greedy.play()))
            << "hand " << textOf(hand) << " table " << textOf(onTable);
        ASSERT_EQ(textOf(strong.getHand()), textOf(greedy.getHand()));
    }
}
