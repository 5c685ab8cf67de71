#include "players/strong_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "game/game.h"
#include "search/planner.h"
#include "support/notation.h"
#include "support/positions.h"
#include "support/seated.h"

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

// Alice, strong, against two players who pass (leading, they play their
// lowest card); the swaps move cards between Bob and Cy only. Alice is the
// landlord (index 0 drawn), or a farmer following Bob's leads (index 1).
Played playWithSwaps(std::vector<std::pair<int, int>> swaps, int landlord = 0, PlayoutModel model = {}) {
    std::ostringstream table;
    const StrongSettings settings{42, 300, model};
    StrongPlayer alice("Alice", table, settings);
    Passer bob("Bob", table);
    Passer cy("Cy", table);
    Played played;
    // Bob and Cy keep the cards that the swaps move while Alice plays: their
    // hands at the end show the split.
    Game game(&alice, &bob, &cy, SwappingGenerator{std::move(swaps), landlord}, table);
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

// What seat `seat` sees at the start of a deal, holding `hand`, with `lastPlay`
// on the table from `lastSeat` (-1 and "" when it leads).
SeatView openingView(const std::string& hand, int seat, int lastSeat, const std::string& lastPlay) {
    SeatView view;
    const std::vector<Card> held = cardsOf(hand);
    view.hand = countsOf(held);
    view.seat = seat;
    view.held = {20, 17, 17};
    view.held[static_cast<std::size_t>(seat)] = static_cast<int>(held.size());
    std::vector<Card> unseen = makeDeck();
    for (const Card& card : held) {
        unseen.erase(std::find(unseen.begin(), unseen.end(), card));
    }
    view.unseen = countsOf(unseen);
    view.lastSeat = lastSeat;
    view.lastPlay = countsOf(cardsOf(lastPlay));
    return view;
}

}  // namespace

TEST(StrongPlayer, ChoosesTheSameWhicheverWayTheUnseenCardsAreSplit) {
    // Positions 1, 4, 7, ... are Bob's and 2, 5, 8, ... Cy's; these pairs hold
    // different faces, so each swap changes both hands.
    const std::array<std::pair<const char*, PlayoutModel>, 4> models{{{"greedy playouts", PlayoutModel{}},
                                                                      {"mixed", PlayoutModel{PlayoutStyles::Mixed}},
                                                                      {"expert", expertModel},
                                                                      {"reader", readerModel}}};
    for (const auto& [name, model] : models) {
        // Alice leads as the landlord.
        const Played one = playWithSwaps({}, 0, model);
        const Played other = playWithSwaps({{4, 8}, {13, 26}, {22, 38}, {31, 50}}, 0, model);
        ASSERT_GT(one.alicesPlays.size(), 1U);
        EXPECT_NE(one.othersHands, other.othersHands) << "the two deals split the unseen cards alike";
        EXPECT_EQ(one.alicesPlays, other.alicesPlays) << name;
        // Alice is a farmer and follows the landlord Bob's low leads; the swaps
        // move high cards (K, A and 2) that Bob and Cy never come to play.
        const Played following = playWithSwaps({}, 1, model);
        const Played swapped = playWithSwaps({{43, 47}, {46, 50}}, 1, model);
        ASSERT_GT(following.alicesPlays.size(), 3U);
        EXPECT_NE(following.othersHands, swapped.othersHands);
        EXPECT_EQ(following.alicesPlays, swapped.alicesPlays) << name;
    }
}

TEST(StrongPlayer, DecidesTheSameForTheSameDealAndTurn) {
    const SeatView view = openingView("3 3 4 5 5 6 7 9 9 9 J Q Q K A 2 2", 1, 0, "8");
    for (const PlayoutModel& model : {PlayoutModel{}, expertModel, readerModel}) {
        const StrongSettings settings{7, 400, model};
        SearchStats stats;
        const RankCounts first = strongChoice(view, settings, &stats);
        EXPECT_GT(stats.candidates, 3);
        EXPECT_GT(stats.playouts, 300);
        EXPECT_LE(stats.playouts, 400);
        EXPECT_EQ(strongChoice(view, settings), first);
        EXPECT_EQ(classifyCounts(first).beats(classifyCounts(view.lastPlay)) || cardCount(first) == 0, true);
    }
}

