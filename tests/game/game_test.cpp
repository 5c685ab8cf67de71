/*
 * Plays whole deals through the game with scripted, checking and computer players, and compares
 * the printed text, the seats, the stake and what the players were told with fixed expectations.
 * The generators passed in decide the shuffle and the draw, so each deal is known beforehand or
 * can be repeated from its seed. The players override the calls the game makes on them and note
 * what they see, and the tests read these notes once the game has run. Options such as bidding,
 * doubling and takebacks have to be switched on before the run, and watchers added before it too.
 * The takeback test runs a deal twice, with and without the plays taken back, and expects the same
 * outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <memory>
#include <sstream>

#include "game/arena.h"
#include "game/game.h"
#include "game/score.h"
#include "players/kav_human_player.h"
#include "players/strategy.h"
#include "record/deal_recorder.h"
#include "record/record_reader.h"
#include "support/notation.h"

namespace {

// Plays its scripted groups in order, then its whole hand; records what the
// game tells it.
class ScriptedPlayer : public KavPlayer {
public:
    ScriptedPlayer(std::string name, std::deque<std::string> script)
        : KavPlayer(std::move(name)), script(std::move(script)) {}

    // The hand is noted when the seat is given, not in the constructor, because by then the cards
    // are dealt and the landlord's hand already includes the three extra ones. A later dealing
    // overwrites the note.
    void setSeat(int seat) override {
        KavPlayer::setSeat(seat);
        dealt = textOf(getHand());
    }
    // A play is noted as the mover's seat, a colon and the cards, so a pass by seat 1 reads "1:".
    void observePlay(int seat, std::vector<Card> group) override {
        observed.push_back(std::to_string(seat) + ":" + textOf(group));
        KavPlayer::observePlay(seat, std::move(group));
    }
    // An empty string in the script is a pass, while an empty script means the whole hand in one
    // group, legal or not, which ends the deal quickly. The leaving entry stays in the script and
    // does not count as a turn.
    std::vector<Card> play() override {
        if (!script.empty() && script.front() == "<leave>") {
            leaveDeal();
            return {};
        }
        std::vector<Card> group = getHand();
        if (!script.empty()) {
            group = cardsOf(script.front());
            script.pop_front();
        }
        // The player takes the cards out of its own hand; a script may name cards that are not in
        // it, which is how a test provokes a fault.
        removeCards(group);
        ++turns;
        return group;
    }

    std::deque<std::string> script;
    std::string dealt;
    std::vector<std::string> observed;
    int turns = 0;
};

// Returns n - 1 for the shuffle, so the deck stays in order, then the given
// landlord index.
struct FixedGenerator {
    int landlord;
    // A pointer, so that the const call operator and any copy of the generator write to the one
    // list the test reads.
    std::vector<int>* arguments;
    int operator()(int n) const {
        arguments->push_back(n);
        // The call is noted before it is counted: calls 1 to 53 belong to the shuffle of 54 cards,
        // and call 54 is the draw of the landlord.
        return arguments->size() <= 53 ? n - 1 : landlord;
    }
};

struct Table {
    ScriptedPlayer alice;
    ScriptedPlayer bob;
    ScriptedPlayer cy;
    std::vector<int> arguments;
    std::ostringstream out;
    std::string fault;

    Table(std::deque<std::string> a, std::deque<std::string> b, std::deque<std::string> c)
        : alice("Alice", std::move(a)), bob("Bob", std::move(b)), cy("Cy", std::move(c)) {}

    // The game lives only for this call, so its fault text is copied into the table for the test
    // to read afterwards.
    void run(int landlord) {
        Game game(&alice, &bob, &cy, FixedGenerator{landlord, &arguments}, out);
        game.run();
        fault = game.fault();
    }
};

}  // namespace

TEST(Game, DealsTheDeckRoundRobinAndGivesTheLandlordTheLastThree) {
    Table table({}, {}, {});
    table.run(2);
    // The shuffle asks for an index below 2, then below 3, and so on up to 54, which is 53 calls;
    // the last 3 is the draw among the players.
    std::vector<int> expected;
    for (int n = 2; n <= 54; ++n) {
        expected.push_back(n);
    }
    expected.push_back(3);
    EXPECT_EQ(table.arguments, expected);
    EXPECT_EQ(table.alice.dealt, "2 A K Q Q J 10 9 9 8 7 6 6 5 4 3 3");
    EXPECT_EQ(table.bob.dealt, "2 A K K Q J 10 10 9 8 7 7 6 5 4 4 3");
    EXPECT_EQ(table.cy.dealt, "JOKER joker 2 2 A A K Q J J 10 9 8 8 7 6 5 5 4 3");
    // Seats count from the landlord, not from the order in the constructor: with index 2 as
    // landlord, Alice at index 0 gets (0 - 2 + 3) % 3 = 1.
    EXPECT_EQ(table.alice.getSeat(), 1);
    EXPECT_EQ(table.bob.getSeat(), 2);
    EXPECT_EQ(table.cy.getSeat(), 0);
    EXPECT_EQ(table.out.str(),
              "Cy is the landlord.\n"
              "Cy plays:JOKER joker 2 2 A A K Q J J 10 9 8 8 7 6 5 5 4 3 \n"
              "\n"
              "Landlord wins!\n");
}

TEST(Game, TellsEveryPlayerEachTurnWithTheMoversSeat) {
    // Alice passes once by her empty string, while Bob, with no script at all, plays his whole
    // hand on his first turn and so ends the deal for the farmers.
    Table table({""}, {}, {"K"});
    table.run(2);
    EXPECT_EQ(table.out.str(),
              "Cy is the landlord.\n"
              "Cy plays:K \n"
              "\n"
              "Alice plays:YAO BU QI\n"
              "\n"
              "Bob plays:2 A K K Q J 10 10 9 8 7 7 6 5 4 4 3 \n"
              "\n"
              "Farmers win!\n");
    const std::vector<std::string> observed = {"0:K", "1:", "2:2 A K K Q J 10 10 9 8 7 7 6 5 4 4 3"};
    // The mover is told of its own play like the others, so all three lists are the same.
    for (const ScriptedPlayer* player : {&table.alice, &table.bob, &table.cy}) {
        EXPECT_EQ(player->observed, observed) << player->getName();
    }
    EXPECT_EQ(table.fault, "");
    EXPECT_EQ(table.cy.turns, 1);
    EXPECT_EQ(table.alice.turns, 1);
    EXPECT_EQ(table.bob.turns, 1);
}

TEST(Game, TurnsStartAtTheLandlordAndGoRoundByIndex) {
    Table table({"3"}, {"4"}, {""});
    table.run(1);
    EXPECT_EQ(table.alice.getSeat(), 2);
    EXPECT_EQ(table.bob.getSeat(), 0);
    EXPECT_EQ(table.cy.getSeat(), 1);
    EXPECT_EQ(table.bob.dealt, "JOKER joker 2 2 A K K Q J 10 10 9 8 7 7 6 5 4 4 3");
    EXPECT_EQ(table.out.str(),
              "Bob is the landlord.\n"
              "Bob plays:4 \n"
              "\n"
              "Cy plays:YAO BU QI\n"
              "\n"
              "Alice plays:3 \n"
              "\n"
              "Bob plays:JOKER joker 2 2 A K K Q J 10 10 9 8 7 7 6 5 4 3 \n"
              "\n"
              "Landlord wins!\n");
    // The landlord's second play is told with seat 0 again, and its hand lacks just one of the two
    // fours.
    EXPECT_EQ(table.cy.observed,
              (std::vector<std::string>{"0:4", "1:", "2:3", "0:JOKER joker 2 2 A K K Q J 10 10 9 8 7 7 6 5 4 3"}));
}

TEST(Game, APlayerWhoLeavesEndsTheDealWithoutAPlayLine) {
    Table table({""}, {"<leave>"}, {"3"});
    table.run(2);
    EXPECT_EQ(table.out.str(),
              "Cy is the landlord.\n"
              "Cy plays:3 \n"
              "\n"
              "Alice plays:YAO BU QI\n"
              "\n");
    // Leaving is not told to the others as a play: the list ends with Alice's pass, and the
    // printed text names no winner.
    EXPECT_EQ(table.cy.observed, (std::vector<std::string>{"0:3", "1:"}));
}

TEST(Game, APlayOfCardsTheMoverDoesNotHoldIsAFaultThatEndsTheDeal) {
    // Nobody holds two red jokers: Alice's second play cannot be followed.
    Table table({"", "JOKER JOKER"}, {""}, {"3", "4"});
    table.run(2);
    EXPECT_EQ(table.fault, "Alice played cards it does not hold: JOKER JOKER");
    EXPECT_EQ(table.out.str(),
              "Cy is the landlord.\n"
              "Cy plays:3 \n\n"
              "Alice plays:YAO BU QI\n\n"
              "Bob plays:YAO BU QI\n\n"
              "Cy plays:4 \n\n")
        << "the faulty play is not shown, and nothing after it is played";
    // The counterpart: a deal that runs to its end leaves the fault text empty.
    Table fair({""}, {""}, {"3"});
    fair.run(2);
    EXPECT_EQ(fair.fault, "");
}

namespace {

// A greedy player that checks what the referee's deal shows it: told of a
// play, the deal as the mover saw it; deciding, its seat's view, with its
// own hand and every card it has not seen played or held.
class ViewChecker : public KavPlayer {
public:
    using KavPlayer::KavPlayer;

    // The mover must still be the one to move and still hold the cards. If the deal were advanced
    // before the players are told, the seat to move would already be the next one and this would
    // note a fault.
    void observePlay(int seat, std::vector<Card> group) override {
        const DealState& deal = *dealSatAt();
        const PackedCounts cards = packed::packedOf(countsOf(group));
        if (deal.toMove() != seat || !deal.holds(cards)) {
            faults.push_back("told of seat " + std::to_string(seat) + "'s " + textOf(group) +
                             " after the deal moved on");
        }
        played += cards;
    }
    // Before every decision the view is compared with the player's own count. When the landlord
    // leads, it holds 20 cards and none are played, so 54 - 20 = 34 are unseen and the hands are
    // 20 + 17 + 17 = 54. After a lead of one card the next farmer has 54 - 17 - 1 = 36 unseen; the
    // landlord's extra cards stay among them.
    std::vector<Card> play() override {
        const SeatView view = seatView();
        const int seat = getSeat();
        const PackedCounts own = packed::packedOf(countsOf(getHand()));
        if (dealSatAt()->toMove() != seat || view.seat != seat || packed::packedOf(view.hand) != own ||
            view.held[static_cast<std::size_t>(seat)] != static_cast<int>(getHand().size()) ||
            packed::packedOf(view.unseen) != packed::fullDeck - own - played ||
            view.held[0] + view.held[1] + view.held[2] + static_cast<int>(packed::total(played)) != deckSize ||
            view.lastSeat != getLastSeat() || cardsOfCounts(view.lastPlay) != getLastPlay()) {
            faults.push_back("seat " + std::to_string(seat) + "'s view at turn " + std::to_string(view.turn));
        }
        ++decisions;
        // The checking changes nothing about the play: the greedy choice of the base class is
        // returned, so the deal takes its usual course.
        return KavPlayer::play();
    }
    // The count of played cards belongs to one deal, so it starts again from zero with each
    // seating.
    void setSeat(int seat) override {
        KavPlayer::setSeat(seat);
        played = 0;
    }

    // Differences are collected as text here and asserted by the test after the run, where the
    // number of the deal is known.
    std::vector<std::string> faults;
    int decisions = 0;

private:
    PackedCounts played = 0;
};

}  // namespace

// Each player reads its seat's view from the deal the referee holds, the
// bidding's deals dealt again included; told of a play, it sees the deal
// still as the mover did.
TEST(Game, EachPlayerReadsItsSeatsViewFromTheRefereesDeal) {
    for (const bool bidding : {false, true}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            // The shuffle and the draw go through randomIndex, which draws from rand, so seeding
            // it here makes a failing deal repeatable by its number.
            std::srand(seed);
            std::ostringstream out;
            std::array<ViewChecker, playerCount> players{ViewChecker("A", out), ViewChecker("B", out),
                                                         ViewChecker("C", out)};
            Game game(&players[0], &players[1], &players[2], randomIndex, out);
            if (bidding) {
                game.bidForLandlord();
            }
            game.run();
            ASSERT_GE(game.state().winner(), 0) << "deal " << seed;
            for (const ViewChecker& player : players) {
                EXPECT_EQ(player.faults, std::vector<std::string>{}) << "deal " << seed;
                // An empty list of faults would prove nothing for a player that was never asked to
                // play.
                EXPECT_GT(player.decisions, 0) << "deal " << seed;
            }
        }
    }
}

TEST(DealGenerator, GivesWhatRandGivesAfterSrand) {
    for (const unsigned seed : {0U, 1U, 3267U, 4294967295U}) {
        DealGenerator own(seed);
        std::srand(seed);
        // The sizes run from 2 to 54 and start again, as in a shuffle: i = 0 gives 2, i = 52 gives
        // 54 and i = 53 gives 2. Both generators are called in turn, so the first must keep a
        // state of its own; if it drew from rand, it would shift the numbers of the second.
        for (int i = 0; i < 200; ++i) {
            const int n = 2 + i % 53;
            ASSERT_EQ(own(n), randomIndex(n)) << "seed " << seed << " call " << i;
        }
    }
}

namespace {

// A scripted player that bids as told, one bid a dealing.
class BiddingPlayer : public ScriptedPlayer {
public:
    BiddingPlayer(std::string name, std::deque<int> bids, std::deque<std::string> script)
        : ScriptedPlayer(std::move(name), std::move(script)), bids(std::move(bids)) {}
    // The bid is given whatever the others have bid, so a script can also hold one that is too
    // low. With no bids left the player passes.
    int bid(const BidsSoFar& /*bids*/) override {
        const int next = bids.empty() ? passBid : bids.front();
        if (!bids.empty()) {
            bids.pop_front();
        }
        return next;
    }
    std::deque<int> bids;
};

