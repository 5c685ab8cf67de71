#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

// A record file that deals are appended to, one line at a time, each line
// written through at once so that a run stopped at any moment leaves every
// line it wrote. A new or empty file gets the format's first line; a file
// that holds something else is not touched. A record whose last deal was
// cut off (the run was killed) is mended before anything is appended: a
// last line without its newline is dropped, and a deal that has no end gets
// "end unfinished", or is dropped when even its opening lines are not whole.
class RecordFile {
public:
    // The file, or nothing with the reason in `why`.
    static std::unique_ptr<RecordFile> open(const std::string& path, std::string& why);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&&) = delete;
    RecordFile& operator=(RecordFile&&) = delete;

    // Writes the text (whole lines); false once any write has failed, and
    // from then on nothing more is written.
    bool write(const std::string& text);
    // Cuts the last `bytes` bytes off the file, lines it has just written
    // (a takeback's); false, as write, once anything has failed.
    bool cutBack(std::size_t bytes);

    // The errno value of the first failed write, or 0.
    int error() const { return failure; }
    const std::string& path() const { return name; }
    // For a signal handler that adds a last line with write(2).
    int descriptor() const { return fd; }

private:
    RecordFile(std::string path, int fd) : name(std::move(path)), fd(fd) {}
    // Mends the end of a record of `size` bytes as above; false when that
    // failed, with errno in `failure`.
    bool closeLastDeal(long size);
    std::string name;
    int fd;
    int failure = 0;
};

// A record file opened to be read: its descriptor, or -1 with the reason
// in `why`. Only a regular file is read, as anything else (a device, a
// pipe) may never end or block for ever.
int openRecordToRead(const std::string& path, std::string& why);
