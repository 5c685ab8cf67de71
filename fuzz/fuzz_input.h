#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cards/card.h"

// Reads the fuzzer's bytes as choices; past the end every choice is 0.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data(data), size(size) {}

    int next() { return at < size ? data[at++] : 0; }
    std::string rest() {
        std::string text(reinterpret_cast<const char*>(data) + at, size - at);
        at = size;
        return text;
    }

    // Up to `most` distinct cards drawn from what is left of the deck.
    std::vector<Card> drawCards(std::vector<Card>& deck, int most) {
        std::vector<Card> group;
        const int count = next() % (most + 1);
        for (int i = 0; i < count && !deck.empty(); ++i) {
            const size_t position = static_cast<size_t>(next()) % deck.size();
            group.push_back(deck[position]);
            deck.erase(deck.begin() + static_cast<long>(position));
        }
        return group;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// A broken property stops the run, so the fuzzer keeps the input.
inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline std::vector<int> ranksOf(const std::vector<Card>& group) {
    std::vector<int> ranks(rankSlots, 0);
    for (const Card& card : group) {
        const int rank = rankOf(card.face);
        ++ranks[rank < 0 ? 0 : rank];
    }
    return ranks;
}
