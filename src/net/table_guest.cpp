/*
 * Plays the guest's end of a table: it connects with the join code's key, shows what the host
 * sends and sends back what the person types. reachTable makes the TableLink, which carries whole
 * lines over TLS, or over the bare socket when it has no SecureLink. sitAtTable then loops:
 * nextHostLine reads a line and updates the GuestSide, waitForEither chooses between the keyboard
 * and the table, and answerTyped turns the typed text into the protocol's words. GuestSide is the
 * state they share, with the open question in `pending` and the guest's absence in `away`.
 */
#include "net/table_guest.h"

#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ostream>
#include <utility>

#include "net/net_socket.h"
#include "net/net_thread.h"
#include "net/table_sitting.h"

using Clock = std::chrono::steady_clock;

namespace {

// The longest line a host sends: a line of many cards and names is far shorter.
constexpr std::size_t longestHostLine = 4096;

// Never negative, because poll takes a negative timeout as a wait without end.
int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - monotonicNow()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

}  // namespace

// Takes over both the descriptor and the session; the destructor ends the session first, while the
// descriptor is still open to carry the farewell.
TableLink::TableLink(int fd, std::unique_ptr<SecureLink> link) : fd(fd), link(std::move(link)), in(longestHostLine) {}

TableLink::~TableLink() {
    if (link) {
        link->close();
    }
    ::close(fd);
}

// Bytes already taken off the socket no longer make it readable, so a poll would sleep although a
// line is at hand. Callers ask here before they poll.
bool TableLink::holdsBytes() const { return in.buffer().find('\n') != std::string::npos || (link && link->pending()); }

// Returns true as soon as some bytes came, which may be less than a line. On false, `closed` tells
// a lost connection from time run out; it is only ever set to true, so the caller must start it at
// false.
bool TableLink::fill(std::chrono::milliseconds within, bool& closed) {
    const Clock::time_point deadline = monotonicNow() + within;
    while (true) {
        SecureLink::Step step = SecureLink::Step::Again;
        if (link) {
            step = link->receive(in.buffer());
        } else {
            std::array<char, 4096> buffer{};
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got > 0) {
                in.append(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
                step = SecureLink::Step::Done;
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                step = SecureLink::Step::Closed;
            }
        }
        if (step == SecureLink::Step::Done) {
            return true;
        }
        if (step != SecureLink::Step::Again) {
            closed = true;
            return false;
        }
        // TLS may have to write before it can read on, and waiting for input would then stall;
        // wantsWrite tells which way the session is held up.
        pollfd waiting{fd, static_cast<short>(link && link->wantsWrite() ? POLLOUT : POLLIN), 0};
        const int left = msLeft(deadline);
        // The read comes before this check, so a wait of zero still picks up what has already
        // arrived.
        if (left == 0 || poll(&waiting, 1, left) == 0) {
            return false;
        }
    }
}

// Lines already buffered are handed out before the socket is read. The deadline is fixed once, so
// fragments do not extend it: with 1000 ms allowed, a piece of a line arriving after 400 ms leaves
// about 600 for the rest.
TableLink::Next TableLink::receive(std::string& line, std::chrono::milliseconds within) {
    const Clock::time_point deadline = monotonicNow() + within;
    while (true) {
        switch (in.take(line)) {
            case LineCutter::Next::Line:
                return Next::Line;
            case LineCutter::Next::TooLong:
                return Next::TooLong;
            case LineCutter::Next::None:
                break;
        }
        bool closed = false;
        if (!fill(std::chrono::milliseconds(msLeft(deadline)), closed)) {
            return closed ? Next::Closed : Next::None;
        }
    }
}

