#include "game/thinking_notice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

// Work that outlasts the patience is said once; work that ends first is not
// said, and ending it does not wait out the patience.
TEST(ThinkingNotice, SaysSoOnlyWhenTheWorkOutlastsItsPatience) {
    std::ostringstream slow;
    {
        const ThinkingNotice notice(slow, "Alice is thinking", std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_EQ(slow.str(), "Alice is thinking\n");

    std::ostringstream quick;
    const auto started = std::chrono::steady_clock::now();
    { const ThinkingNotice notice(quick, "Bob is thinking", std::chrono::hours(1)); }
    EXPECT_EQ(quick.str(), "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::minutes(1));
}
