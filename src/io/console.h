#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#include <string>

#include "io/line_source.h"
#include "io/output_buffers.h"

// A stream buffer for a file descriptor that checks every write. After the
// first failed write it keeps the error and refuses all further output, so
// the stream it serves goes bad and stays bad.
class CheckedOutput : public OutputOnlyBuffer {
public:
    explicit CheckedOutput(int fd);

    // The errno value of the first failed write, or 0.
    int error() const { return failure; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char_type* text, std::streamsize n) override;
    int sync() override;

private:
    bool drain();

    int fd;
    int failure = 0;
    std::array<char, 4096> buffer;
};

// Lines on their way to a terminal, each cut at blanks to the width the
// terminal has when it is written (80 columns when it cannot be asked), what
// carries on set in by two blanks, so that no long note or review line
// breaks inside a word. A line goes on whole once its line break comes; the
// rest of one is kept until then, or until the buffer goes.
class WrappedLines : public OutputOnlyBuffer {
public:
    WrappedLines(std::streambuf& to, int terminal) : to(to), terminal(terminal) {}
    ~WrappedLines() override;
    WrappedLines(const WrappedLines&) = delete;
    WrappedLines& operator=(const WrappedLines&) = delete;
    WrappedLines(WrappedLines&&) = delete;
    WrappedLines& operator=(WrappedLines&&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char_type* text, std::streamsize n) override;
    int sync() override { return to.pubsync(); }

private:
    void put(char c);
    int width() const;

    std::streambuf& to;
    int terminal;
    std::string line;
};

// Writes "<program>: cannot write standard output: <reason>" for the first
// failed write of `screen` to standard error.
void reportOutputFailure(const char* program, const CheckedOutput& screen);

// From now on an allocation that fails anywhere ends the program at once
// with "<program>: out of memory" on standard error and status 1: nothing can
// be judged or shown soundly after that. `program` must outlive the run.
void endOnOutOfMemory(const char* program = "climb");

// The longest name kept, in bytes; the rest of the line is read and dropped.
inline constexpr std::size_t longestName = 1024;

// Reads the name line: its first longestName bytes, cut back to the start of
// a UTF-8 character, without a CR before the line break. At the end of input
// the name is empty.
ReadResult readName(LineSource& input, std::string& name);

// Opens /dev/null on each of standard input, output and error that is closed,
// so that no file or socket the program opens later takes its number and
// receives what was meant for the closed stream. It is opened the wrong way
// round (standard input for writing, the others for reading), so that using
// the stream still fails as on a closed descriptor.
void openClosedStandardStreams();
