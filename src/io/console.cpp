#include "io/console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string_view>

#include "io/printable.h"

WrappedLines::~WrappedLines() {
    to.sputn(line.data(), static_cast<std::streamsize>(line.size()));
    to.pubsync();
}

WrappedLines::int_type WrappedLines::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        put(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
}

std::streamsize WrappedLines::xsputn(const char_type* text, std::streamsize n) {
    for (std::streamsize k = 0; k < n; ++k) {
        put(text[k]);
    }
    return n;
}

void WrappedLines::put(char c) {
    if (c != '\n') {
        line += c;
        return;
    }
    const int room = width();
    if (columnsOf(line) <= room) {
        line += c;
        to.sputn(line.data(), static_cast<std::streamsize>(line.size()));
        line.clear();
        return;
    }
    for (const std::string& part : wrapText(line, room)) {
        to.sputn(part.data(), static_cast<std::streamsize>(part.size()));
        to.sputc('\n');
    }
    line.clear();
}

int WrappedLines::width() const {
    static constexpr int usualWidth = 80;
    winsize size{};
    return ioctl(terminal, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : usualWidth;
}

CheckedOutput::CheckedOutput(int fd) : fd(fd) { setp(buffer.data(), buffer.data() + buffer.size()); }

bool CheckedOutput::drain() {
    const char* from = pbase();
    const char* const end = pptr();
    while (failure == 0 && from < end) {
        const ssize_t put = ::write(fd, from, static_cast<std::size_t>(end - from));
        if (put >= 0) {
            from += put;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd waiting{fd, POLLOUT, 0};
            ::poll(&waiting, 1, -1);
        } else if (errno != EINTR) {
            failure = errno;
        }
    }
    setp(buffer.data(), buffer.data() + buffer.size());
    return failure == 0;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c) {
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize CheckedOutput::xsputn(const char_type* text, std::streamsize n) {
    std::streamsize done = 0;
    while (done < n) {
        if (pptr() == epptr() && !drain()) {
            break;
        }
        const std::streamsize room = epptr() - pptr();
        const std::streamsize part = n - done < room ? n - done : room;
        traits_type::copy(pptr(), text + done, static_cast<std::size_t>(part));
        pbump(static_cast<int>(part));
        done += part;
    }
    return done;
}

int CheckedOutput::sync() { return drain() ? 0 : -1; }

namespace {

// The program named in the message; a new-handler takes no argument.
const char* outOfMemoryProgram = "climb";

[[noreturn]] void outOfMemory() {
    // Nothing may be allocated here: the line is put together on the stack
    // and written in one piece, whatever other threads write.
    constexpr std::string_view tail = ": out of memory\n";
    std::array<char, 64> line{};
    const std::size_t name = std::min(std::strlen(outOfMemoryProgram), line.size() - tail.size());
    std::memcpy(line.data(), outOfMemoryProgram, name);
    std::memcpy(line.data() + name, tail.data(), tail.size());
    const ssize_t ignored = ::write(STDERR_FILENO, line.data(), name + tail.size());
    static_cast<void>(ignored);
    std::_Exit(1);
}

bool continuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U; }

}  // namespace

void reportOutputFailure(const char* program, const CheckedOutput& screen) {
    std::cerr << program << ": cannot write standard output: " << std::strerror(screen.error()) << std::endl;
}

void endOnOutOfMemory(const char* program) {
    outOfMemoryProgram = program;
    std::set_new_handler(outOfMemory);
}

ReadResult readName(LineSource& input, std::string& name) {
    // One byte more than is kept tells whether the cut falls inside a character.
    LeadingText line(longestName + 1);
    const ReadResult result = input.readLine(line);
    name = result == ReadResult::Line ? line.text() : std::string();
    // A line typed with a CR LF ending keeps its CR; left in the name it would
    // send the cursor back to the start of every hand line.
    if (!line.cut() && !name.empty() && name.back() == '\r') {
        name.pop_back();
    }
    if (name.size() > longestName) {
        std::size_t cut = longestName;
        while (cut > 0 && continuesCharacter(name[cut])) {
            --cut;
        }
        name.resize(cut);
    }
    return result;
}

void openClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // isatty, which both programs ask of these streams anyway, tells a
        // closed descriptor (EBADF) from one that is open but no terminal.
        errno = 0;
        if (isatty(fd) == 0 && errno == EBADF) {
            // open takes the lowest free number: this one, the lower ones being open.
            const int opened = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
            if (opened >= 0 && opened != fd) {
                close(opened);
            }
        }
    }
}
