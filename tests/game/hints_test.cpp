#include "game/hints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "analysis/classify_pattern.h"

#include "support/notation.h"
#include "support/positions.h"
#include "support/seated.h"

TEST(Hints, NameEachKindInWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"9", "single 9"},
        {"9 9", "pair of 9"},
        {"Q Q Q", "triple of Q"},
        {"Q Q Q 3", "triple of Q with one"},
        {"Q Q Q 3 3", "triple of Q with a pair"},
        {"8 9 10 J Q", "straight from 8 to Q"},
        {"3 3 4 4 5 5", "pair straight from 3 to 5"},
        {"7 7 7 7 3 K", "four of 7 with two"},
        {"7 7 7 7 3 3 K K", "four of 7 with two pairs"},
        {"5 5 5 6 6 6", "airplane from 5 to 6"},
        {"5 5 5 6 6 6 3 9", "airplane from 5 to 6 with singles"},
        {"5 5 5 6 6 6 3 3 9 9", "airplane from 5 to 6 with pairs"},
        {"2 2 2 2", "bomb of 2"},
        {"joker JOKER", "rocket"},
        {"3 5", "no combination"},
        {"", "pass"},
    };
    for (const auto& [cards, words] : cases) {
        EXPECT_EQ(describePattern(patternOf(cards)), words) << cards;
    }
    // What the computer may play and the rules read as no combination is
    // named by its cards, with what beats it.
    EXPECT_EQ(describeTable(cardsOf("10 10 10 10 6 6 6 6")),
              "four plus four 10 10 10 10 6 6 6 6, which the rules read as no combination: only a bomb or the rocket "
              "beats it");
    EXPECT_EQ(describeTable(cardsOf("K K")), "pair of K");
}

namespace {

TypedWords wordsOf(const std::string& line) {
    TypedWords words;
    words.take(line);
    return words;
}

std::string repeated(const std::string& text, int times) {
    std::string line;
    for (int k = 0; k < times; ++k) {
        line += text;
    }
    return line;
}

// A position made by hand: the hands by seat, `toMove` to play, `lastSeat`
// having made the play on the table (-1 for none); every other card has been
// played. The players at the seats hold the same hands and have seen the play.
struct Position {
    std::array<KavPlayer, seatCount> players{KavPlayer("Lee"), KavPlayer("Ann"), KavPlayer("Kim")};
    DealState deal;

    Position(const std::array<const char*, seatCount>& hands, int toMove, int lastSeat, const char* onTable) {
        for (int seat = 0; seat < seatCount; ++seat) {
            const auto at = static_cast<std::size_t>(seat);
            players[at].takeCards(cardsOf(hands[at]));
            players[at].setSeat(seat);
            players[at].sitAt(deal);
        }
        deal = position(hands[0], hands[1], hands[2], toMove, lastSeat, onTable);
    }

    std::array<const KavPlayer*, seatCount> all() const { return {&players[0], &players[1], &players[2]}; }
};

}  // namespace

