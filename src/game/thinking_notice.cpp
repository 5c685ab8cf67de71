#include "game/thinking_notice.h"

#include <system_error>
#include <utility>

ThinkingNotice::ThinkingNotice(std::ostream& out, std::string line, std::chrono::milliseconds after) {
    try {
        writer = std::thread([this, &out, line = std::move(line), after] {
            std::unique_lock<std::mutex> held(lock);
            if (!wake.wait_for(held, after, [this] { return ended; })) {
                out << line << std::endl;
            }
        });
    } catch (const std::system_error&) {
        // Without a thread the work is only not announced.
    }
}

ThinkingNotice::~ThinkingNotice() {
    {
        const std::lock_guard<std::mutex> held(lock);
        ended = true;
    }
    wake.notify_one();
    if (writer.joinable()) {
        writer.join();
    }
}
