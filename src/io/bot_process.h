#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

// A program from outside that plays through a line protocol on its standard
// input and output, run with /bin/sh -c. Its two streams are one socket, so
// that writing to a program that has ended fails with an error rather than
// a signal; its standard error is the caller's.
class BotProcess {
public:
    explicit BotProcess(std::string command);
    ~BotProcess();
    BotProcess(const BotProcess&) = delete;
    BotProcess& operator=(const BotProcess&) = delete;
    BotProcess(BotProcess&&) = delete;
    BotProcess& operator=(BotProcess&&) = delete;

    enum class Reply {
        Line,      // a whole line came
        Ended,     // the program closed its output or has ended
        TimedOut,  // nothing whole came in time
    };

    // Starts the program when it is not running; false when it cannot start.
    bool start();
    bool running() const { return child > 0; }

    // Writes one line; false when the program can no longer take it.
    bool send(std::string_view line);

    // Reads the next line, without its line break, waiting at most `patience`.
    Reply receive(std::string& line, std::chrono::milliseconds patience);

    // Ends the program at once; start() runs it anew.
    void stop();

    const std::string& command() const { return text; }

private:
    std::string text;
    pid_t child = -1;
    int socket = -1;
    std::string pending;  // read past the last line given
};
