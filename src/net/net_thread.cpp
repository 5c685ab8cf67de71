/*
 * Runs a function on a pthread, and lets a waiter sleep on an eventfd instead of a condition
 * variable. Notices add to the event counter, and waitOnce polls it with the mutex released; the
 * loop that called it then tests its condition again.
 */
#include "net/net_thread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

NetThread::NetThread(std::function<void()> work) { start(std::move(work)); }

bool NetThread::start(std::function<void()> function) {
    work = std::move(function);
    running = pthread_create(&thread, nullptr, run, this) == 0;
    return running;
}

void* NetThread::run(void* self) {
    static_cast<NetThread*>(self)->work();
    return nullptr;
}

void NetThread::join() {
    if (running) {
        pthread_join(thread, nullptr);
        running = false;
    }
}

NetCondition::NetCondition() : told(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

NetCondition::~NetCondition() {
    if (told >= 0) {
        close(told);
    }
}

void NetCondition::notifyAll() const {
    const std::uint64_t one = 1;
    const ssize_t written = write(told, &one, sizeof one);
    static_cast<void>(written);
}

void NetCondition::waitOnce(std::unique_lock<std::mutex>& held, std::chrono::steady_clock::time_point deadline) {
    // The cast rounds down, so one is added lest the last fraction of a millisecond become a busy
    // loop: 2.6 ms left gives 3.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - monotonicNow()).count() + 1;
    held.unlock();
    pollfd waiting{told, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(std::min<long long>(std::max<long long>(left, 0), 3600LL * 1000))) > 0) {
        std::uint64_t count = 0;
        // Reading resets the counter, so several notices make one wake-up.
        const ssize_t got = read(told, &count, sizeof count);
        static_cast<void>(got);
    }
    held.lock();
}
