#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "analysis/classify_pattern.h"
#include "players/kav_player.h"
#include "support/notation.h"
#include "support/seated.h"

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

// The player of a case, at seat 0, sitting at the deal of its turn.
struct Seated {
    KavPlayer player;
    DealState deal;

    explicit Seated(const Case& c, std::ostream& out = std::cout) : player("Ann", out) {
        player.takeCards(cardsOf(c.hand));
        player.setSeat(0);
        deal = dealFor(player, c.lastSeat, c.lastPlay);
        player.sitAt(deal);
    }
};

}  // namespace

TEST(IsValidPlay, AcceptsOrRefusesWithOneReason) {
    for (const Case& c : cases) {
        std::ostringstream console;
        const Seated seated(c, console);
        const KavPlayer& player = seated.player;
        const bool accepted = player.isValidPlay(cardsOf(c.group));
        const std::string what = "hand [" + c.hand + "] last [" + c.lastPlay + "] group [" + c.group + "]";
        EXPECT_EQ(accepted, c.accepted) << what;
        EXPECT_EQ(console.str(), c.message) << what;
        EXPECT_EQ(textOf(player.getHand()), textOf(Seated(c).player.getHand())) << "the check changes no card";
    }
}

TEST(IsValidPlay, OrderOfTheCardsDoesNotMatter) {
    for (const Case& c : cases) {
        std::vector<Card> group = cardsOf(c.group);
        std::reverse(group.begin(), group.end());
        std::ostringstream console;
        const Seated seated(c, console);
        EXPECT_EQ(seated.player.isValidPlay(group), c.accepted) << c.group;
        EXPECT_EQ(console.str(), c.message) << c.group;
    }
}

// The rules as the manual page tells them, where they are not what a player
// might guess: what may serve as extra cards, which airplanes are refused,
// and the one comparison that ignores length. Each group is led (or played
// over `onTable`) from a hand that holds exactly it.
TEST(IsValidPlay, TheRulesAsThePageTellsThem) {
    const struct {
        const char* onTable;  // empty: the group is led
        const char* group;
        bool accepted;
    } rules[] = {
        {"", "3 3 3 joker", true},                              // a joker as the one
        {"", "3 3 3 joker JOKER", false},                       // the jokers are no pair
        {"", "3 3 3 2 2", true},                                // a pair of 2
        {"", "3 3 3 3 joker JOKER", true},                      // four with the rocket as its two
        {"", "3 3 3 3 4 4", true},                              // four with a pair as its two
        {"", "3 3 3 3 4 4 5 5", true},                          // four with two pairs
        {"", "10 10 10 10 6 6 6 6", false},                     // four plus four
        {"", "3 3 3 3 4 4 4 4", true},                          // ... of next ranks: an airplane with singles
        {"", "3 3 3 3 joker JOKER 4 4", false},                 // the rocket is no pair
        {"", "3 3 3 4 4 4 5 5", true},                          // a pair as two singles
        {"", "3 3 3 4 4 4 3 4", true},                          // the fourth cards of the triples
        {"", "3 3 3 4 4 4 joker JOKER", true},                  // the jokers as two singles
        {"", "3 3 3 4 4 4 5 5 5 7 7 7", false},                 // three of a rank as singles
        {"", "5 5 5 6 6 6 3 4", true},                          // singles below: no run of five
        {"", "3 4 5 5 5 6 6 6 7 7 7 8", false},                 // a run of five from the lowest: a straight
        {"", "4 4 5 6 6 6 7 7 7 8 8 8", false},                 // the same with a pair at the bottom
        {"", "3 5 6 6 6 7 7 7 8 8 8 9", true},                  // a gap: no run
        {"", "3 3 3 4 4 4 7 7 7 7", true},                      // a four as two pairs
        {"", "3 3 3 3 4 4 4 5 5 5", true},                      // ... right below the triples
        {"", "4 4 4 5 5 5 6 6 6 6", false},                     // ... right after them: refused
        {"", "A A A 2 2 2", false},                             // no 2 in a sequence
        {"", "J Q K A 2", false},                               // nor in a straight
        {"3 3 3 4 4 4 5 5 5 7 8 9", "4 4 4 5 5 5 10 J", true},  // airplanes with extras: rank alone
        {"3 3 3 4 4 4 5 5 5", "4 4 4 5 5 5", false},            // plain airplanes: the same length
        {"10 10 10 10 6 6 6 6", "A", false},                    // the computer's four plus four
        {"10 10 10 10 6 6 6 6", "3 3 3 3", true},               // ... falls to any bomb
    };
    for (const auto& rule : rules) {
        KavPlayer player("Ann");
        player.takeCards(cardsOf(rule.group));
        player.setSeat(1);
        const DealState deal = dealFor(player, *rule.onTable != '\0' ? 0 : -1, rule.onTable);
        player.sitAt(deal);
        EXPECT_EQ(player.judgePlay(cardsOf(rule.group)) == PlayVerdict::Accepted, rule.accepted)
            << "[" << rule.group << "] over [" << rule.onTable << "]";
    }
}