// The deck in order for each dealing, and the draws given in turn.
struct DealingGenerator {
    // One entry is needed for each dealing, since the call operator reads them without checking
    // the range.
    std::vector<int> draws;
    std::vector<int>* arguments;
    int operator()(int n) const {
        arguments->push_back(n);
        // The size alone does not mark the draw, because the shuffle also asks for an index below
        // 3, in its second call. The draw is the last of the 54 calls of a dealing: call 54 takes
        // draws[0] and call 108 takes draws[1].
        return n == playerCount && arguments->size() % 54 == 0 ? draws[arguments->size() / 54 - 1] : n - 1;
    }
};

}  // namespace

TEST(Game, TheDrawNamesTheFirstBidderAndTheHighestBidderIsTheLandlord) {
    // The draw is the index of the first bidder, and the bidding goes round from there. A bid that
    // does not beat the highest is printed as a pass, as with Alice's 1 after Bob's 1. After a
    // third dealing without a bid, the first bidder of that dealing becomes the landlord at 1.
    const struct {
        std::deque<int> alice, bob, cy;
        std::vector<int> draws;
        std::string bidding;  // the lines before the landlord's
        std::string landlord;
        int bid;
        int dealings;
    } cases[] = {
        {{2}, {3}, {1}, {2}, "Cy bids 1.\nAlice bids 2.\nBob bids 3.\n", "Bob", 3, 1},
        {{3}, {2}, {}, {0}, "Alice bids 3.\n", "Alice", 3, 1},                          // a 3 ends the bidding
        {{1}, {1}, {0}, {1}, "Bob bids 1.\nCy passes.\nAlice passes.\n", "Bob", 1, 1},  // no bid above 1
        {{0, 2},
         {0, 0},
         {0, 0},
         {0, 1},
         "Alice passes.\nBob passes.\nCy passes.\nEveryone passed: the cards are dealt again.\n"
         "Bob passes.\nCy passes.\nAlice bids 2.\n",
         "Alice",
         2,
         2},
        {{},
         {},
         {},
         {1, 2, 0},
         "Bob passes.\nCy passes.\nAlice passes.\nEveryone passed: the cards are dealt again.\n"
         "Cy passes.\nAlice passes.\nBob passes.\nEveryone passed: the cards are dealt again.\n"
         "Alice passes.\nBob passes.\nCy passes.\nEveryone passed again: Alice, who bid first, is the landlord at 1.\n",
         "Alice",
         1,
         3},
    };
    for (const auto& c : cases) {
        BiddingPlayer alice("Alice", c.alice, {}), bob("Bob", c.bob, {}), cy("Cy", c.cy, {});
        std::vector<int> arguments;
        std::ostringstream out;
        Game game(&alice, &bob, &cy, DealingGenerator{c.draws, &arguments}, out);
        game.bidForLandlord();
        game.run();
        const std::string text = out.str();
        EXPECT_EQ(text.substr(0, c.bidding.size()), c.bidding) << text;
        // The 17 is the length of " is the landlord.", so the line has to follow directly on the
        // last line of the bidding.
        EXPECT_EQ(text.compare(c.bidding.size(), c.landlord.size() + 17, c.landlord + " is the landlord."), 0) << text;
        EXPECT_EQ(game.stake().bid, c.bid);
        EXPECT_EQ(arguments.size(), 54U * static_cast<std::size_t>(c.dealings))
            << "each dealing, 53 for the shuffle and the draw";
        // The noted hand is the one of the last seating. Cards left over from a dealing that
        // everyone passed would push it above 17, or above 20 for the landlord.
        for (const BiddingPlayer* player : {&alice, &bob, &cy}) {
            EXPECT_EQ(cardsOf(player->dealt).size(), player->getName() == c.landlord ? 20U : 17U)
                << "a dealing again takes back the cards of the one before";
        }
    }
}

