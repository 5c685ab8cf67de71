// Feeds arbitrary bytes, in pieces of arbitrary sizes, to the cutting of a
// program's output into lines, then judges each line as the arena judges a
// reply: as faces for the rules check, and as text for a message.
#include <algorithm>
#include <string>

#include "fuzz_input.h"
#include "io/bot_process.h"
#include "io/printable.h"
#include "players/external_player.h"
#include "support/notation.h"
#include "support/seated.h"

namespace {

// What a message shows of a reply must not drive a terminal.
bool printableOnly(const std::string& shown) {
    return std::none_of(shown.begin(), shown.end(), [](char byte) {
        const auto value = static_cast<unsigned char>(byte);
        return value < 0x20U || value == 0x7FU;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    std::vector<Card> deck = makeDeck();
    KavPlayer seat("Bot", std::cout);
    seat.takeCards(input.drawCards(deck, 20));
    seat.setSeat(input.next() % 3);
    const int lastSeat = input.next() % 4 - 1;
    const DealState deal = dealFor(seat, lastSeat, lastSeat >= 0 ? input.drawCards(deck, 8) : std::vector<Card>{});
    seat.sitAt(deal);
    const int pieceSize = 1 + input.next() * 64;
    const std::string bytes = input.rest();

    ReplyLines lines;
    std::size_t given = 0;  // bytes of whole lines taken, breaks included
    for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(pieceSize)) {
        lines.append(std::string_view(bytes).substr(at, static_cast<std::size_t>(pieceSize)));
        std::string line;
        ReplyLines::Next next = ReplyLines::Next::None;
        while ((next = lines.take(line)) == ReplyLines::Next::Line) {
            require(line.size() <= ReplyLines::longestReply);
            require(line.find('\n') == std::string::npos);
            // The line is what came, less its break and one CR before it.
            const std::size_t end = bytes.find('\n', given);
            require(end != std::string::npos);
            std::string came = bytes.substr(given, end - given);
            if (!came.empty() && came.back() == '\r') {
                came.pop_back();
            }
            require(line == came);
            given = end + 1;

            const std::vector<Card> cards = cardsOfReply(line);
            if (seat.judgePlay(cards) == PlayVerdict::Accepted) {
                require(seat.holdsAll(cards));
                require(!cards.empty() || !seat.leads());
            }
            require(printableOnly(printable(line, false, longestReplyShown)));
        }
        if (next == ReplyLines::Next::TooLong) {
            require(bytes.size() - given > ReplyLines::longestReply);
            require(lines.firstPart().size() <= ReplyLines::longestReply);
            break;  // the arena stops such a program
        }
        require(lines.firstPart().size() <= ReplyLines::longestReply);
    }
    return 0;
}
