#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#include <string>

#include "players/line_source.h"

// A stream buffer for a file descriptor that checks every write. After the
// first failed write it keeps the error and refuses all further output, so
// the stream it serves goes bad and stays bad.
class CheckedOutput : public std::streambuf {
public:
    explicit CheckedOutput(int fd);

    // The errno value of the first failed write, or 0.
    int error() const { return failure; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    int fd;
    int failure = 0;
    std::array<char, 4096> buffer;
};

// The longest name kept, in bytes; the rest of the line is read and dropped.
inline constexpr std::size_t longestName = 1024;

// Reads the name line: its first longestName bytes, cut back to the start of
// a UTF-8 character, without a CR before the line break. At the end of input
// the name is empty.
ReadResult readName(LineSource& input, std::string& name);
