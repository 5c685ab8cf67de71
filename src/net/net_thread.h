#pragma once

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <functional>
#include <mutex>

// The table's threads, waits and clock, made on the system's own calls: the
// standard library's versions would cost every run of the game, which never
// opens a table, the binding of their symbols at start-up.

// The monotonic clock, the one std::chrono::steady_clock reads.
inline std::chrono::steady_clock::time_point monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) +
                                                 std::chrono::nanoseconds(now.tv_nsec));
}

// A thread that runs a function once, joined by join() or when destroyed.
class NetThread {
public:
    NetThread() = default;
    explicit NetThread(std::function<void()> work);
    ~NetThread() { join(); }
    NetThread(const NetThread&) = delete;
    NetThread& operator=(const NetThread&) = delete;
    NetThread(NetThread&&) = delete;
    NetThread& operator=(NetThread&&) = delete;
    // Starts the function on a new thread; false when the system refuses.
    bool start(std::function<void()> work);
    void join();
    bool joinable() const { return running; }

private:
    static void* run(void* self);
    std::function<void()> work;
    pthread_t thread{};
    bool running = false;
};

// A condition that one waiter, under a std::mutex, sleeps on until it is
// told of a change or a deadline passes. A change told while the waiter is
// not yet asleep is kept, so that none is missed.
class NetCondition {
public:
    NetCondition();
    ~NetCondition();
    NetCondition(const NetCondition&) = delete;
    NetCondition& operator=(const NetCondition&) = delete;
    NetCondition(NetCondition&&) = delete;
    NetCondition& operator=(NetCondition&&) = delete;

    void notifyAll() const;
    // Waits until `ready` holds, or the deadline has passed: whether it holds.
    template <typename Ready>
    bool waitUntil(std::unique_lock<std::mutex>& held, std::chrono::steady_clock::time_point deadline, Ready ready) {
        while (!ready()) {
            if (monotonicNow() >= deadline) {
                return false;
            }
            waitOnce(held, deadline);
        }
        return true;
    }
    template <typename Ready>
    void wait(std::unique_lock<std::mutex>& held, Ready ready) {
        while (!ready()) {
            waitOnce(held, monotonicNow() + std::chrono::hours(24));
        }
    }

private:
    void waitOnce(std::unique_lock<std::mutex>& held, std::chrono::steady_clock::time_point deadline);
    int told = -1;  // an event counter
};
