#pragma once

// A program run on a terminal that a test can type at and read: a session
// of the terminal multiplexer on a server of its own, its pane captured as
// text. The multiplexer is a test dependency; without it the tests that need
// it are skipped, saying so.
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

class TmuxSession {
public:
    // Runs `command` with /bin/sh in a terminal of the given size.
    TmuxSession(const std::string& command, int columns = 80, int rows = 24)
        : socket("climb-test-" + std::to_string(getpid()) + "-" + std::to_string(nextNumber()++)) {
        run("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " + quoted(command));
    }
    ~TmuxSession() { run("kill-server"); }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;
    TmuxSession(TmuxSession&&) = delete;
    TmuxSession& operator=(TmuxSession&&) = delete;

    static bool available() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

    // Keys by the multiplexer's names: "Enter", "Left", "C-z", "PageDown".
    void keys(const std::string& names) { run("send-keys -t 0 " + names); }
    // Text typed as it stands.
    void type(const std::string& text) { run("send-keys -t 0 -l " + quoted(text)); }
    void resize(int columns, int rows) {
        run("resize-window -t 0 -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }

    // The pane as text, one line a row; with `escapes`, with the sequences
    // of its colours and attributes.
    std::string screen(bool escapes = false) const {
        return output("capture-pane -p -t 0" + std::string(escapes ? " -e" : ""));
    }

    // Waits up to `within` for the screen to satisfy `test`; true when it did.
    bool waitUntil(const std::function<bool(const std::string&)>& test,
                   std::chrono::milliseconds within = std::chrono::seconds(20)) const {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (true) {
            if (test(screen())) {
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }
    bool waitFor(const std::string& text, std::chrono::milliseconds within = std::chrono::seconds(20)) const {
        return waitUntil([&text](const std::string& shown) { return shown.find(text) != std::string::npos; }, within);
    }

    // Text for the shell, in single quotes.
    static std::string quoted(const std::string& text) {
        std::string quoted = "'";
        for (const char c : text) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return quoted + "'";
    }

private:
    static std::atomic<int>& nextNumber() {
        static std::atomic<int> number{0};
        return number;
    }

    std::string tmux(const std::string& arguments) const { return "tmux -L " + socket + " -f /dev/null " + arguments; }
    void run(const std::string& arguments) const {
        const int status = std::system((tmux(arguments) + " > /dev/null 2>&1").c_str());
        static_cast<void>(status);
    }
    std::string output(const std::string& arguments) const {
        std::string text;
        FILE* pipe = popen((tmux(arguments) + " 2>/dev/null").c_str(), "r");
        if (pipe == nullptr) {
            return text;
        }
        std::array<char, 4096> buffer{};
        std::size_t got = 0;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            text.append(buffer.data(), got);
        }
        pclose(pipe);
        return text;
    }

    std::string socket;
};
