#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The lines a program writes, cut at their line breaks, however its bytes
// arrive. A line longer than longestReply is never gathered: it is reported
// as too long as soon as that many bytes have come without a break.
class ReplyLines {
public:
    static constexpr std::size_t longestReply = 4096;

    enum class Next {
        Line,     // a whole line, without its break and a CR before it
        None,     // no whole line yet
        TooLong,  // more than longestReply bytes without a break
    };

    void append(std::string_view bytes) { pending.append(bytes); }
    Next take(std::string& line);
    // Whether any byte has come that no line given out held.
    bool empty() const { return pending.empty(); }
    // The first line held or its start, for a message.
    std::string_view firstPart() const;
    void clear() { pending.clear(); }

private:
    std::string pending;
};

// The text given to /bin/sh -c for `command`: the command itself, after exec
// when it is one simple command naming a program, so that the shell becomes
// the program instead of waiting for it with copies of its input and output
// that would hide the program's closing them. Anything else (a list, a
// pipeline, an assignment, a word of the shell's own) is left as it is.
std::string shellLine(std::string_view command);

// A program from outside that plays through a line protocol on its standard
// input and output, run with /bin/sh -c (see shellLine) in a process group of
// its own. Its input and output are two sockets, so that writing to a program that has
// stopped reading fails with an error rather than a signal, and a program
// that closes its output is seen at once; its standard error is the caller's.
// Every wait is bounded by the patience given and ends early, as Cancelled,
// once `cancelled` says so.
class BotProcess {
public:
    explicit BotProcess(std::string command, std::function<bool()> cancelled = {});
    ~BotProcess();
    BotProcess(const BotProcess&) = delete;
    BotProcess& operator=(const BotProcess&) = delete;
    BotProcess(BotProcess&&) = delete;
    BotProcess& operator=(BotProcess&&) = delete;

    enum class Exchange {
        Done,       // the line was taken, or a whole line came
        Ended,      // the program has ended, or closed the stream
        TimedOut,   // it did not take or give a line in time
        TooLong,    // it wrote a line longer than ReplyLines::longestReply
        Cancelled,  // the caller stopped waiting
    };

    // Starts the program when it is not running: 0, or the errno value with
    // which the system refused it (no descriptors, no processes).
    int start();
    bool running() const { return child > 0; }
    // Whether a line has come from the program since it was started.
    bool answeredSinceStart() const { return answered; }

    // Writes one line and its line break.
    Exchange send(std::string_view line, std::chrono::milliseconds patience);

    // Reads the next line, without its line break.
    Exchange receive(std::string& line, std::chrono::milliseconds patience);

    // Whether the program has written anything beyond the lines received,
    // judged on what has come by now, without waiting.
    bool wroteUnasked();
    // The start of what it wrote unasked, for a message.
    std::string_view unaskedText() const { return lines.firstPart(); }

    // Whether the program itself has ended (rather than only closed a stream).
    bool hasEnded();

    // Ends the program and everything in its process group; start() runs it anew.
    void stop();

    const std::string& command() const { return text; }

private:
    // Waits for `events` on `fd` until `deadline`: Done when they came.
    Exchange await(int fd, short events, std::chrono::steady_clock::time_point deadline);
    // Reads what has come into `lines`: false at the end of the output.
    bool readSome();
    void reap(int options);

    std::string text;
    std::function<bool()> cancelled;
    pid_t child = -1;
    bool exited = false;  // reaped while still counted as running
    int input = -1;       // our end of the program's standard input
    int output = -1;      // our end of its standard output
    bool answered = false;
    ReplyLines lines;
};

// Kills the process group of every program running now; safe in a signal
// handler.
void endEveryProgram();

// Makes this process the reaper of every process it starts and their
// descendants, even those that leave their parent's process group or session.
void adoptOrphans();

// Reads a small file of the system whole from an open descriptor; false when
// a read fails, as it does for the file of a process that has ended since
// the file was opened. Nothing here throws.
bool readOpenFile(int fd, std::string& text);

// Reads a small file of the system whole by its path; false when it cannot
// be opened or read.
using SystemFileReader = std::function<bool(const std::string& path, std::string& text)>;
bool readSystemFile(const std::string& path, std::string& text);

// The processes whose parent is `parent`, from the stat file of each process
// in /proc read through `readFile`: a process whose file cannot be read (it has
// ended meanwhile) is passed over.
std::vector<pid_t> childrenOf(pid_t parent, const SystemFileReader& readFile = readSystemFile);

// Ends every child this process still has, and the children they leave,
// until none is left, listing them through `readFile`. Call it only once nothing
// else waits for children.
void endEveryChild(const SystemFileReader& readFile = readSystemFile);
