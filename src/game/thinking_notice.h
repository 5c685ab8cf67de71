#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

// Says once that something is taking a while: the line is written after
// `after` unless the notice is ended first, so quick work shows nothing.
// Ending it waits for a line being written, so nothing else is written to
// the same stream at the same time.
class ThinkingNotice {
public:
    ThinkingNotice(std::ostream& out, std::string line, std::chrono::milliseconds after);
    ~ThinkingNotice();
    ThinkingNotice(const ThinkingNotice&) = delete;
    ThinkingNotice& operator=(const ThinkingNotice&) = delete;
    ThinkingNotice(ThinkingNotice&&) = delete;
    ThinkingNotice& operator=(ThinkingNotice&&) = delete;

    // How long the work may take before it is said.
    static constexpr std::chrono::milliseconds patience{500};

private:
    std::mutex lock;
    std::condition_variable wake;
    bool ended = false;
    std::thread writer;
};
