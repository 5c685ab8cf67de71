// A fingerprint of the computer players' every choice: a thousand seeded
// deals among three computer players, their transcripts hashed together. Any
// change of a single choice, of a printed text or of the order in which the
// generator is asked changes the number. Change the number only when the
// strategy is changed on purpose, and say so in the commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "game/game.h"
#include "players/strategy.h"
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

// Every strategy of the table, three seats of it bidding and doubling, at a
// small budget for the searching ones: each row's choices, its bids and
// doubles included, pinned by its own number.
TEST(DealSignature, EveryStrategyOfTheTablePlaysAsItAlwaysHas) {
    // One pin a row, by the row's name: a row added to the table without
    // its pin fails the build here, a row renamed fails the test.
    struct Pin {
        std::string_view name;
        std::uint64_t hash;
    };
    constexpr Pin pins[] = {
        {"random", 13839805440566506229ULL},  {"greedy", 10513763703186309076ULL},  {"partner", 8949512821735729965ULL},
        {"cautious", 4794499244124487322ULL}, {"hoarder", 10082953648695925552ULL}, {"bomber", 4254630022581908431ULL},
        {"steady", 7796829229406146800ULL},   {"planner", 7979039774244526041ULL},  {"search", 14534374905091943208ULL},
        {"mixed", 2404306801943120277ULL},    {"expert", 14040869279638350376ULL},  {"reader", 2388518413957780368ULL},
    };
    static_assert(std::size(pins) == strategyTable.size(), "each strategy of the table has its pin");
    for (const StrategyEntry& entry : strategyTable) {
        const Pin* pin =
            std::find_if(std::begin(pins), std::end(pins), [&entry](const Pin& p) { return p.name == entry.name; });
        ASSERT_NE(pin, std::end(pins)) << entry.name << " has no pin";
        const bool searching = entry.defaultPlayouts > 0;
        const unsigned deals = searching ? 8 : 40;
        std::uint64_t hash = 14695981039346656037ULL;
        for (unsigned seed = 1; seed <= deals; ++seed) {
            std::mt19937 engine(seed);
            const IndexGenerator generator = [&engine](int n) {
                return static_cast<int>(engine() % static_cast<unsigned>(n));
            };
            std::ostringstream transcript;
            PlayerMaking making;
            making.deal = seed;
            making.playouts = searching ? 200 : 0;
            const auto alice = makeComputerPlayer(entry, "Alice", transcript, making);
            const auto bob = makeComputerPlayer(entry, "Bob", transcript, making);
            const auto cy = makeComputerPlayer(entry, "Cy", transcript, making);
            Game game(alice.get(), bob.get(), cy.get(), generator, transcript);
            game.doubleAfterBidding();
            game.run();
            ASSERT_NE(transcript.str().find(" win"), std::string::npos) << entry.name << ", deal " << seed;
            hash = fnv1a(hash, transcript.str());
        }
        EXPECT_EQ(hash, pin->hash) << entry.name;
    }
}