TEST(Game, BombsTheRocketAndACleanSweepDoubleTheStake) {
    // The deck in order gives Cy both jokers: it leads the rocket, the
    // farmers pass, and it plays the rest as one group.
    BiddingPlayer alice("Alice", {}, {""}), bob("Bob", {}, {""}), cy("Cy", {2}, {"JOKER joker"});
    std::vector<int> arguments;
    std::ostringstream out;
    Game game(&alice, &bob, &cy, DealingGenerator{{2}, &arguments}, out);
    game.bidForLandlord();
    game.run();
    EXPECT_NE(out.str().find("Landlord wins!"), std::string::npos) << out.str();
    EXPECT_TRUE(game.stake().rocket);
    EXPECT_TRUE(game.stake().sweep) << "neither farmer played a card";
    // The bid of 2 is doubled once for the rocket and once for the sweep: 2 * 2 * 2 = 8.
    EXPECT_EQ(game.stake().value(), 8);
    EXPECT_EQ(game.stake().describe(), "bid 2, the rocket, a clean sweep: stake 8");

    // The fields are the bid, the bombs, the rocket and the sweep, and each bomb doubles once: 3
    // with one bomb, the rocket and the sweep gives 3 * 2 * 2 * 2 = 24, and 1 with five bombs
    // gives 32. The text spells out one and two bombs and uses digits for five.
    const struct {
        Stake stake;
        std::string text;
    } stakes[] = {
        {{1, 0, false, false}, "bid 1: stake 1"},
        {{2, 2, false, false}, "bid 2, two bombs: stake 8"},
        {{3, 1, true, true}, "bid 3, one bomb, the rocket, a clean sweep: stake 24"},
        {{1, 5, false, false}, "bid 1, 5 bombs: stake 32"},
    };
    for (const auto& s : stakes) {
        EXPECT_EQ(s.stake.describe(), s.text);
    }
}