TEST(Hints, ExplainEachRefusalInPlainWords) {
    KavPlayer leader("Ann");
    leader.takeCards(cardsOf("Q Q Q 9 9 5 3"));
    KavPlayer follower = leader;
    follower.setSeat(1);
    const DealState followerDeal = dealFor(follower, 0, "10 10");
    follower.sitAt(followerDeal);
    KavPlayer underFours = leader;
    underFours.setSeat(1);
    const DealState underFoursDeal = dealFor(underFours, 0, "10 10 10 10 6 6 6 6");
    underFours.sitAt(underFoursDeal);
    KavPlayer afterAStraight = leader;
    afterAStraight.setSeat(1);
    const DealState afterAStraightDeal = dealFor(afterAStraight, 0, "4 5 6 7 8");
    afterAStraight.sitAt(afterAStraightDeal);
    const struct {
        const KavPlayer* player;
        std::string typed;
        PlayVerdict verdict;
        std::string words;
    } cases[] = {
        {&leader, "q", PlayVerdict::NotHeld, "faces are case-sensitive: did you mean Q?"},
        {&leader, "9 a", PlayVerdict::NotHeld, "faces are case-sensitive: did you mean A?"},
        {&leader, "Joker", PlayVerdict::NotHeld, "the jokers are written joker (the lower) and JOKER (the higher)"},
        {&leader, "1\x1b[2J", PlayVerdict::NotHeld,
         "'1?[2J' is no card: the faces are 3 to 10, J, Q, K, A, 2, joker and JOKER"},
        // The typed word whole, not cut where the rules stopped reading it.
        {&leader, "9,9,9,3", PlayVerdict::NotHeld,
         "'9,9,9,3' is no card: the faces are 3 to 10, J, Q, K, A, 2, joker and JOKER"},
        {&leader, "jokerJ", PlayVerdict::NotHeld,
         "'jokerJ' is no card: the faces are 3 to 10, J, Q, K, A, 2, joker and JOKER"},
        {&leader, std::string(40, 'k'), PlayVerdict::NotHeld,
         "'" + std::string(32, 'k') + "\u2026' is no card: the faces are 3 to 10, J, Q, K, A, 2, joker and JOKER"},
        {&leader, "Q Q Q Q", PlayVerdict::NotHeld, "you hold three Qs, not four"},
        {&leader, "5 5", PlayVerdict::NotHeld, "you hold one 5, not two"},
        {&leader, "K", PlayVerdict::NotHeld, "you hold no K"},
        {&leader, "3 3 3 3 3 3 3 3", PlayVerdict::NotHeld, "you hold seven cards, not eight"},
        // Past the words any play needs, the count is still the line's.
        {&leader, repeated("3 ", 250), PlayVerdict::NotHeld, "you hold seven cards, not 250"},
        {&leader, "3 5", PlayVerdict::WrongType, "3 5 is no combination"},
        {&leader, "", PlayVerdict::MustPlay, "you lead, so you must play"},
        {&follower, "9 9", PlayVerdict::NotBigEnough,
         "a pair of 9 does not beat a pair of 10: play a higher pair, a bomb or the rocket, or pass with an empty "
         "line"},
        {&follower, "Q Q Q", PlayVerdict::NotBigEnough,
         "a triple of Q does not beat a pair of 10: play a higher pair, a bomb or the rocket, or pass with an "
         "empty line"},
        {&afterAStraight, "Q", PlayVerdict::NotBigEnough,
         "a single Q does not beat a straight from 4 to 8: play a higher straight of 5 cards, a bomb or the "
         "rocket, or pass with an empty line"},
        {&underFours, "Q", PlayVerdict::NotBigEnough,
         "a single Q does not beat four plus four 10 10 10 10 6 6 6 6, which the rules read as no combination: "
         "only a bomb or the rocket beats it; or pass with an empty line"},
    };
    for (const auto& c : cases) {
        const TypedWords typed = wordsOf(c.typed);
        EXPECT_EQ(c.player->judgePlay(typedCards(typed)), c.verdict) << c.typed;
        EXPECT_EQ(explainRefusal(*c.player, typed, c.verdict), c.words) << c.typed;
    }
}

TEST(Hints, TellTheTableAndSuggestTheStrongPlay) {
    // Kim (seat 2) follows the pair of 4 of Lee, the landlord, who holds one card.
    Position position({"3", "K", "J J 5 6"}, 2, 0, "4 4");
    std::ostringstream written;
    NoteSettings settings;
    settings.suggest = true;
    Hints hints(position.all(), position.players[2], written, settings);
    hints.follow(position.deal);
    hints.turnBegins(position.players[2]);
    EXPECT_EQ(written.str(),
              "Lee has 1 card (landlord), Ann has 1 card; to beat: Lee's pair of 4\n"
              "suggested: J J\n");
    EXPECT_EQ(textOf(position.players[2].getHand()), "J J 6 5") << "a suggestion takes no card";

    // Without the suggestion, the table alone.
    std::ostringstream plain;
    Hints notes(position.all(), position.players[2], plain);
    notes.follow(position.deal);
    notes.turnBegins(position.players[2]);
    EXPECT_EQ(plain.str(), "Lee has 1 card (landlord), Ann has 1 card; to beat: Lee's pair of 4\n");
}

// The partner's single that wins if let through: a farmer's suggestion is
// then to pass, never to beat it.
TEST(Hints, TheSuggestionLetsThePartnersWinningSingleThrough) {
    const struct {
        std::array<const char*, seatCount> hands;
        int person;
        const char* partnersSingle;
    } positions[] = {
        // The partner plays after the person: a pass lets them lead their last card.
        {{"3 4 5 6 7 8 9 10 K K A", "Q 2 9 9 5", "6"}, 1, "J"},
        {{"3 3 4 5 7 8 10 J Q K K A 2", "A 10 7 7 4", "3"}, 1, "8"},
        // The landlord plays next and holds nothing that beats the partner's
        // single; beating it would leave the person to lead their low cards.
        {{"J Q", "3", "A 4 5"}, 2, "K"},
        {{"10 10 J", "6", "2 3 4"}, 2, "A"},
    };
    for (const auto& p : positions) {
        const int partner = p.person == 1 ? 2 : 1;
        // The landlord passed after the partner's single when the person plays after the landlord.
        Position position(p.hands, p.person, partner, p.partnersSingle);
        NoteSettings settings;
        settings.notes = false;
        settings.suggest = true;
        settings.strong = StrongSettings{7, StrongSettings::defaultPlayouts};
        std::ostringstream written;
        Hints hints(position.all(), position.players[static_cast<std::size_t>(p.person)], written, settings);
        hints.follow(position.deal);
        hints.turnBegins(position.players[static_cast<std::size_t>(p.person)]);
        EXPECT_EQ(written.str(), "suggested: pass\n") << p.hands[static_cast<std::size_t>(p.person)];
    }
}

