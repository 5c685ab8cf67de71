#include "players/panel_player.h"
#include "players/planning_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "analysis/classify_pattern.h"
#include "players/external_player.h"
#include "support/notation.h"

namespace {

// What `seat` sees holding `hand`, with `lastPlay` on the table from
// `lastSeat` (-1 when it leads) and the others holding `held` cards.
SeatView viewOf(const std::string& hand, int seat, int lastSeat, const std::string& lastPlay,
                std::array<int, seatCount> held) {
    SeatView view;
    view.hand = countsOf(cardsOf(hand));
    view.seat = seat;
    view.held = held;
    view.held[static_cast<std::size_t>(seat)] = cardCount(view.hand);
    view.lastSeat = lastSeat;
    view.lastPlay = countsOf(cardsOf(lastPlay));
    return view;
}

std::string choice(Strategy style, const SeatView& view) { return textOf(cardsOfCounts(panelChoice(style, view, 1))); }

}  // namespace

TEST(PanelPlayer, EachStyleChoosesAsItsDescriptionSays) {
    const struct {
        Strategy style;
        SeatView view;
        const char* play;
    } cases[] = {
        // Leading: the lowest play that takes the most cards, no bomb (a four
        // with two extra cards is none).
        {Strategy::Partner, viewOf("3 4 5 6 7 9 9 9 9 K", 0, -1, "", {0, 17, 17}), "9 9 9 9 4 3"},
        {Strategy::Partner, viewOf("3 4 5 6 7 9 9 K", 0, -1, "", {0, 17, 17}), "7 6 5 4 3"},
        {Strategy::Partner, viewOf("5 5 5 8 8 8 3", 0, -1, "", {0, 17, 17}), "8 8 5 5 5"},
        // The partner's play stands; the landlord's is answered by the lowest that beats.
        {Strategy::Partner, viewOf("Q K A", 2, 1, "J", {20, 5, 0}), ""},
        {Strategy::Partner, viewOf("Q K A", 2, 0, "J", {5, 17, 0}), "Q"},
        // Only a bomb beats: played against a hand of four cards or fewer, not more.
        {Strategy::Partner, viewOf("3 3 3 3 5", 1, 0, "2", {4, 0, 17}), "3 3 3 3"},
        {Strategy::Partner, viewOf("3 3 3 3 5", 1, 0, "2", {5, 0, 17}), ""},
        // Cautious: no card of a bomb or the rocket, not even as an extra card.
        {Strategy::Cautious, viewOf("3 3 3 3 7 7 7 9 joker JOKER", 0, -1, "", {0, 17, 17}), "9 7 7 7"},
        {Strategy::Cautious, viewOf("3 3 3 3 7 7 7 joker JOKER", 0, -1, "", {0, 17, 17}), "7 7 7"},
        {Strategy::Cautious, viewOf("3 3 3 3 5", 1, 0, "2", {3, 0, 17}), ""},
        {Strategy::Cautious, viewOf("3 3 3 3 5", 1, 0, "2", {2, 0, 17}), "3 3 3 3"},
        {Strategy::Cautious, viewOf("3 3 3 3", 0, -1, "", {0, 17, 17}), "3 3 3 3"},
        // Following, with nothing but the bomb left: the bomb, whoever is close to the end.
        {Strategy::Cautious, viewOf("3 3 3 3", 1, 0, "2", {15, 0, 17}), "3 3 3 3"},
        // Hoarder: its lowest rank alone; its 2 kept until a hand is close to its end.
        {Strategy::Hoarder, viewOf("3 3 5 6 7 8 9 K", 0, -1, "", {0, 17, 17}), "3 3"},
        {Strategy::Hoarder, viewOf("2 5 7 8 9 10", 1, 0, "A", {15, 0, 17}), ""},
        {Strategy::Hoarder, viewOf("2 5 7 8 9 10", 1, 0, "A", {3, 0, 17}), "2"},
        // Bomber: its highest rank below the 2s alone; beats even its partner.
        {Strategy::Bomber, viewOf("3 5 6 7 8 9 K K 2", 0, -1, "", {0, 17, 17}), "K K"},
        {Strategy::Bomber, viewOf("Q K A", 2, 1, "J", {20, 5, 0}), "Q"},
        // Steady: beats its partner from eight cards down; bombs against six.
        {Strategy::Steady, viewOf("Q K A", 2, 1, "J", {20, 5, 0}), "Q"},
        {Strategy::Steady, viewOf("Q K A 3 5 7 9 10 J", 2, 1, "4", {20, 5, 0}), ""},
        {Strategy::Steady, viewOf("3 3 3 3 J", 1, 0, "5 6 7 8 9", {6, 0, 17}), "3 3 3 3"},
        {Strategy::Steady, viewOf("3 3 3 3 J", 1, 0, "5 6 7 8 9", {7, 0, 17}), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choice(c.style, c.view), c.play)
            << entryOf(c.style).name << " holding " << textOf(cardsOfCounts(c.view.hand));
    }
}

