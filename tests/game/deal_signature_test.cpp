// A fingerprint of the computer players' every choice: a thousand seeded
// deals among three computer players, their transcripts hashed together. Any
// change of a single choice, of a printed text or of the order in which the
// generator is asked changes the number. Change the number only when the
// strategy is changed on purpose, and say so in the commit.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "game/game.h"

namespace {

// 64-bit FNV-1a: the same value on every platform, unlike std::hash.
std::uint64_t fnv1a(std::uint64_t hash, const std::string& text) {
    for (const char byte : text) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string playDeal(unsigned seed) {
    std::mt19937 engine(seed);
    const IndexGenerator generator = [&engine](int n) { return static_cast<int>(engine() % static_cast<unsigned>(n)); };
    std::ostringstream transcript;
    KavPlayer alice("Alice");
    KavPlayer bob("Bob");
    KavPlayer cy("Cy");
    Game game(&alice, &bob, &cy, generator, transcript);
    game.run();
    return transcript.str();
}

}  // namespace

TEST(DealSignature, AThousandComputerDealsPlayAsTheyAlwaysHave) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        const std::string transcript = playDeal(seed);
        ASSERT_NE(transcript.find(" win"), std::string::npos) << "deal " << seed << " did not end";
        hash = fnv1a(hash, transcript);
    }
    EXPECT_EQ(hash, 2020184841444682762ULL);
}
