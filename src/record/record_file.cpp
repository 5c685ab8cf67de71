#include "record/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include "io/line_source.h"
#include "io/printable.h"
#include "record/deal_record.h"
#include "record/record_reader.h"

namespace {

void writeFails(int /*signal*/) {}

// A write past the limit of a file's size (ulimit -f) fails with EFBIG, as
// any failed write of the record does, instead of ending the program. A
// handler rather than SIG_IGN: the programs a run starts get the default.
void failWritesPastTheSizeLimit() {
    struct sigaction action {};
    sigaction(SIGXFSZ, nullptr, &action);
    if (action.sa_handler == SIG_DFL) {
        action.sa_handler = writeFails;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGXFSZ, &action, nullptr);
    }
}

}  // namespace

std::unique_ptr<RecordFile> RecordFile::open(const std::string& path, std::string& why) {
    failWritesPastTheSizeLimit();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = "cannot open the record " + printable(path, false, 200) + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<RecordFile> file(new RecordFile(path, fd));
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        why = printable(path, false, 200) + " is no file to keep a record in";
        return nullptr;
    }
    // One writer at a time: a second would mend the first one's live deal
    // and interleave its lines with it. The lock goes with the descriptor.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        why = errno == EWOULDBLOCK
                  ? "the record " + printable(path, false, 200) + " is being written by another run"
                  : "cannot lock the record " + printable(path, false, 200) + ": " + std::strerror(errno);
        return nullptr;
    }
    if (fstat(fd, &status) != 0) {
        why = "cannot read the record " + printable(path, false, 200) + ": " + std::strerror(errno);
        return nullptr;
    }
    if (status.st_size == 0) {
        if (!file->write(std::string(recordFirstLine) + "\n")) {
            why = "cannot write the record " + printable(path, false, 200) + ": " + std::strerror(file->error());
            return nullptr;
        }
        return file;
    }
    std::string first(recordFirstLine.size() + 1, '\0');
    const ssize_t got = pread(fd, first.data(), first.size(), 0);
    if (got != static_cast<ssize_t>(first.size()) || first != std::string(recordFirstLine) + "\n") {
        why = printable(path, false, 200) + " holds no record: its first line is not '" + std::string(recordFirstLine) +
              "'; it is left as it is";
        return nullptr;
    }
    if (!file->closeLastDeal(static_cast<long>(status.st_size))) {
        why = "cannot mend the end of the record " + printable(path, false, 200) + ": " + std::strerror(file->error());
        return nullptr;
    }
    return file;
}

namespace {

// How much of a record's end is read to find its last deal: many deals'
// worth, as a deal's record is a few kilobytes.
constexpr long tailBytes = 1L << 20;

}  // namespace

bool RecordFile::closeLastDeal(long size) {
    const long from = std::max(0L, size - tailBytes);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    if (pread(fd, tail.data(), tail.size(), from) != static_cast<ssize_t>(tail.size())) {
        failure = errno != 0 ? errno : EIO;
        return false;
    }
    // The tail from the start of a line: a tail that holds no whole line is
    // the end of one long line, which is kept.
    const std::size_t lineStart = from == 0 ? 0 : tail.find('\n') + 1;
    if (lineStart == 0 && from > 0) {
        return true;
    }
    const RecordMend mend = mendRecordEnd(std::string_view(tail).substr(lineStart));
    const std::size_t keep = lineStart + mend.keep;
    if (keep < tail.size() && ftruncate(fd, from + static_cast<long>(keep)) != 0) {
        failure = errno;
        return false;
    }
    return mend.add.empty() || write(mend.add);
}

RecordFile::~RecordFile() { ::close(fd); }

bool RecordFile::write(const std::string& text) {
    if (failure != 0) {
        return false;
    }
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t put = ::write(fd, text.data() + at, text.size() - at);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            failure = put < 0 ? errno : EIO;
            return false;
        }
        at += static_cast<std::size_t>(put);
    }
    return true;
}

bool RecordFile::cutBack(std::size_t bytes) {
    if (failure != 0) {
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        failure = errno;
        return false;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    if (bytes > size || ftruncate(fd, static_cast<off_t>(size - bytes)) != 0) {
        failure = bytes > size ? EINVAL : errno;
        return false;
    }
    return true;
}

int openRecordToRead(const std::string& path, std::string& why) {
    // Not blocking, so that a pipe with no writer is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = "cannot read " + printable(path, false, 200) + ": " + std::strerror(errno);
        return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        why = printable(path, false, 200) + " is no record file: only a regular file is read";
        ::close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
