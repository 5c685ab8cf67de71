/*
 * Turns raw text into the parts the table's protocol needs: the words of a line, the lines of a
 * byte stream, a host and port, and text fit to show. Bytes gather in a LineCutter until a break
 * comes, and take hands out one line a call. splitLine then peels off the first word, so that
 * calling it again on rest walks through the line. Failures come back as values, for an address
 * with the reason in words.
 */
#include "net/table_protocol.h"

#include "io/printable.h"

// Both views point into the bytes of line, which must outlive them. Blanks inside and after rest
// stay: " join  Ann Lee" gives "join" and "Ann Lee".
LineWords splitLine(std::string_view line) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) {
        return {line.substr(start), {}};
    }
    const std::size_t rest = line.find_first_not_of(' ', end);
    return {line.substr(start, end - start), rest == std::string_view::npos ? std::string_view() : line.substr(rest)};
}

LineCutter::Next LineCutter::take(std::string& line) {
    const std::size_t end = pending.find('\n');
    if (end == std::string::npos) {
        return pending.size() > longest ? Next::TooLong : Next::None;
    }
    // The '\r' of a two-byte break does not count: with a limit of 1024, a '\n' at index 1025
    // passes if a '\r' stands just before it.
    if (end > longest + 1 || (end == longest + 1 && pending[end - 1] != '\r')) {
        return Next::TooLong;
    }
    line.assign(pending, 0, end > 0 && pending[end - 1] == '\r' ? end - 1 : end);
    pending.erase(0, end + 1);
    return Next::Line;
}

bool parseTableAddress(std::string_view text, bool portAlone, TableAddress& address, std::string& why) {
    std::string_view host = text;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            why = "an address in brackets lacks its ']'";
            return false;
        }
        host = text.substr(1, close - 1);
        const std::string_view after = text.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                why = "a ':' and the port follow an address in brackets";
                return false;
            }
            port = after.substr(1);
        }
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        if (text.find(':') != colon) {
            host = text;  // an IPv6 address without a port
        } else {
            host = text.substr(0, colon);
            port = text.substr(colon + 1);
        }
    } else if (portAlone && !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) {
        host = {};
        port = text;
    }
    if (!portAlone && host.empty()) {
        why = "the address names no host";
        return false;
    }
    address.host = std::string(host);
    address.port = defaultTablePort;
    if (!port.empty() || (text.size() > 0 && text.back() == ':')) {
        int value = 0;
        for (const char c : port) {
            // Testing value before the next digit goes in keeps it from overflowing: it reaches
            // 65535 * 10 + 9 at most.
            if (c < '0' || c > '9' || value > 65535) {
                why = "a port is a number from 0 to 65535";
                return false;
            }
            value = value * 10 + (c - '0');
        }
        if (port.empty() || value > 65535 || (!portAlone && value == 0)) {
            why = "a port is a number from " + std::string(portAlone ? "0" : "1") + " to 65535";
            return false;
        }
        address.port = value;
    }
    return true;
}

std::string shownText(std::string_view text, int most) { return printable(text, false, most); }
