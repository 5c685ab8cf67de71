/*
 * Translates calls to and from their words and holds the greedy doubling rule. The word table is
 * indexed by a Call's numeric value, so its order must follow the enum.
 */
#include "players/doubling.h"

#include <algorithm>
#include <array>

#include "players/bidding.h"

namespace {

constexpr std::array<std::string_view, callCount> callWords{"pass", "double", "redouble"};

}  // namespace

std::string_view callWord(Call call) { return callWords[static_cast<std::size_t>(call)]; }

int callOfWord(std::string_view word) {
    const auto found = std::find(callWords.begin(), callWords.end(), word);
    return found == callWords.end() ? -1 : static_cast<int>(found - callWords.begin());
}

bool isCallWord(std::string_view word, Call call) {
    const std::string_view full = callWord(call);
    // Pass is ruled out first, so neither "pass" nor "p" ever counts as making a call.
    return call != Call::Pass && (word == full || (word.size() == 1 && word[0] == full[0]));
}

bool greedyDoubles(const std::vector<Card>& hand, int seat) {
    return handStrength(hand) >= (seat == landlordSeat ? landlordRedoubleStrength : farmerDoubleStrength);
}
