// Types arbitrary bytes at the human player's turn.
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "../tests/support/notation.h"
#include "analysis/classify_pattern.h"
#include "fuzz_input.h"
#include "players/kav_human_player.h"

namespace {

class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    std::vector<Card> deck = makeDeck();
    KavHumanPlayer human("Ann");
    human.takeCards(input.drawCards(deck, 20));
    human.setSeat(input.next() % 3);
    const int lastSeat = input.next() % 4 - 1;
    const std::vector<Card> lastPlay = input.drawCards(deck, 8);
    if (lastSeat >= 0) {
        human.observePlay(lastSeat, lastPlay);
    }
    const bool leading = human.getLastSeat() == -1 || human.getLastSeat() == human.getSeat();
    const std::vector<Card> before = human.getHand();

    std::istringstream typed(input.rest());
    Discard nowhere;
    std::streambuf* keyboard = std::cin.rdbuf(typed.rdbuf());
    std::streambuf* screen = std::cout.rdbuf(&nowhere);
    std::cin.clear();
    const std::vector<Card> group = human.play();
    std::cin.rdbuf(keyboard);
    std::cout.rdbuf(screen);
    std::cin.clear();

    if (human.hasLeft()) {
        require(group.empty());
        require(ranksOf(human.getHand()) == ranksOf(before));
        return 0;
    }
    // Accepted: exactly the typed cards left the hand, and they were a legal play.
    std::vector<int> expected = ranksOf(before);
    const std::vector<int> played = ranksOf(group);
    for (size_t r = 0; r < expected.size(); ++r) {
        expected[r] -= played[r];
    }
    require(ranksOf(human.getHand()) == expected);
    const CardPattern pattern = patternOf(group);
    require(pattern.type != PatternType::Invalid);
    if (leading) {
        require(pattern.type != PatternType::None);
    } else if (pattern.type != PatternType::None) {
        require(pattern.beats(patternOf(lastPlay)));
    }
    return 0;
}
