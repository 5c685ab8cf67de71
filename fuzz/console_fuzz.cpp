// Types arbitrary bytes at the human player's turn, with an output that may
// fail after some bytes and an input that may fail or run dry at some point.
#include <cstdlib>
#include <ostream>
#include <streambuf>

#include "analysis/classify_pattern.h"
#include "fuzz_input.h"
#include "players/kav_human_player.h"
#include "support/notation.h"
#include "support/seated.h"

namespace {

// Takes `room` bytes, then fails every write.
class FailingOutput : public std::streambuf {
public:
    explicit FailingOutput(size_t room) : room(room) {}
    size_t written = 0;
    bool failed = false;

protected:
    int_type overflow(int_type c) override {
        if (written == room) {
            failed = true;
            return traits_type::eof();
        }
        ++written;
        return traits_type::not_eof(c);
    }

private:
    size_t room;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    std::vector<Card> deck = makeDeck();
    // 0 lets the output take everything; otherwise it fails after up to 64 KB.
    const int outputChoice = input.next() * 256 + input.next();
    FailingOutput screenBuffer(outputChoice == 0 ? SIZE_MAX : static_cast<size_t>(outputChoice));
    std::ostream screen(&screenBuffer);
    const int inputChoice = input.next();  // 0: no failure; else fails at that many bytes, times 8
    const size_t failAt = inputChoice == 0 ? std::string::npos : static_cast<size_t>(inputChoice) * 8;

    std::vector<Card> hand = input.drawCards(deck, 20);
    const int seat = input.next() % 3;
    const int lastSeat = input.next() % 4 - 1;
    const std::vector<Card> lastPlay = input.drawCards(deck, 8);
    TextLineSource typed(input.rest(), failAt, 5);
    KavHumanPlayer human("Ann", typed, screen);
    human.takeCards(hand);
    human.setSeat(seat);
    const DealState deal = dealFor(human, lastSeat, lastPlay);
    human.sitAt(deal);
    const bool leading = human.leads();
    const std::vector<Card> before = human.getHand();

    const std::vector<Card> group = human.play();

    if (human.hasLeft()) {
        require(group.empty());
        require(ranksOf(human.getHand()) == ranksOf(before));
        // It leaves only when the output failed or no further line could be read.
        TypedWords unread;
        require(screenBuffer.failed || typed.readLine(unread) != ReadResult::Line);
        return 0;
    }
    // A turn is played only while the output works.
    require(!screenBuffer.failed);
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
