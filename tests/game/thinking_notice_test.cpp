#include "game/thinking_notice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// What the code run writes to standard error.
template <typename Code>
std::string standardErrorOf(Code code) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    const int saved = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    code();
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(ends[1]);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    std::string written;
    char buffer[256];
    for (ssize_t got = 0; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
        written.append(buffer, static_cast<size_t>(got));
    }
    close(ends[0]);
    return written;
}

}  // namespace

// Work that outlasts the patience is said once; work that ends first is not
// said, and ending it does not wait out the patience.
TEST(ThinkingNotice, SaysSoOnlyWhenTheWorkOutlastsItsPatience) {
    EXPECT_EQ(standardErrorOf([] {
                  const ThinkingNotice notice("Alice is thinking", std::chrono::milliseconds(10));
                  // Busy, as a search is: the signal comes in the middle.
                  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
                  while (std::chrono::steady_clock::now() < until) {
                  }
              }),
              "Alice is thinking\n");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(standardErrorOf([] { const ThinkingNotice notice("Bob is thinking", std::chrono::hours(1)); }), "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::minutes(1));
    // Nothing is left to go off later.
    EXPECT_EQ(standardErrorOf([] {
                  { const ThinkingNotice notice("Cy is thinking", std::chrono::milliseconds(50)); }
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
              }),
              "");
}