TEST(SearchPlays, APlannerRoomKeptFromDecisionToDecisionChangesNoTally) {
    // One room through the decisions of several hands and tables, as a player
    // keeps it, each decision searched twice: every candidate meets the same
    // deals with the same results as with a room of the search's own.
    const SeatView views[] = {
        openingView("3 3 4 5 5 6 7 9 9 9 J Q Q K A 2 2", 1, 0, "8"),
        openingView("3 4 4 5 5 6 6 7 7 8 8 9 9 9 10 J Q K A 2", 0, -1, ""),
        openingView("3 3 4 5 5 6 7 9 9 9 J Q Q K A 2 2", 1, -1, ""),
        openingView("4 4 6 6 6 8 9 10 J Q K K A A 2 joker JOKER", 2, 1, "5 5"),
    };
    for (const PlayoutModel& model : {expertModel, readerModel}) {
        PlannerRoom kept;
        SearchParts parts;
        parts.planner = &kept;
        for (const SeatView& view : views) {
            const StrongSettings settings{11, 600, model};
            const SearchResult own = searchPlays(view, settings);
            for (int again = 0; again < 2; ++again) {
                const SearchResult withKept = searchPlays(view, settings, parts);
                EXPECT_EQ(withKept.choice, own.choice);
                ASSERT_EQ(withKept.judged.size(), own.judged.size());
                for (std::size_t c = 0; c < own.judged.size(); ++c) {
                    EXPECT_EQ(withKept.judged[c].playouts, own.judged[c].playouts) << c;
                    EXPECT_EQ(withKept.judged[c].wins, own.judged[c].wins) << c;
                }
            }
        }
    }
}

TEST(StrongPlayer, NeverPlaysOutMoreDealsThanItsBudget) {
    // A landlord's opening hand with many candidates, leading.
    const SeatView view = openingView("3 4 4 5 5 6 6 7 7 8 8 9 9 9 10 J Q K A 2", 0, -1, "");
    SearchStats stats;
    strongChoice(view, StrongSettings{3, 5000}, &stats);
    const int candidates = stats.candidates;
    ASSERT_GT(candidates, 50);
    const RankCounts greedy = strongChoice(view, StrongSettings{3, 0});
    for (const int budget : {1, 50, candidates - 1, candidates, candidates + 1, 2 * candidates, 1200}) {
        const RankCounts choice = strongChoice(view, StrongSettings{3, budget}, &stats);
        EXPECT_LE(stats.playouts, budget) << "budget " << budget;
        if (budget < candidates) {
            // Too few playouts to meet every candidate once: the greedy play.
            EXPECT_EQ(stats.playouts, 0) << "budget " << budget;
            EXPECT_EQ(choice, greedy) << "budget " << budget;
        } else {
            EXPECT_GE(stats.playouts, candidates) << "budget " << budget;
        }
    }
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
        }
        const DealState deal = dealFor(greedy, (i + 1) % 3, onTable);
        greedy.sitAt(deal);
        strong.sitAt(deal);
        ASSERT_EQ(textOf(strong.play()), textOf(greedy.play()))
            << "hand " << textOf(hand) << " table " << textOf(onTable);
        ASSERT_EQ(textOf(strong.getHand()), textOf(greedy.getHand()));
    }
}

TEST(StrongPlayer, RecordsHowTheFarmersAnswerEachOther) {
    // The deal as the referee follows it, and what the landlord's seat sees of it.
    DealState deal = position("3 6 6 6 7 7 7 8 8 8 9 9 10 10 10 J J J Q Q", "4 4 4 4 5 5 5 5 A A A A 2 2 2 2 3",
                              "3 3 6 7 8 9 9 10 J Q Q K K K K joker JOKER");
    const char* plays[] = {
        "3",    // the landlord leads
        "5",    // a farmer beats the landlord: not counted
        "",     // the other farmer lets it stand
        "9",    // the landlord beats it
        "",     // a farmer passes on the landlord: not counted
        "K",    // beats the landlord
        "",     // the landlord passes: not counted
        "A",    // beats its partner
        "",     // lets its partner stand
        "",     // the landlord passes
        "4 4",  // leads after a round it won: not counted
    };
    for (const char* play : plays) {
        deal.apply(judgePlay(deal, cardsOf(play)).play);
    }
    EXPECT_EQ(deal.view(0).partnerPasses, 2);
    EXPECT_EQ(deal.view(0).partnerBeats, 1);
    EXPECT_EQ(deal.view(0).held, (std::array<int, seatCount>{18, 13, 16}));
}

