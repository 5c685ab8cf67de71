#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

#include "io/line_source.h"
#include "net/secure_link.h"
#include "net/table_protocol.h"
#include "net/table_sitting.h"

// One end of a table's connection as a guest holds it: whole lines in and
// out, every wait bounded. Without a secure link it is the host's own
// person's socket inside the process.
class TableLink {
public:
    TableLink(int fd, std::unique_ptr<SecureLink> link);
    ~TableLink();
    TableLink(const TableLink&) = delete;
    TableLink& operator=(const TableLink&) = delete;
    TableLink(TableLink&&) = delete;
    TableLink& operator=(TableLink&&) = delete;

    enum class Next { Line, None, Closed, TooLong };
    // The next line, waiting at most `within` for it.
    Next receive(std::string& line, std::chrono::milliseconds within);
    // Writes the line and its break, within `within`; false when it could not.
    bool send(const std::string& line, std::chrono::milliseconds within = std::chrono::seconds(10));
    // Whether a line or bytes wait already, so that the socket need not be polled.
    bool holdsBytes() const;
    int descriptor() const { return fd; }

private:
    bool fill(std::chrono::milliseconds within, bool& closed);
    int fd;
    std::unique_ptr<SecureLink> link;
    LineCutter in;
};

// How a guest reaches a table.
struct GuestSettings {
    TableAddress address;
    std::string code;  // already in its plain form
    bool watch = false;
};

// Connects, completes the handshake and greets the table; nothing, with
// the reason, when any of it fails (a wrong code among them).
std::unique_ptr<TableLink> reachTable(const GuestSettings& settings, const TlsLibrary& tls, std::string& why);

// A person's side of the table: the table as the host's lines told it, the
// question asked and not yet answered, and whether the computer stands in
// for the person (away), so that any line they type takes the seat back.
struct GuestSide {
    GuestTable table;
    HostAsks pending = HostAsks::Nothing;
    bool away = false;
};

// The host's next line, waited for at most `within` and taken into the
// side. Ends says the sitting is over: the table went, refused the guest
// or ended (heard.asks is then Over), with the status to exit with and the
// words for standard error, if any.
struct HostNext {
    enum class Kind { None, Line, Ends };
    Kind kind = Kind::None;
    HostLine heard;
    int status = 0;
    std::string words;
};
HostNext nextHostLine(TableLink& link, GuestSide& side, std::chrono::milliseconds within);

// The line that answers what is pending with what the person typed (a
// play, a bid, or "back" to take the seat back), and the side's question
// counted as answered.
std::string answerTyped(GuestSide& side, const std::string& typed);

// What a person at the table sees, and how.
struct SittingSettings {
    bool watch = false;
    bool interactive = false;  // the input is a terminal: the table is read while the person types nothing
    bool screen = false;       // the table drawn on the whole terminal
};

// The table at a person's terminal, until the match ends or the table
// goes: what the host sends, shown as it comes, and the person's plays and
// bids sent when asked. The status to exit with.
int sitAtTable(TableLink& link, LineSource& input, std::ostream& out, std::ostream& err,
               const SittingSettings& settings);
