/*
 * Arms a one-shot SIGALRM timer whose handler writes a prepared line; constructor, handler and
 * destructor share the single global pending, which is why two notices cannot overlap.
 */
#include "game/thinking_notice.h"

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

namespace {

// What the timer's signal writes, and whether it still may: the handler only
// reads these and writes.
struct PendingLine {
    std::array<char, 256> text{};
    std::size_t length = 0;
    volatile std::sig_atomic_t armed = 0;
};
PendingLine pending;

void sayIt(int /*signal*/) {
    if (pending.armed != 0) {
        pending.armed = 0;
        const ssize_t written = write(STDERR_FILENO, pending.text.data(), pending.length);
        static_cast<void>(written);
    }
}

// The interval stays zero, so the timer fires once, and a zero delay switches it off. 1500 ms
// becomes 1 s and 500000 µs.
void setTimer(std::chrono::milliseconds after) {
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(after.count() / 1000);
    timer.it_value.tv_usec = static_cast<suseconds_t>(after.count() % 1000 * 1000);
    setitimer(ITIMER_REAL, &timer, nullptr);
}

}  // namespace

ThinkingNotice::ThinkingNotice(std::string line, std::chrono::milliseconds after) {
    line += '\n';
    pending.length = std::min(line.size(), pending.text.size());
    std::memcpy(pending.text.data(), line.data(), pending.length);
    struct sigaction action {};
    action.sa_handler = sayIt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    // Armed only once the text and handler are in place, and before the timer starts, so the
    // signal finds a complete line.
    pending.armed = 1;
    setTimer(after);
}

ThinkingNotice::~ThinkingNotice() {
    pending.armed = 0;
    setTimer(std::chrono::milliseconds(0));
}
