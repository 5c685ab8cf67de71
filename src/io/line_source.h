#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// Takes one line in pieces, so that no reader ever has to hold a whole line.
class LineSink {
public:
    virtual void take(std::string_view piece) = 0;

protected:
    ~LineSink() = default;
};

enum class ReadResult {
    Line,    // a whole line was read (the last one may lack its line break)
    End,     // input is over
    Failed,  // input cannot be read; error() tells why
    // No line: the person asks to take back their last play (the screen's
    // key for it, where the game allows it).
    TakeBack,
};

// Where the person's lines come from.
class LineSource {
public:
    virtual ~LineSource() = default;

    // Gives the sink the next line, without its line break, in one or more
    // pieces. A line cut short by a read error is not a line: Failed.
    virtual ReadResult readLine(LineSink& sink) = 0;

    // The errno value of the failure after Failed, otherwise 0.
    int error() const { return failure; }

protected:
    ReadResult fail(int code) {
        failure = code;
        return ReadResult::Failed;
    }

private:
    int failure = 0;
};

// read(2) that waits as a blocking read would: a read interrupted by a
// signal is made again, and one that would block on a descriptor left
// non-blocking waits for input first. The byte count, 0 at the end of input,
// or -1 with errno set.
long readWaiting(int fd, char* into, std::size_t size);

// Reads a file descriptor through a fixed buffer. A read interrupted by a
// signal, or one that would block on a descriptor left non-blocking, waits
// and tries again; only a real end of input is the end.
class FdLineSource : public LineSource {
public:
    explicit FdLineSource(int fd) : fd(fd) {}

    ReadResult readLine(LineSink& sink) override;

private:
    // Line while bytes came in, End at the end of input, Failed on an error.
    ReadResult refill();

    int fd;
    std::size_t start = 0;
    std::size_t filled = 0;
    std::array<char, 65536> buffer;
};

// Lines held in a text, for tests and fuzzers. It can be told to fail, as a
// broken device would, once `failAt` bytes have been read.
class TextLineSource : public LineSource {
public:
    explicit TextLineSource(std::string text, std::size_t failAt = std::string::npos, int failCode = 5)
        : text(std::move(text)), failAt(failAt), failCode(failCode) {}

    ReadResult readLine(LineSink& sink) override;

private:
    std::string text;
    std::size_t at = 0;
    std::size_t failAt;
    int failCode;
};

// Standard input, read through one FdLineSource for the whole run.
LineSource& standardInput();

// The words of a typed line, as many as any play could need: a hand never
// holds more than 20 cards and no face is longer than 5 characters, so a
// longer line or word can only be refused for holding what the hand lacks.
// Keeping 21 words of at most 32 bytes keeps that verdict, and enough of a
// mistyped word to show it, while the memory stays the same for any line.
class TypedWords : public LineSink {
public:
    static constexpr int mostWords = 21;
    static constexpr std::size_t longestWord = 32;

    void take(std::string_view piece) override;
    void clear();

    int size() const { return count; }
    // How many words the line held, the dropped ones too: a count, so that a
    // refusal can say how many cards were typed.
    long typedCount() const { return typed; }
    std::string_view word(int i) const { return {words[i].data(), lengths[i]}; }
    // Whether the word was longer than what was kept of it.
    bool wasCut(int i) const { return cut[i]; }

private:
    std::array<std::array<char, longestWord>, mostWords> words{};
    std::array<std::size_t, mostWords> lengths{};
    std::array<bool, mostWords> cut{};
    int count = 0;
    long typed = 0;
    bool inWord = false;
    bool dropping = false;
};

// The first `keep` bytes of a line, and whether there were more.
class LeadingText : public LineSink {
public:
    explicit LeadingText(std::size_t keep) : keep(keep) {}

    void take(std::string_view piece) override;

    const std::string& text() const { return kept; }
    bool cut() const { return more; }

private:
    std::size_t keep;
    std::string kept;
    bool more = false;
};