bool TableLink::send(const std::string& line, std::chrono::milliseconds within) {
    const Clock::time_point deadline = monotonicNow() + within;
    // What has gone is erased from the front, so each retry goes on with exactly the unsent rest
    // and no byte is repeated or skipped.
    std::string bytes = line + "\n";
    while (!bytes.empty()) {
        if (link) {
            const SecureLink::Step step = link->send(bytes);
            if (step == SecureLink::Step::Done) {
                return true;
            }
            if (step != SecureLink::Step::Again) {
                return false;
            }
        } else {
            // MSG_NOSIGNAL makes a closed connection an error here rather than a SIGPIPE, which
            // would by default end the program.
            const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent > 0) {
                bytes.erase(0, static_cast<std::size_t>(sent));
                continue;
            }
            if (errno != EAGAIN && errno != EINTR) {
                return false;
            }
        }
        pollfd waiting{fd, POLLOUT, 0};
        const int left = msLeft(deadline);
        if (left == 0 || poll(&waiting, 1, left) == 0) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<TableLink> reachTable(const GuestSettings& settings, const TlsLibrary& tls, std::string& why) {
    constexpr auto patience = std::chrono::seconds(10);
    // The slow derivation first: the host's time for the handshake runs
    // from the connection on.
    TableKey key{};
    if (!tls.deriveKey(settings.code, key)) {
        why = "cannot work out the key from the code";
        return nullptr;
    }
    const int fd = connectTo(settings.address, patience, why);
    if (fd < 0) {
        return nullptr;
    }
    // Until the TableLink at the end takes the descriptor over, it belongs to this function: a
    // SecureLink does not close it, so each failure from here on must.
    std::unique_ptr<SecureLink> secure = SecureLink::open(tls, SecureLink::Side::Guest, fd, key, why);
    if (!secure) {
        ::close(fd);
        return nullptr;
    }
    // The handshake gets its own 10 seconds, apart from those allowed for connecting.
    const Clock::time_point deadline = monotonicNow() + patience;
    while (true) {
        const SecureLink::Step step = secure->handshake();
        if (step == SecureLink::Step::Done) {
            break;
        }
        if (step == SecureLink::Step::Refused) {
            ::close(fd);
            why = "the table refused the join code: check it with the host (" + secure->error() + ")";
            return nullptr;
        }
        pollfd waiting{fd, static_cast<short>(secure->wantsWrite() ? POLLOUT : POLLIN), 0};
        const int left = msLeft(deadline);
        // The step is tested first, so a closed or failed handshake ends at once instead of
        // polling a connection that will bring nothing more.
        if (step != SecureLink::Step::Again || left == 0 || poll(&waiting, 1, left) == 0) {
            ::close(fd);
            why = step == SecureLink::Step::Again ? "the table did not finish the handshake in time"
                                                  : "the table closed the connection during the handshake";
            return nullptr;
        }
    }
    return std::make_unique<TableLink>(fd, std::move(secure));
}

namespace {

// A line typed at the table, kept whole up to the longest a guest may send.
class TypedLine final : public LineSink {
public:
    // Cuts a piece to the room left below the cap, which is 64 under the longest line so that the
    // word answerTyped puts in front still fits. With 10 characters of room, a piece of 30 adds
    // its first 10 and later pieces add nothing.
    void take(std::string_view piece) override {
        const TableLimits limits;
        text.append(piece.substr(0, limits.longestLine - 64 - std::min(text.size(), limits.longestLine - 64)));
    }
    std::string text;
};

enum class Waited { Input, Table, Closed };

// Waits for the person's input or the table's next line, whichever comes first.
Waited waitForEither(TableLink& link, bool interactive) {
    // Without a person at a terminal nothing is polled: lines the table has already delivered go
    // first, then the input is read directly.
    if (!interactive || link.holdsBytes()) {
        return link.holdsBytes() ? Waited::Table : Waited::Input;
    }
    // The terminal gives each key at once and echoes none while the table is
    // read: the first key wakes the line editor, which shows the line itself.
    termios before{};
    const bool terminal = tcgetattr(STDIN_FILENO, &before) == 0;
    if (terminal) {
        termios keys = before;
        keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    }
    std::array<pollfd, 2> waiting{pollfd{STDIN_FILENO, POLLIN, 0}, pollfd{link.descriptor(), POLLIN, 0}};
    int ready = 0;
    // A signal handled during the wait interrupts poll without anything being ready, so the wait
    // starts again.
    while ((ready = poll(waiting.data(), waiting.size(), -1)) < 0 && errno == EINTR) {
    }
    // Put back before any return, so the line editor finds the terminal as it was. TCSANOW also
    // keeps the key that ended the wait in the queue, where TCSAFLUSH would throw it away.
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &before);
    }
    if (ready < 0) {
        return Waited::Closed;
    }
    // The table wins when both are ready, so the person's line is not taken before the news is
    // shown. A hang-up counts as the table too: the next read then finds the connection closed.
    return (waiting[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 ? Waited::Table : Waited::Input;
}

}  // namespace

HostNext nextHostLine(TableLink& link, GuestSide& side, std::chrono::milliseconds within) {
    HostNext next;
    std::string line;
    const TableLink::Next got = link.receive(line, within);
    if (got == TableLink::Next::None) {
        return next;
    }
    // A closed connection and a line over the limit end the sitting alike.
    if (got != TableLink::Next::Line) {
        next.kind = HostNext::Kind::Ends;
        next.status = 1;
        next.words = "climb: the connection to the table was lost: the deal ends here";
        return next;
    }
    next.kind = HostNext::Kind::Line;
    next.heard = takeHostLine(side.table, line);
    switch (next.heard.asks) {
        case HostAsks::Refused:
            next.kind = HostNext::Kind::Ends;
            next.status = 1;
            next.words = "climb: the table refused: " + next.heard.shown;
            break;
        case HostAsks::Over: {
            // Only these exact words from the host count as a normal end, with status 0 and
            // nothing more to say; any other reason gives status 1 and is shown.
            const bool ended = next.heard.shown == "the match is over";
            next.kind = HostNext::Kind::Ends;
            next.status = ended ? 0 : 1;
            next.words = ended ? std::string() : "climb: " + next.heard.shown + "; the deal ends for everyone";
            side.pending = HostAsks::Nothing;
            break;
        }
        case HostAsks::Play:
        case HostAsks::Bid:
            // A new question replaces an unanswered one and shows that the host counts the guest
            // as present.
            side.pending = next.heard.asks;
            side.away = false;
            break;
        case HostAsks::Nothing:
            // A prefix test on the raw line. Being away withdraws the open question, so the next
            // thing typed is sent as "back" and not as a play or bid.
            if (line.rfind("away", 0) == 0) {
                side.away = true;
                side.pending = HostAsks::Nothing;
            }
            break;
    }
    return next;
}

// Words the answer by the open question, then clears it so that one question gets one answer. For
// a bid, "2" becomes "bid 2" and an empty or blank line "bid pass"; with no question open the
// typed text is dropped and "back" is sent.
std::string answerTyped(GuestSide& side, const std::string& typed) {
    std::string answer = "back";
    if (side.pending == HostAsks::Play) {
        answer = "play " + typed;
    } else if (side.pending == HostAsks::Bid) {
        answer = typed.find_first_not_of(' ') == std::string::npos ? "bid pass" : "bid " + typed;
    }
    side.pending = HostAsks::Nothing;
    side.away = false;
    return answer;
}

int sitAtTable(TableLink& link, LineSource& input, std::ostream& out, std::ostream& err,
               const SittingSettings& settings) {
    GuestSide side;
    while (true) {
        // The second's limit only paces the loop: when no line came, the table is simply asked
        // again.
        const HostNext next = nextHostLine(link, side, std::chrono::seconds(1));
        if (next.kind == HostNext::Kind::None) {
            continue;
        }
        if (next.kind == HostNext::Kind::Ends) {
            // Flushed first, so that the table's last lines appear before the closing words on the
            // other stream.
            out.flush();
            if (!next.words.empty()) {
                err << next.words << std::endl;
            }
            return next.status;
        }
        if (!next.heard.shown.empty()) {
            out << next.heard.shown << std::endl;
        }
        if (next.heard.asks == HostAsks::Play || next.heard.asks == HostAsks::Bid) {
            const GuestTable& table = side.table;
            out << seatName(table, table.me) << " holds: ";
            writeFaces(out, table.hand);
            out << "\n"
                << (side.pending == HostAsks::Play
                        ? "Please input the cards you want to play."
                        : "Please bid 1, 2 or 3, or enter nothing to pass." +
                              (table.bids.empty() ? std::string() : " The bids so far: " + table.bids + "."))
                << std::endl;
        }
        // With no question open there is nothing to read from the person, except at a terminal
        // while away, where any line means coming back.
        if (side.pending == HostAsks::Nothing && !(side.away && settings.interactive)) {
            continue;
        }
        // At a terminal the table goes on being shown until the person types.
        const Waited waited = waitForEither(link, settings.interactive);
        // The question stays in side.pending, so once the table's line is shown the person can
        // still answer it, unless that line withdrew it.
        if (waited == Waited::Table) {
            continue;
        }
        TypedLine typed;
        // A failed wait is treated like the end of input, so both leave the table with status 1.
        const ReadResult read = waited == Waited::Closed ? ReadResult::End : input.readLine(typed);
        if (read != ReadResult::Line) {
            err << "climb: you left the table" << std::endl;
            return 1;
        }
        // A line that cannot go is no end by itself: what the table sent
        // before it closed (its last word among it) is read first.
        link.send(answerTyped(side, typed.text));
    }
}
