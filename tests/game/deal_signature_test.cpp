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
#include "players/strong_player.h"

namespace {

// 64-bit FNV-1a: the same value on every platform, unlike std::hash.
std::uint64_t fnv1a(std::uint64_t hash, const std::string& text) {
    for (const char byte : text) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

template <typename Player, typename... Settings>
std::string playDeal(unsigned seed, const Settings&... settings) {
    std::mt19937 engine(seed);
    const IndexGenerator generator = [&engine](int n) { return static_cast<int>(engine() % static_cast<unsigned>(n)); };
    std::ostringstream transcript;
    Player alice("Alice", transcript, settings...);
    Player bob("Bob", transcript, settings...);
    Player cy("Cy", transcript, settings...);
    Game game(&alice, &bob, &cy, generator, transcript);
    game.run();
    return transcript.str();
}

}  // namespace

TEST(DealSignature, AThousandComputerDealsPlayAsTheyAlwaysHave) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        const std::string transcript = playDeal<KavPlayer>(seed);
        ASSERT_NE(transcript.find(" win"), std::string::npos) << "deal " << seed << " did not end";
        hash = fnv1a(hash, transcript);
    }
    EXPECT_EQ(hash, 2020184841444682762ULL);
}

// The same for the strong strategy: every seat searches, as landlord and as
// farmer, leading and following, at a small budget. The search may be made
// faster; its choices stay these.
TEST(DealSignature, StrongDealsPlayAsTheyAlwaysHave) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const std::string transcript = playDeal<StrongPlayer>(seed, StrongSettings{seed, 150});
        ASSERT_NE(transcript.find(" win"), std::string::npos) << "deal " << seed << " did not end";
        hash = fnv1a(hash, transcript);
    }
    EXPECT_EQ(hash, 8875796907979289503ULL);
}