TEST(StrongPlayer, TheExpertLandlordMixesStylesOnlyAgainstFarmersSeenAsPartners) {
    struct Case {
        PlayoutStyles styles;
        int seat;
        int partnerPasses;
        int partnerBeats;
        bool mixed;
    };
    const std::vector<Case> cases{
        {PlayoutStyles::Greedy, 1, 0, 0, false},
        {PlayoutStyles::Mixed, 0, 0, 0, true},
        {PlayoutStyles::ByRole, 1, 0, 5, true},   // a farmer always mixes
        {PlayoutStyles::ByRole, 0, 0, 0, false},  // nothing seen yet
        {PlayoutStyles::ByRole, 0, farmersSeenAsPartners - 1, 0, false},
        {PlayoutStyles::ByRole, 0, farmersSeenAsPartners, 0, true},
        {PlayoutStyles::ByRole, 0, 9, 1, false},  // they beat each other once: greedy
    };
    for (const Case& c : cases) {
        SeatView view;
        view.seat = c.seat;
        view.partnerPasses = c.partnerPasses;
        view.partnerBeats = c.partnerBeats;
        EXPECT_EQ(PlayoutModel{c.styles}.mixedFor(view), c.mixed)
            << "seat " << c.seat << ", " << c.partnerPasses << " passes, " << c.partnerBeats << " beats";
    }
}

// The search's seams: a sampler that always deals the same, and a judge that
// favours one play, make a search whose choice is known.
namespace {

class FixedSampler : public DealSampler {
public:
    bool consistent() const override { return true; }
    SampledDeal next(bool /*mixedStyles*/) override {
        ++deals;
        return {};
    }
    int deals = 0;
};

class FavouringJudge : public PlayoutJudge {
public:
    explicit FavouringJudge(RankCounts favoured) : favoured(packed::packedOf(favoured)) {}
    bool mixedStyles() const override { return false; }
    bool wins(const SampledDeal& /*deal*/, const PackedPlay& play) override {
        ++judged;
        // The favoured play wins three deals in four, every other one deal in four.
        return play.cards == favoured ? judged % 4 != 0 : judged % 4 == 0;
    }
    PackedCounts favoured;
    int judged = 0;
};

}  // namespace

TEST(SearchPlays, TakesItsSamplerAndJudgeAsPartsAndReportsEveryCandidate) {
    const SeatView view = openingView("3 3 4 5 5 6 7 9 9 9 J Q Q K A 2 2", 1, 0, "8");
    const RankCounts favoured = countsOf(cardsOf("A"));
    FixedSampler sampler;
    FavouringJudge judge(favoured);
    const SearchResult result = searchPlays(view, StrongSettings{7, 600}, {&sampler, &judge});
    EXPECT_EQ(result.choice, favoured);
    EXPECT_GT(sampler.deals, 0);
    EXPECT_EQ(judge.judged, result.playouts);
    int playouts = 0;
    for (const JudgedPlay& j : result.judged) {
        playouts += j.playouts;
    }
    EXPECT_EQ(playouts, result.playouts) << "every playout is a candidate's";
    ASSERT_NE(result.find(favoured), nullptr);
    EXPECT_GT(result.find(favoured)->chance(), 0.5);
    // The plain search is the same search: the same choice and the same count.
    SearchStats stats;
    const SeatView same = view;
    EXPECT_EQ(strongChoice(same, StrongSettings{7, 600}, &stats), searchPlays(same, StrongSettings{7, 600}).choice);
    EXPECT_EQ(stats.playouts, searchPlays(same, StrongSettings{7, 600}).playouts);
}

TEST(SearchPlays, AKeptPlayMeetsEveryDealOfTheChoiceAndNeverOutscoresIt) {
    // Plays a person might make, good and bad: passing on a single, beating
    // it with a 2, breaking the triple; and a lead where only one play is
    // left to judge.
    const struct {
        SeatView view;
        const char* kept;
    } cases[] = {
        {openingView("3 3 4 5 5 6 7 9 9 9 J Q Q K A 2 2", 1, 0, "8"), ""},
        {openingView("3 3 4 5 5 6 7 9 9 9 J Q Q K A 2 2", 1, 0, "8"), "2"},
        {openingView("3 3 4 5 5 6 7 9 9 9 J Q Q K A 2 2", 1, 0, "8"), "9"},
        {openingView("3 4 4 5 5 6 6 7 7 8 8 9 9 9 10 J Q K A 2", 0, -1, ""), "3"},
        {openingView("3 3 4 5 5 6 7 9 9 9 10 J Q Q K A A", 1, 0, "2"), ""},
    };
    for (const auto& c : cases) {
        for (const PlayoutModel& model : {PlayoutModel{}, expertModel}) {
            const RankCounts kept = countsOf(cardsOf(c.kept));
            const SearchResult result = searchPlays(c.view, StrongSettings{11, 1500, model}, {}, kept);
            const JudgedPlay* own = result.find(kept);
            const JudgedPlay* best = result.find(result.choice);
            ASSERT_NE(own, nullptr) << c.kept;
            ASSERT_NE(best, nullptr) << c.kept;
            EXPECT_GT(own->playouts, 0) << c.kept;
            EXPECT_GE(own->playouts, best->playouts) << c.kept << ": the kept play met every deal the choice met";
            EXPECT_GE(best->chance(), own->chance()) << c.kept;
            EXPECT_LE(result.playouts, 1500) << c.kept;
        }
    }
}