TEST(Game, AMatchScoresTwiceTheStakeForTheLandlordAndTheStakeForEachFarmer) {
    KavPlayer alice("Alice"), bob("Bob"), you("Ann");
    alice.setSeat(1);
    bob.setSeat(landlordSeat);
    you.setSeat(2);
    // The first deal gives Bob, the landlord, +2 and the farmers -1 each. The second, lost by him
    // at stake 8, gives him -16 and them +8, so the sums are -14 and 7. Points are kept by place
    // in the list, not by seat.
    Score score;
    score.add(true, {&alice, &bob, &you});  // without bidding: 1
    score.add(false, {&alice, &bob, &you}, 8);
    EXPECT_EQ(score.points, (std::array<int, playerCount>{7, -14, 7}));
    EXPECT_EQ(score.line("Ann"), "score after 2 deals: Alice +7, Bob -14, Ann +7");
}

namespace {

// The person's lines, each turn by the script: "greedy" (the greedy play),
// "meek" (the lowest single when leading, else a pass) or "back" (a
// takeback); greedy once the script is over.
class TurnScript : public LineSource {
public:
    explicit TurnScript(std::deque<std::string> script) : script(std::move(script)) {}
    // The person's player needs its line source when it is built, so the source learns of the
    // player only afterwards. This has to be called before the first line is read; the pointer is
    // not owned.
    void follow(const KavPlayer& who) { person = &who; }

