#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The table's protocol, the same for people's terminals and for programs:
// lines of text inside the encrypted connection (the page climb-table(5)
// lists them). A guest's first line names the protocol and its version.
inline constexpr int tableProtocolVersion = 1;
inline constexpr std::string_view tableProtocolName = "climb-table";
// The port a table listens on when none is given.
inline constexpr int defaultTablePort = 7373;

// What the host allows each guest.
struct TableLimits {
    std::size_t longestLine = 1024;              // bytes of one line, its break not counted
    int linesPerSecond = 10;                     // lines a guest may send, on average...
    int burstOfLines = 40;                       // ...and at once
    std::chrono::milliseconds handshake{10000};  // from the connection to its first line
    int waitingConnections = 16;                 // connections not yet seated or watching
    int watchers = 8;                            // guests who watch
    std::size_t mostQueued = 256 * 1024;         // bytes waiting to go to one guest
};

// The words of a line, split at blanks; `rest` after the first word.
struct LineWords {
    std::string_view first;
    std::string_view rest;
};
LineWords splitLine(std::string_view line);

// Lines cut from a stream of bytes, none longer than the limit: a longer
// one is reported as soon as that many bytes have come without a break.
class LineCutter {
public:
    explicit LineCutter(std::size_t longest) : longest(longest) {}
    enum class Next { Line, None, TooLong };
    void append(std::string_view bytes) { pending.append(bytes); }
    std::string& buffer() { return pending; }
    const std::string& buffer() const { return pending; }
    Next take(std::string& line);

private:
    std::size_t longest;
    std::string pending;
};

// An address to listen on or connect to: HOST[:PORT], [V6]:PORT or PORT alone.
struct TableAddress {
    std::string host;  // empty: every address of the machine
    int port = defaultTablePort;
};
// Nothing, with the reason, when the text is no address.
bool parseTableAddress(std::string_view text, bool portAlone, TableAddress& address, std::string& why);

// The text of a line from the other end, made safe to show: no control
// characters, at most `most` characters.
std::string shownText(std::string_view text, int most = 200);
