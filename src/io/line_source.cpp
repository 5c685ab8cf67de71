/*
 * Delivers input line by line to a sink, without the line breaks. The descriptor source refills
 * its buffer through a read that waits, and hands a line over in pieces wherever the buffer ends
 * inside it. The sinks keep a bounded part of what they take. A sink is not told where a line
 * ends, so state left from one line runs on into the next.
 */
#include "io/line_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

long readWaiting(int fd, char* into, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(fd, into, size);
        if (got >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return static_cast<long>(got);
        }
        // EINTR only needs the read made again; otherwise poll sleeps until there is input or an
        // error for that read to report.
        if (errno != EINTR) {
            pollfd waiting{fd, POLLIN, 0};
            ::poll(&waiting, 1, -1);
        }
    }
}

ReadResult FdLineSource::refill() {
    const long got = readWaiting(fd, buffer.data(), buffer.size());
    if (got < 0) {
        return fail(errno);
    }
    // readLine calls this only with start equal to filled, so no unread bytes are lost.
    start = 0;
    filled = static_cast<std::size_t>(got);
    return got == 0 ? ReadResult::End : ReadResult::Line;
}

ReadResult FdLineSource::readLine(LineSink& sink) {
    bool begun = false;
    while (true) {
        if (start == filled) {
            const ReadResult more = refill();
            if (more == ReadResult::End) {
                return begun ? ReadResult::Line : ReadResult::End;
            }
            if (more == ReadResult::Failed) {
                return more;
            }
        }
        const char* from = buffer.data() + start;
        const std::size_t left = filled - start;
        const auto* end = static_cast<const char*>(std::memchr(from, '\n', left));
        if (end != nullptr) {
            const auto length = static_cast<std::size_t>(end - from);
            sink.take({from, length});
            start += length + 1;
            return ReadResult::Line;
        }
        sink.take({from, left});
        start = filled;
        begun = true;
    }
}

ReadResult TextLineSource::readLine(LineSink& sink) {
    const std::size_t stop = failAt < text.size() ? failAt : text.size();
    if (at >= stop) {
        // With "ab\ncd" and failAt 4, the first call gives "ab"; the second fails without handing
        // over "c", and later calls fail again.
        return at == failAt ? fail(failCode) : ReadResult::End;
    }
    const std::size_t end = text.find('\n', at);
    if (end != std::string::npos && end < stop) {
        sink.take(std::string_view(text).substr(at, end - at));
        at = end + 1;
        return ReadResult::Line;
    }
    if (stop == failAt) {
        at = stop;
        return fail(failCode);
    }
    sink.take(std::string_view(text).substr(at));
    at = text.size();
    return ReadResult::Line;
}

LineSource& standardInput() {
    // The buffer may hold bytes read past the current line, so callers must share this one object.
    static FdLineSource input(STDIN_FILENO);
    return input;
}

namespace {

// The blanks that separate words, as the C locale's isspace has them.
bool isBlank(char letter) {
    return letter == ' ' || letter == '\t' || letter == '\n' || letter == '\v' || letter == '\f' || letter == '\r';
}

}  // namespace

// inWord outlives the call, so a word split between two pieces stays one word.
void TypedWords::take(std::string_view piece) {
    for (const char letter : piece) {
        if (isBlank(letter)) {
            inWord = false;
            continue;
        }
        if (!inWord) {
            inWord = true;
            ++typed;
            // Past what any hand holds the verdict is settled: the word is dropped.
            dropping = count == mostWords;
            if (!dropping) {
                // clear() leaves the arrays as they were, so each slot is reset when a word starts
                // in it.
                cut[count] = false;
                lengths[count++] = 0;
            }
        }
        if (dropping) {
            continue;
        }
        std::size_t& length = lengths[count - 1];
        if (length < longestWord) {
            words[count - 1][length++] = letter;
        } else {
            cut[count - 1] = true;
        }
    }
}

void TypedWords::clear() {
    count = 0;
    typed = 0;
    inWord = false;
    dropping = false;
}

void LeadingText::take(std::string_view piece) {
    // kept never outgrows keep, so this cannot wrap below zero.
    const std::size_t room = keep - kept.size();
    if (piece.size() > room) {
        more = true;
        piece = piece.substr(0, room);
    }
    kept.append(piece);
}