    ReadResult readLine(LineSink& sink) override {
        const std::string action = script.empty() ? "greedy" : script.front();
        if (!script.empty()) {
            script.pop_front();
        }
        if (action == "back") {
            return ReadResult::TakeBack;
        }
        // Copying the person into a plain KavPlayer keeps the hand and the state of the deal but
        // leaves out the human input, so play() makes the greedy choice and takes the cards from
        // the copy alone.
        KavPlayer greedy = *person;
        // Hands are sorted from high to low, so the last card is the lowest single. No cards at
        // all make an empty line, which is a pass.
        const std::vector<Card> cards = action == "greedy" ? greedy.play()
                                        : person->leads()  ? std::vector<Card>{person->getHand().back()}
                                                           : std::vector<Card>{};
        sink.take(joinFaces(cards));
        return ReadResult::Line;
    }

private:
    std::deque<std::string> script;
    const KavPlayer* person = nullptr;
};

// The plays of the deal as they stand: each play, and after a takeback the
// plays kept.
class PlayLog : public DealWatcher {
public:
    void landlordChosen(const KavPlayer& /*landlord*/, const std::vector<Card>& /*leftover*/) override {}
    void aboutToPlay(const KavPlayer& /*mover*/) override {}
    void played(const KavPlayer& mover, const std::vector<Card>& cards) override {
        plays.push_back(mover.getName() + " " + textOf(cards));
    }
    // The list is rebuilt from the plays that were kept, so afterwards it looks as if the plays
    // taken back had never been made.
    void takenBack(const KavPlayer& /*person*/, const std::vector<PlayMade>& kept) override {
        plays.clear();
        for (const PlayMade& play : kept) {
            plays.push_back(play.mover->getName() + " " + textOf(play.cards));
        }
        ++takebacks;
    }
    std::vector<std::string> plays;
    int takebacks = 0;
};

struct TakebackRun {
    std::vector<std::string> plays;
    std::string hands;
    // Counts every index drawn during the deal, so that a draw added or left out by a takeback
    // shows up as a difference.
    int generatorCalls = 0;
    int takebacks = 0;
    std::string record;  // the deal's record, lines cut off by the takebacks
};

// Deal `seed` against two computer players of the strategy, the person
// (Cy) playing by the script. In deals 1 and 11 the person is the landlord.
TakebackRun playScripted(std::uint32_t seed, Strategy strategy, bool offered, std::deque<std::string> script) {
    // Seeding comes before the game is run, so that two calls with the same seed deal the same
    // cards.
    std::srand(seed);
    std::ostringstream out;
    const PlayerMaking making{seed, 100};  // few playouts: the decisions need only be reproducible
    const std::unique_ptr<KavPlayer> alice = makeComputerPlayer(entryOf(strategy), "Alice", out, making);
    const std::unique_ptr<KavPlayer> bob = makeComputerPlayer(entryOf(strategy), "Bob", out, making);
    // The order matters: the source is built first, the person is given it, and only then can the
    // source be pointed at the person.
    TurnScript lines(std::move(script));
    KavHumanPlayer cy("Cy", lines, out);
    lines.follow(cy);
    TakebackRun run;
    Game game(
        alice.get(), bob.get(), &cy,
        [&run](int n) {
            ++run.generatorCalls;
            return randomIndex(n);
        },
        out);
    // Without this call a takeback from the person is not carried out, which one of the cases
    // relies on.
    if (offered) {
        game.offerTakeBacks();
    }
    PlayLog log;
    game.addWatcher(&log);
    // The first line of the record is written here; the lines after it arrive through the
    // recorder's callback.
    run.record = std::string(recordFirstLine) + "\n";
    DealRecord opening;
    opening.deal = seed;
    DealRecorder recorder(opening, {alice.get(), bob.get(), &cy}, &cy,
                          [&run](const std::string& lines) { run.record += lines; });
    // Cuts whole lines off the end. The search starts at size - 2 to skip the final line end: in
    // "a\nb\n" it finds the one at index 1 and erases from index 2, leaving "a\n". The record must
    // therefore end with a line end each time.
    recorder.allowTakeBacks([&run](int lines) {
        for (int k = 0; k < lines; ++k) {
            run.record.erase(run.record.rfind('\n', run.record.size() - 2) + 1);
        }
    });
    // The recorder is attached twice, as a watcher of the game and as an advisor of the person.
    game.addWatcher(&recorder);
    cy.addAdvisor(&recorder);
    game.run();
    // The result is known only after the run, so the record is closed here and not by the game.
    recorder.ended(landlordWon({alice.get(), bob.get(), &cy}) ? RecordEnd::Landlord : RecordEnd::Farmers);
    run.plays = log.plays;
    run.takebacks = log.takebacks;
    for (const KavPlayer* player : std::array<const KavPlayer*, seatCount>{alice.get(), bob.get(), &cy}) {
        run.hands += player->getName() + ": " + textOf(player->getHand()) + "; ";
    }
    return run;
}

}  // namespace

