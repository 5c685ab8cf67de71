#include "record/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "io/line_source.h"
#include "io/printable.h"
#include "record/deal_record.h"

std::unique_ptr<RecordFile> RecordFile::open(const std::string& path, std::string& why) {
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

bool startsWith(std::string_view line, std::string_view word) {
    return line.substr(0, word.size()) == word && (line.size() == word.size() || line[word.size()] == ' ');
}

}  // namespace

bool RecordFile::closeLastDeal(long size) {
    const long from = std::max(0L, size - tailBytes);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    if (pread(fd, tail.data(), tail.size(), from) != static_cast<ssize_t>(tail.size())) {
        failure = errno != 0 ? errno : EIO;
        return false;
    }
    // The whole lines, and where the last deal that has no end begins.
    const std::size_t whole = tail.rfind('\n') == std::string::npos ? 0 : tail.rfind('\n') + 1;
    std::size_t openDeal = std::string::npos;
    bool openingWhole = false;
    for (std::size_t at = 0; at < whole;) {
        const std::size_t next = tail.find('\n', at) + 1;
        std::string_view line(tail.data() + at, next - 1 - at);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (startsWith(line, "deal")) {
            openDeal = at;
            openingWhole = false;
        } else if (startsWith(line, "end")) {
            openDeal = std::string::npos;
        } else if (startsWith(line, "extra")) {
            openingWhole = true;
        }
        at = next;
    }
    // A tail with no whole line is the end of one long line that is kept.
    const std::size_t keep = whole == 0 && from > 0 ? tail.size() : (openingWhole ? whole : std::min(whole, openDeal));
    if (keep < tail.size() && ftruncate(fd, from + static_cast<long>(keep)) != 0) {
        failure = errno;
        return false;
    }
    return openDeal == std::string::npos || !openingWhole || write("end unfinished\n");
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

bool readWholeFile(const std::string& path, std::string& text, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot read " + printable(path, false, 200) + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    std::string buffer(1 << 16, '\0');
    while (true) {
        const long got = readWaiting(fd, buffer.data(), buffer.size());
        if (got < 0) {
            why = "cannot read " + printable(path, false, 200) + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}