TEST(Hints, TellTheLeftoverCardsTheRoundsAndTheEnd) {
    Position position({"3", "K K", "J J 5"}, 2, 0, "4");
    std::ostringstream written;
    Hints hints(position.all(), position.players[2], written);
    hints.follow(position.deal);
    hints.landlordChosen(position.players[0], cardsOf("3 JOKER 9"));
    hints.landlordChosen(position.players[2], cardsOf("3 JOKER 9"));
    // Kim plays 5 over the 4; both others pass: Kim leads a new round, and
    // goes out with the pair of J.
    for (const char* play : {"5", "", "", "J J"}) {
        const int seat = position.deal.toMove();
        auto& mover = position.players[static_cast<std::size_t>(seat)];
        const std::vector<Card> cards = cardsOf(play);
        mover.removeCards(cards);
        position.deal.apply(packedClassify(packed::packedOf(countsOf(cards))));
        hints.played(mover, cards);
    }
    hints.dealEnded();
    EXPECT_EQ(written.str(),
              "Lee takes the three cards left over: JOKER 9 3\n"
              "you take the three cards left over: JOKER 9 3\n"
              "new round: you lead\n"
              "You win.\n"
              "left in hand: Lee 3; Ann K K\n");
}

TEST(HintList, EveryWeighedPlayOnceBestFirstTheSameEachTimeAndLeadsGroupedByKind) {
    const struct {
        DealState deal;
        int seat;
    } cases[] = {
        // Following Lee's pair of 4: the pairs that beat it, the bomb, the pass.
        {position("3 K", "5 5 8 8 Q Q", "J J 6 6 6 6 A", 2, 0, "4 4"), 2},
        // Leading a hand of many kinds: singles, pairs, triples with their extras, a straight.
        {position("3 4 5 6 7 9 9 9 J J Q 2", "5 8 8 K", "A A 10 7", 0), 0},
    };
    const StrongSettings settings{5, 800, expertModel};
    for (const auto& c : cases) {
        const SeatView view = c.deal.view(c.seat);
        const std::vector<JudgedPlay> hints = hintList(view, settings);
        const SearchResult searched = searchPlays(view, settings);
        ASSERT_EQ(hints.size(), searched.judged.size());
        ASSERT_GT(hints.size(), 3U);
        EXPECT_EQ(hints.front().play, searched.choice);
        const bool leading = view.lastSeat == -1;
        std::vector<PatternType> kindsSeen;
        for (const JudgedPlay& hint : hints) {
            const JudgedPlay* same = searched.find(hint.play);
            ASSERT_NE(same, nullptr);
            EXPECT_EQ(hint.playouts, same->playouts);
            EXPECT_EQ(hint.wins, same->wins);
            EXPECT_EQ(
                std::count_if(hints.begin(), hints.end(), [&hint](const JudgedPlay& j) { return j.play == hint.play; }),
                1);
            const CardPattern pattern = classifyCards(cardsOfCounts(hint.play));
            if (!leading && pattern.type != PatternType::None) {
                EXPECT_TRUE(pattern.beats(classifyCards(cardsOf("4 4")))) << textOf(cardsOfCounts(hint.play));
            }
            // Leading, a kind's plays stand together.
            if (leading && (kindsSeen.empty() || kindsSeen.back() != pattern.type)) {
                EXPECT_EQ(std::find(kindsSeen.begin(), kindsSeen.end(), pattern.type), kindsSeen.end())
                    << textOf(cardsOfCounts(hint.play));
                kindsSeen.push_back(pattern.type);
            }
        }
        if (leading) {
            EXPECT_GT(kindsSeen.size(), 3U);
        }
        const std::vector<JudgedPlay> again = hintList(view, settings);
        ASSERT_EQ(again.size(), hints.size());
        for (std::size_t k = 0; k < hints.size(); ++k) {
            EXPECT_EQ(again[k].play, hints[k].play) << k;
            EXPECT_EQ(again[k].wins, hints[k].wins) << k;
        }
    }
}
