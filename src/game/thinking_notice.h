#pragma once

#include <chrono>
#include <string>

// Says once, on standard error, that something is taking a while: the line
// is written after `after` unless the notice has ended first, so quick work
// shows nothing. A timer signal writes it, so that no thread is needed; one
// notice at a time.
class ThinkingNotice {
public:
    ThinkingNotice(std::string line, std::chrono::milliseconds after);
    ~ThinkingNotice();
    ThinkingNotice(const ThinkingNotice&) = delete;
    ThinkingNotice& operator=(const ThinkingNotice&) = delete;
    ThinkingNotice(ThinkingNotice&&) = delete;
    ThinkingNotice& operator=(ThinkingNotice&&) = delete;

    // How long the work may take before it is said.
    static constexpr std::chrono::milliseconds patience{500};
};