TEST(PanelPlayer, TheRandomStyleMakesLegalPlaysAndReplays) {
    const SeatView following = viewOf("3 4 4 8 9 K K 2", 1, 0, "7", {15, 0, 17});
    bool passed = false;
    bool played = false;
    for (std::uint64_t deal = 0; deal < 60; ++deal) {
        const RankCounts play = panelChoice(Strategy::Random, following, deal);
        EXPECT_EQ(play, panelChoice(Strategy::Random, following, deal)) << "the same deal and turn, the same play";
        const CardPattern pattern = classifyCounts(play);
        if (cardCount(play) == 0) {
            passed = true;
        } else {
            played = true;
            EXPECT_TRUE(pattern.beats(classifyCounts(following.lastPlay))) << textOf(cardsOfCounts(play));
        }
    }
    EXPECT_TRUE(passed && played) << "sometimes a pass, sometimes a play";
}

TEST(PlanningPlayer, PlansItsHandFeedsItsPartnerAndKeepsItsBombs) {
    // `unseen` split between the other two, the seat after this one holding `nextHolds`.
    const auto planView = [](const std::string& hand, int seat, int lastSeat, const std::string& lastPlay,
                             const std::string& unseen, int nextHolds) {
        SeatView view;
        view.hand = countsOf(cardsOf(hand));
        view.seat = seat;
        view.unseen = countsOf(cardsOf(unseen));
        view.held[static_cast<std::size_t>(seat)] = cardCount(view.hand);
        view.held[static_cast<std::size_t>(nextSeatAfter(seat))] = nextHolds;
        view.held[static_cast<std::size_t>(nextSeatAfter(nextSeatAfter(seat)))] = cardCount(view.unseen) - nextHolds;
        view.lastSeat = lastSeat;
        view.lastPlay = countsOf(cardsOf(lastPlay));
        return view;
    };
    const struct {
        const char* what;
        SeatView view;
        const char* play;
    } cases[] = {
        {"a farmer feeds its partner of one card its lowest single",
         planView("3 4 5 6 7 9 9 J K", 1, -1, "", "4 6 8 10 Q A 2 2 J J J", 1), "3"},
        {"and its partner of two its lowest pair", planView("3 5 5 9 9 9 K", 1, -1, "", "4 6 8 10 Q A 2 2 J J J", 2),
         "5 5"},
        {"the partner before it too (the landlord between)",
         planView("3 4 5 6 7 9 9 J K", 2, -1, "", "4 6 8 10 Q A 2 2 J J J", 10), "3"},
        {"but goes out first when one play does it", planView("7 7 7 3", 1, -1, "", "4 6 8 10 Q A 2 2 J J J", 1),
         "7 7 7 3"},
        {"the landlord feeds nobody: its plan's lead",
         planView("3 4 5 6 7 9 9 J K", 0, -1, "", "4 6 8 10 Q A 2 2 J J J", 1), "7 6 5 4 3"},
        {"a partner's play stands", planView("9 10 K", 2, 1, "8", "4 6 8 10 Q A 2 2 J J J", 5), ""},
        {"a bomb is kept, not spent on a single far from the end",
         planView("3 7 7 7 7 9 9", 1, 0, "10", "4 6 8 10 Q A 2 2 J J J K K K 3 3", 5), ""},
        {"but broken when what it leaves goes out in one play",
         planView("7 7 7 7 9 9", 1, 0, "5", "4 6 8 10 Q A 2 2 J J J K K K 3 3", 5), "7"},
        {"the lead nothing unseen beats first, with two plays to go", planView("2 2 3", 1, -1, "", "4 5 6 7", 2),
         "2 2"},
    };
    for (const auto& c : cases) {
        PlannerRoom room;
        EXPECT_EQ(textOf(cardsOfCounts(planningChoice(c.view, room))), c.play) << c.what;
    }
}