// The one judge, on packed counts, against the rules read on the rank table:
// the hand's cards by rank, the classifier and the order of combinations,
// with the verdicts in their order. Groups of the hand's cards, sometimes
// with a card it lacks, a word that is no face or sixteen of a rank.
TEST(JudgePlay, GivesTheVerdictsOfTheRulesReadOnTheRankTable) {
    const auto byTheTable = [](const KavPlayer& player, const std::vector<Card>& group) {
        if (!player.holdsAll(group)) {
            return PlayVerdict::NotHeld;
        }
        const CardPattern proposed = classifyCards(group);
        if (proposed.type == PatternType::Invalid) {
            return PlayVerdict::WrongType;
        }
        if (proposed.type == PatternType::None) {
            return player.leads() ? PlayVerdict::MustPlay : PlayVerdict::Accepted;
        }
        return player.leads() || proposed.beats(classifyCards(player.getLastPlay())) ? PlayVerdict::Accepted
                                                                                     : PlayVerdict::NotBigEnough;
    };
    std::mt19937 engine(11);
    std::array<int, playVerdictCount> seen{};
    for (int i = 0; i < 20000; ++i) {
        std::vector<Card> deck = makeDeck();
        std::shuffle(deck.begin(), deck.end(), engine);
        if (i % 2 == 0) {  // runs, triples and fours come with sorted slices
            std::sort(deck.begin(), deck.begin() + 30, strongerFirst);
        }
        KavPlayer player("Ann");
        player.takeCards(std::vector<Card>(deck.begin(), deck.begin() + 12));
        player.setSeat(1);
        const DealState deal =
            dealFor(player, i % 3 - 1, std::vector<Card>(deck.begin() + 20, deck.begin() + 21 + i % 5));
        player.sitAt(deal);
        std::vector<Card> group(deck.begin() + i % 4, deck.begin() + i % 4 + static_cast<long>(engine() % 7));
        if (i % 7 == 0) {
            group.emplace_back(i % 14 == 0 ? "jokr" : deck[40].face);
        }
        if (i % 101 == 0) {
            group.assign(16, Card("9"));  // more than a rank's four bits count
        }
        const PlayVerdict verdict = player.judgePlay(group);
        ASSERT_EQ(verdict, byTheTable(player, group)) << textOf(group) << " over " << textOf(player.getLastPlay());
        ++seen[static_cast<std::size_t>(verdict)];
    }
    for (int verdict = 0; verdict < playVerdictCount; ++verdict) {
        EXPECT_GT(seen[static_cast<std::size_t>(verdict)], 100) << "verdict " << verdict << " put to the test";
    }
}

// The judge on a deal the referee holds: the seat to move is judged, with
// the play on the table as the deal reads it, and the play it gives back is
// the one the deal then applies.
TEST(JudgePlay, JudgesTheSeatToMoveOfADeal) {
    const std::array<PackedCounts, seatCount> hands{packed::packedOf(countsOf(cardsOf("3 3 8 8 K"))),
                                                    packed::packedOf(countsOf(cardsOf("4 4 9 9 A"))),
                                                    packed::packedOf(countsOf(cardsOf("5 5 10 10 2")))};
    DealState deal(hands);
    const struct {
        const char* group;
        PlayVerdict verdict;
    } opening[] = {{"", PlayVerdict::MustPlay},
                   {"4 4", PlayVerdict::NotHeld},
                   {"3 8", PlayVerdict::WrongType},
                   {"8 8", PlayVerdict::Accepted},
                   {"K 8 8", PlayVerdict::WrongType}};
    for (const auto& c : opening) {
        EXPECT_EQ(judgePlay(deal, cardsOf(c.group)).verdict, c.verdict) << "seat 0 leads [" << c.group << "]";
    }
    const Judgement eights = judgePlay(deal, cardsOf("8 8"));
    EXPECT_EQ(eights.play.type, PatternType::Pair);
    EXPECT_EQ(eights.play.cards, packed::packedOf(countsOf(cardsOf("8 8"))));
    deal.apply(eights.play);
    const struct {
        const char* group;
        PlayVerdict verdict;
    } following[] = {{"", PlayVerdict::Accepted},
                     {"4 4", PlayVerdict::NotBigEnough},
                     {"9 9", PlayVerdict::Accepted},
                     {"A", PlayVerdict::NotBigEnough},
                     {"8 8", PlayVerdict::NotHeld}};
    for (const auto& c : following) {
        EXPECT_EQ(judgePlay(deal, cardsOf(c.group)).verdict, c.verdict) << "seat 1 over 8 8 [" << c.group << "]";
    }
    deal.apply(judgePlay(deal, cardsOf("")).play);
    deal.apply(judgePlay(deal, cardsOf("")).play);
    EXPECT_EQ(judgePlay(deal, cardsOf("")).verdict, PlayVerdict::MustPlay) << "seat 0's pair stands: it leads";
    EXPECT_EQ(judgePlay(deal, cardsOf("3")).verdict, PlayVerdict::Accepted);
}
