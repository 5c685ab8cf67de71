#include "game/hints.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/notation.h"

TEST(Hints, NameEachKindInWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"9", "single 9"},
        {"9 9", "pair of 9"},
        {"Q Q Q", "triple of Q"},
        {"Q Q Q 3", "triple of Q with one"},
        {"Q Q Q 3 3", "triple of Q with a pair"},
        {"8 9 10 J Q", "straight of 5 from 8"},
        {"3 3 4 4 5 5", "pair straight of 3 from 3"},
        {"7 7 7 7 3 K", "four of 7 with two"},
        {"7 7 7 7 3 3 K K", "four of 7 with two pairs"},
        {"5 5 5 6 6 6", "airplane of 2 from 5"},
        {"5 5 5 6 6 6 3 9", "airplane of 2 from 5 with singles"},
        {"5 5 5 6 6 6 3 3 9 9", "airplane of 2 from 5 with pairs"},
        {"2 2 2 2", "bomb of 2"},
        {"joker JOKER", "rocket"},
        {"3 5", "no combination"},
        {"", "pass"},
    };
    for (const auto& [cards, words] : cases) {
        EXPECT_EQ(describePattern(patternOf(cards)), words) << cards;
    }
}

TEST(Hints, ShowTypedTextWithoutAnythingThatDrivesATerminal) {
    const std::pair<std::string, std::string> cases[] = {
        {"jokr", "jokr"},
        {"\x1b[31m", "?[31m"},  // C0: escape
        {"a\x7f", "a?"},        // DEL
        {"\xc2\x9b"
         "31m",
         "?31m"},                    // C1: the one-character escape
        {"\xc2\x85", "?"},           // C1: next line
        {"\xc2\xa0x", "\xc2\xa0x"},  // the first character past C1 stays
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        {"\xe2\x82\xac", "\xe2\x82\xac"},  // three bytes
        {"\xf0\x9f\x82\xa1", "\xf0\x9f\x82\xa1"},
        {"\xc3", "?"},                 // cut short
        {"\xc0\xaf", "??"},            // overlong
        {"\xed\xa0\x80", "???"},       // a surrogate
        {"\xf4\x90\x80\x80", "????"},  // past U+10FFFF
        {"\xff\xfe", "??"},
        {"abcdefghijklmn", "abcdefghijkl..."},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9."
         ".."},  // cut by characters
    };
    for (const auto& [typed, shown] : cases) {
        EXPECT_EQ(printable(typed), shown) << typed;
    }
}

TEST(Hints, ExplainEachRefusalInPlainWords) {
    KavPlayer leader("Ann");
    leader.takeCards(cardsOf("Q Q Q 9 9 5 3"));
    KavPlayer follower = leader;
    follower.setSeat(1);
    follower.observePlay(0, cardsOf("10 10"));
    const struct {
        const KavPlayer* player;
        const char* typed;
        PlayVerdict verdict;
        const char* words;
    } cases[] = {
        {&leader, "q", PlayVerdict::NotHeld, "faces are case-sensitive: did you mean Q?"},
        {&leader, "9 a", PlayVerdict::NotHeld, "faces are case-sensitive: did you mean A?"},
        {&leader, "Joker", PlayVerdict::NotHeld, "the jokers are written joker (the lower) and JOKER (the higher)"},
        {&leader, "1\x1b[2J", PlayVerdict::NotHeld,
         "'1?[2J' is no card: the faces are 3 to 10, J, Q, K, A, 2, joker and JOKER"},
        {&leader, "Q Q Q Q", PlayVerdict::NotHeld, "you hold only 3 of Q"},
        {&leader, "K", PlayVerdict::NotHeld, "you hold no K"},
        {&leader, "3 5", PlayVerdict::WrongType, "3 5 is no combination"},
        {&leader, "", PlayVerdict::MustPlay, "you lead, so you must play"},
        {&follower, "9 9", PlayVerdict::NotBigEnough,
         "a pair of 9 does not beat a pair of 10: play a higher pair, a bomb or the rocket, or pass with an empty "
         "line"},
        {&follower, "Q Q Q", PlayVerdict::NotBigEnough,
         "a triple of Q does not beat a pair of 10: play a higher pair, a bomb or the rocket, or pass with an "
         "empty line"},
    };
    for (const auto& c : cases) {
        const std::vector<Card> typed = cardsOf(c.typed);
        EXPECT_EQ(c.player->judgePlay(typed), c.verdict) << c.typed;
        EXPECT_EQ(explainRefusal(*c.player, typed, c.verdict), c.words) << c.typed;
    }
}

TEST(Hints, TellTheTableAndSuggestTheComputersChoice) {
    std::ostringstream written;
    KavPlayer alice("Alice");
    KavPlayer bob("Bob");
    KavPlayer ann("Ann");
    alice.takeCards(cardsOf("3"));
    bob.takeCards(cardsOf("4 4 K"));
    ann.takeCards(cardsOf("J J 5 6"));
    alice.setSeat(0);
    bob.setSeat(1);
    ann.setSeat(2);
    Hints hints({&alice, &bob, &ann}, written);
    hints.turnBegins(ann);
    for (KavPlayer* player : {&alice, &bob, &ann}) {
        player->observePlay(1, cardsOf("4 4"));
    }
    hints.turnBegins(ann);
    EXPECT_EQ(written.str(),
              "Alice has 1 card (landlord), Bob has 3 cards; you lead, so you must play\n"
              "suggested: J J\n"
              "Alice has 1 card (landlord), Bob has 3 cards; to beat: Bob's pair of 4\n"
              "suggested: J J\n");
    EXPECT_EQ(textOf(ann.getHand()), "J J 6 5") << "a suggestion takes no card";
}
