/*
 * Words a stake as the bid, then just those doublings that occurred, then the value they lead to.
 */
#include "game/stake.h"

#include <array>
#include <string_view>

namespace {

std::string countOfBombs(int bombs) {
    constexpr std::array<std::string_view, 5> words{"no", "one", "two", "three", "four"};
    // Four bombs read "four bombs", five read "5 bombs".
    const std::string count = bombs < static_cast<int>(words.size())
                                  ? std::string(words[static_cast<std::size_t>(bombs)])
                                  : std::to_string(bombs);
    return count + (bombs == 1 ? " bomb" : " bombs");
}

}  // namespace

std::string Stake::describe() const {
    std::string text = "bid " + std::to_string(bid);
    if (doubled > 0) {
        text += doubled == 1 ? ", doubled" : ", doubled twice";
    }
    if (redoubled) {
        text += ", redoubled";
    }
    if (bombs > 0) {
        text += ", " + countOfBombs(bombs);
    }
    if (rocket) {
        text += ", the rocket";
    }
    if (sweep) {
        text += ", a clean sweep";
    }
    // A bid of 3 with one farmer doubling and two bombs is shifted by 3: "bid 3, doubled, two
    // bombs: stake 24".
    return text + ": stake " + std::to_string(value());
}