// A takeback leaves the deal, and every computer player's knowledge of it, as
// if the person had played from there the way they play after it: the same
// plays follow as in the deal played that way from the start, with the same
// random numbers drawn.
TEST(Game, ATakebackUndoesThePersonsPlayAndTheRepliesAndTheDealGoesOnFromThere) {
    using Script = std::deque<std::string>;
    // The second script is the first with each "back" and the play it undoes struck out: greedy,
    // greedy, back, back, meek leaves just meek. The last number counts the takebacks carried out,
    // not those asked for.
    const struct {
        bool offered;
        Script withTakebacks;
        Script without;
        int takebacks;
    } cases[] = {
        {true, {"greedy", "back", "meek"}, {"meek"}, 1},
        {true, {"meek", "greedy", "back", "meek"}, {"meek", "meek"}, 1},
        {true, {"greedy", "greedy", "back", "back", "meek"}, {"meek"}, 2},
        // Nothing to take back before the person's first play; the person is asked again.
        {true, {"back", "meek"}, {"meek"}, 0},
        // Not offered: the person is only asked again.
        {false, {"greedy", "back", "meek"}, {"greedy", "meek"}, 0},
    };
    for (const Strategy strategy : {Strategy::Greedy, Strategy::Reader}) {
        for (const std::uint32_t seed : {1U, 11U}) {
            for (const auto& c : cases) {
                const TakebackRun taken = playScripted(seed, strategy, c.offered, c.withTakebacks);
                // The deal to compare with never asks for a takeback, so it runs without the
                // offer.
                const TakebackRun straight = playScripted(seed, strategy, false, c.without);
                const std::string what = std::string(entryOf(strategy).name) + ", deal " + std::to_string(seed) + ", " +
                                         c.withTakebacks.front() + " " + c.withTakebacks[1];
                EXPECT_EQ(taken.plays, straight.plays) << what;
                EXPECT_EQ(taken.hands, straight.hands) << what;
                EXPECT_EQ(taken.generatorCalls, straight.generatorCalls) << what;
                EXPECT_EQ(taken.takebacks, c.takebacks) << what;
                // The deal must go on well beyond the opening, or equal plays would say little
                // about what the computer players know after a takeback.
                EXPECT_GT(straight.plays.size(), 6U) << what;
                // The record reads as the deal ended; what was taken back stands in comments.
                const RecordRead read = readRecord(taken.record, "taken.rec");
                ASSERT_EQ(read.error, "") << what << "\n" << taken.record;
                ASSERT_EQ(read.deals.size(), 1U) << what;
                const RecordRead plain = readRecord(straight.record, "straight.rec");
                ASSERT_EQ(plain.deals.size(), 1U) << what;
                // Asserted, not just expected, because the loop below uses one index for both
                // lists.
                ASSERT_EQ(read.deals[0].steps.size(), plain.deals[0].steps.size()) << what;
                for (std::size_t k = 0; k < plain.deals[0].steps.size(); ++k) {
                    EXPECT_EQ(textOf(read.deals[0].steps[k].cards), textOf(plain.deals[0].steps[k].cards)) << what;
                }
                EXPECT_EQ(read.deals[0].end, plain.deals[0].end) << what;
                // Finding the prefix at position 0 makes this a test of how the comment starts.
                // Only the presence of such comments is compared with the case, not their number.
                const auto takenBackLines = std::count_if(
                    read.deals[0].comments.begin(), read.deals[0].comments.end(),
                    [](const std::string& comment) { return comment.rfind("taken back: played ", 0) == 0; });
                EXPECT_EQ(takenBackLines > 0, c.takebacks > 0) << what << "\n" << taken.record;
            }
            // The play taken back mattered: played, it makes another deal.
            EXPECT_NE(playScripted(seed, strategy, false, {"greedy"}).plays,
                      playScripted(seed, strategy, false, {"meek"}).plays);
        }
    }
}