TEST(RankedPlays, TheChoiceFirstThenTheLongestInTheRunningEachRoundByItsRate) {
    // Candidates as the halving leaves them: the pass and 3 went out in the
    // first round (10 playouts), 5 in the second (30), 9 and 7 stayed to the
    // end (70), where 7 was chosen though 9's rate is no lower.
    const auto play = [](const char* faces) { return countsOf(cardsOf(faces)); };
    SearchResult result;
    result.judged = {{play(""), 10, 6},   {play("3"), 10, 8},  {play("5"), 30, 12},
                     {play("9"), 70, 35}, {play("7"), 70, 35}, {play("A"), 30, 18}};
    result.choice = play("7");
    std::vector<std::string> order;
    for (const JudgedPlay& j : rankedPlays(result)) {
        order.push_back(textOf(cardsOfCounts(j.play)));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"7", "9", "A", "5", "3", ""}));
    // A search that made no playouts keeps the candidates' order, its choice first.
    SearchResult unsearched;
    unsearched.judged = {{play("2")}, {play("4")}};
    unsearched.choice = play("2");
    EXPECT_EQ(rankedPlays(unsearched).front().play, play("2"));
    EXPECT_EQ(rankedPlays(unsearched).back().play, play("4"));
}

TEST(SearchPlays, NothingIsSpentOnWhatIsDecidedAndATimeLimitStopsTheSearch) {
    PlayoutModel doubting = expertModel;
    doubting.spendsOnlyOnDoubt = true;
    // Decided: a hand that goes out in one play; a lead of the pair of 2s,
    // which nothing unseen beats, leaving one play; a lone candidate.
    SeatView twos = openingView("2 2 3", 0, -1, "");
    twos.unseen = countsOf(cardsOf("4 5 6 7"));
    twos.held = {3, 2, 2};
    const struct {
        SeatView view;
        const char* sure;
    } decided[] = {
        {openingView("3 3 3 4", 1, -1, ""), "3 3 3 4"},
        {twos, "2 2"},
        {openingView("3 4", 1, 0, "2"), ""},
    };
    for (const auto& c : decided) {
        const SearchResult sure = searchPlays(c.view, StrongSettings{5, 2000, doubting});
        EXPECT_TRUE(sure.forced) << c.sure;
        EXPECT_EQ(sure.playouts, 0) << c.sure;
        EXPECT_EQ(sure.choice, countsOf(cardsOf(c.sure))) << c.sure;
    }
    // The expert spends its playouts on the same lead.
    const SearchResult expert = searchPlays(twos, StrongSettings{5, 2000, expertModel});
    EXPECT_FALSE(expert.forced);
    EXPECT_GT(expert.playouts, 0);
    // Candidates that trail beyond doubt stop receiving playouts: fewer spent.
    const SeatView opening = openingView("3 4 4 5 5 6 6 7 7 8 8 9 9 9 10 J Q K A 2", 0, -1, "");
    const SearchResult all = searchPlays(opening, StrongSettings{3, 4000, expertModel});
    const SearchResult pruned = searchPlays(opening, StrongSettings{3, 4000, doubting});
    EXPECT_GT(all.playouts, 3500);
    EXPECT_LT(pruned.playouts, all.playouts);
    EXPECT_EQ(searchPlays(opening, StrongSettings{3, 4000, doubting}).choice, pruned.choice) << "replays";
    // Under a time limit alone the playouts are not counted; the search stops
    // on the thread's CPU clock (the bound is generous: a loaded machine).
    StrongSettings timed{3, StrongSettings::mostPlayouts, doubting};
    timed.thinkMs = 20;
    const double start = threadCpuMilliseconds();
    const SearchResult limited = searchPlays(opening, timed);
    const double spent = threadCpuMilliseconds() - start;
    EXPECT_GT(limited.playouts, 50);
    EXPECT_LT(limited.playouts, StrongSettings::mostPlayouts);
    EXPECT_LT(spent, 1000);
}