namespace {

// A bidding player that makes the calls it is told, and notes what it was asked.
class CallingPlayer : public BiddingPlayer {
public:
    // The script handed on is empty, so on its first turn this player lays down its whole hand.
    CallingPlayer(std::string name, std::deque<int> bids, bool call)
        : BiddingPlayer(std::move(name), std::move(bids), {}), call(call) {}
    // Each question adds an entry to the list, so its length tells how often the player was asked,
    // and an empty list that it never was.
    bool doubles(const std::vector<Card>& extra, int doubledSoFar) override {
        asked.push_back(doubledSoFar);
        extraSeen = textOf(extra);
        return call;
    }
    bool call;
    std::vector<int> asked;  // the doubles made before each question
    std::string extraSeen;
};

}  // namespace

TEST(Game, EachFarmerMayDoubleAndTheLandlordRedoubleOnlyADouble) {
    // The draw names Alice first; Bob's 3 makes him the landlord, so Cy and
    // then Alice are the farmers, in turn.
    const struct {
        bool alice, bob, cy;
        std::string calls;  // the lines after the landlord's
        int value;
        std::string described;
        std::size_t bobAsked;
    } cases[] = {
        {false, true, false, "Cy does not double.\nAlice does not double.\n", 3, "bid 3: stake 3", 0},
        {true, false, false, "Cy does not double.\nAlice doubles.\nBob does not redouble.\n", 6,
         "bid 3, doubled: stake 6", 1},
        {true, true, true, "Cy doubles.\nAlice doubles.\nBob redoubles.\n", 24,
         "bid 3, doubled twice, redoubled: stake 24", 1},
    };
    for (const auto& c : cases) {
        CallingPlayer alice("Alice", {1}, c.alice), bob("Bob", {3}, c.bob), cy("Cy", {}, c.cy);
        std::vector<int> arguments;
        std::ostringstream out;
        Game game(&alice, &bob, &cy, DealingGenerator{{0}, &arguments}, out);
        // This one call is enough to have the bidding as well: the draw names Alice, yet Bob
        // becomes the landlord by his 3.
        game.doubleAfterBidding();
        game.run();
        const std::string text = out.str();
        const std::string landlord = "Bob is the landlord.\n";
        const std::size_t at = text.find(landlord);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.substr(at + landlord.size(), c.calls.size()), c.calls) << text;
        EXPECT_EQ(text.substr(at + landlord.size() + c.calls.size(), 10), "Bob plays:") << text;
        // The expected values leave out a clean sweep, which doubles the stake once more: the 24
        // of the last case, 3 * 2 * 2 * 2, would then be 48.
        EXPECT_EQ(game.stake().value(), game.stake().sweep ? 2 * c.value : c.value) << text;
        // Only the part before the colon is compared, since a sweep adds words after it and
        // changes the number.
        EXPECT_EQ(game.stake().describe().substr(0, c.described.find(':')),
                  c.described.substr(0, c.described.find(':')));
        EXPECT_EQ(bob.asked.size(), c.bobAsked) << "the landlord is asked only after a double";
        // Cy is asked before Alice, so her only question carries 1 if Cy doubled and 0 if not.
        EXPECT_EQ(alice.asked, std::vector<int>{c.cy ? 1 : 0}) << "Alice is told Cy's double";
        EXPECT_EQ(cardsOf(cy.extraSeen).size(), 3U) << "the farmers call knowing the landlord's extra cards";
    }
    // Without doubling nobody is asked.
    CallingPlayer alice("Alice", {1}, true), bob("Bob", {3}, true), cy("Cy", {}, true);
    std::vector<int> arguments;
    std::ostringstream out;
    Game game(&alice, &bob, &cy, DealingGenerator{{0}, &arguments}, out);
    // Only the bidding is switched on. All three players would double if asked, so a single
    // question would show in their lists and in the printed text.
    game.bidForLandlord();
    game.run();
    EXPECT_TRUE(alice.asked.empty() && bob.asked.empty() && cy.asked.empty());
    EXPECT_EQ(out.str().find("double"), std::string::npos);
}

TEST(Game, TheStakeCountsEachDoubleWithTheBombs) {
    // The last two fields are the number of farmers' doubles and the redouble. One bomb, two
    // doubles and a redouble on a bid of 1 give 1 * 2 * 4 * 2 = 16; the last row is 3 * 2 * 2 * 2
    // * 2 = 48. The text names the doubles before the bombs.
    const struct {
        Stake stake;
        std::string text;
    } stakes[] = {
        {{2, 0, false, false, 1, false}, "bid 2, doubled: stake 4"},
        {{1, 1, false, false, 2, true}, "bid 1, doubled twice, redoubled, one bomb: stake 16"},
        {{3, 0, true, true, 1, true}, "bid 3, doubled, redoubled, the rocket, a clean sweep: stake 48"},
    };
    for (const auto& s : stakes) {
        EXPECT_EQ(s.stake.describe(), s.text);
    }
}
