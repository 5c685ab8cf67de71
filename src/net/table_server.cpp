/*
 * Runs a card table's network side: one thread in loop() polls the sockets, while the thread that
 * plays the match calls await, toSeat, publish and the like. A connection passes from acceptGuests
 * through service and heard to hello, which seats it, lets it watch or refuses it. Lines for
 * guests are queued by sendTo and written by flush. The mutex lock guards the guests, seats and
 * logs; changed wakes those who wait for answers, and a byte in the wake pipe wakes the poll. The
 * private helpers expect lock to be held already.
 */
#include "net/table_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "net/net_socket.h"

using Clock = std::chrono::steady_clock;
using std::chrono::steady_clock;

// A connection goes from Handshake to Hello and then to Seated or Watching; the host's own person
// starts out Seated. Sending away takes two steps: closing lets the queue drain, then gone marks
// the guest for loop() to close and erase. Since erasing happens there alone while the server
// runs, pointers to a Guest stay good in between.
struct TableServer::Guest {
    enum class Phase { Handshake, Hello, Seated, Watching };
    int fd = -1;
    std::unique_ptr<SecureLink> link;  // none for the host's own person, inside the process
    Phase phase = Phase::Handshake;
    // Covers the handshake and the first line together; it no longer matters once the guest is
    // seated or watches.
    Clock::time_point deadline{};
    LineCutter in;
    std::string out;
    // What the guest may still send at once, in lines; heard() refills it by the time passed since
    // refilled.
    double tokens = 0;
    Clock::time_point refilled{};
    int position = -1;
    bool host = false;
    bool closing = false;  // sent away: what is queued goes, then the connection closes
    bool gone = false;
    explicit Guest(std::size_t longest) : in(longest) {}
};

namespace {

constexpr std::size_t longestName = 40;
constexpr std::size_t mostAnswersHeld = 4;
// Lines past this many in one deal still go to the guests present, but are not kept for those who
// come later.
constexpr std::size_t mostLogLines = 4096;
// Bounds one turn of the loop, so that a rush of connections does not hold up the guests already
// here.
constexpr int acceptsAtOnce = 32;
constexpr auto goodbyeTime = std::chrono::milliseconds(1000);

// A name a person may sit with: printable, without blanks at its ends, short.
bool fitName(const std::string& name) {
    if (name.empty() || name.size() > longestName || name.front() == ' ' || name.back() == ' ') {
        return false;
    }
    // A name that would have to be altered to be shown is refused, not mended, because it goes as
    // it is into lines sent to the others.
    return shownText(name, static_cast<int>(longestName)) == name;
}

}  // namespace

TableServer::TableServer(Settings settings) : settings(std::move(settings)) {}

// The order matters: stop() makes the loop end, finish() waits for its thread, and after that
// nobody else uses the descriptors closed here.
TableServer::~TableServer() {
    stop("the host closed the table");
    finish();
    for (const std::unique_ptr<Guest>& guest : guests) {
        ::close(guest->fd);
    }
    if (listener >= 0) {
        ::close(listener);
    }
    for (const int fd : wake) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::unique_ptr<TableServer> TableServer::open(const Settings& settings, std::string& why) {
    std::unique_ptr<TableServer> server(new TableServer(settings));
    server->listener = listenOn(settings.address, why);
    if (server->listener < 0) {
        return nullptr;
    }
    // Taken from the socket and not from the settings, since with port 0 the system picks the
    // port.
    server->boundPort = localPort(server->listener);
    if (pipe(server->wake.data()) != 0) {
        why = std::string("cannot make a pipe: ") + std::strerror(errno);
        return nullptr;
    }
    // Both ends must not block: the loop reads until nothing is left, and wakeUp may write to a
    // full pipe while holding lock.
    for (const int end : server->wake) {
        setNonBlocking(end);
    }
    return server;
}

// The host's person is a guest like the others, over a socket pair and without a link or
// handshake, straight into seat 0. The server keeps ends[0]; the caller gets ends[1] and has to
// close it. -1 when no pair could be made.
int TableServer::seatHost(const std::string& name) {
    std::array<int, 2> ends{};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        return -1;
    }
    setNonBlocking(ends[0]);
    const std::lock_guard<std::mutex> hold(lock);
    auto guest = std::make_unique<Guest>(settings.limits.longestLine);
    guest->fd = ends[0];
    guest->host = true;
    guest->tokens = settings.limits.burstOfLines;
    guest->refilled = monotonicNow();
    // Taken before the pointer moves into guests; the Guest itself stays where it is.
    Guest& seated = *guest;
    guests.push_back(std::move(guest));
    seat(seated, 0, name);
    return ends[1];
}

void TableServer::start() {
    network.start([this] { loop(); });
}

// A failed write can be ignored: when the pipe is full, the bytes in it wake the poll anyway.
void TableServer::wakeUp() const {
    const char byte = 'w';
    const ssize_t written = ::write(wake[1], &byte, 1);
    static_cast<void>(written);
}

// The first ending counts: a later call, or one after the host left, returns at once and its
// reason is dropped. Seated and watching guests get a last line, those still greeting are just
// closed, and the loop has until endBy to send what is queued.
void TableServer::stop(const std::string& reason) {
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (ending) {
            return;
        }
        ending = true;
        endBy = monotonicNow() + goodbyeTime;
        for (const std::unique_ptr<Guest>& guest : guests) {
            if (guest->phase == Guest::Phase::Seated || guest->phase == Guest::Phase::Watching) {
                sendTo(*guest, "over " + reason);
            }
            guest->closing = true;
        }
    }
    // Lets await() and waitToStart() return without waiting further.
    changed.notifyAll();
    wakeUp();
}

bool TableServer::stopping() const {
    const std::lock_guard<std::mutex> hold(lock);
    return ending;
}

void TableServer::finish() {
    // A mutex of its own keeps two callers from joining the same thread. Holding lock here instead
    // would hang, as the loop needs that one to reach its end.
    const std::lock_guard<std::mutex> hold(joining);
    if (network.joinable()) {
        network.join();
    }
}

// Queues the line and writes nothing to the socket; flush() does that on the loop's thread. A
// guest whose queue passes mostQueued is dropped, which can in turn queue lines for the others, so
// callers must expect any guest but the host to be gone afterwards.
void TableServer::sendTo(Guest& guest, const std::string& line) {
    if (guest.gone) {
        return;
    }
    guest.out += line;
    guest.out += '\n';
    // The host's own person, inside the process, is never sent away for
    // reading slowly: a table of programs may outrun it for a moment.
    if (guest.out.size() > settings.limits.mostQueued && !guest.closing && !guest.host) {
        guest.out.clear();
        drop(guest, "it did not read what the table sent");
    }
}

// The refusal is queued before closing is set; the loop drops the guest once the queue has gone
// out.
void TableServer::sendAway(Guest& guest, const std::string& reason) {
    sendTo(guest, "refused " + reason);
    guest.closing = true;
}

// Marks the guest gone and settles what becomes of the seat: the host's going ends the table, a
// seat left before the start becomes free, and one left later stays in its person's name. The
// socket stays open until loop() erases the guest, because callers may be walking through guests
// at this moment.
void TableServer::drop(Guest& guest, const std::string& why) {
    static_cast<void>(why);
    if (guest.gone) {
        return;
    }
    // Set before the lines below are sent, so that sendTo skips this guest and a second drop
    // returns at once.
    guest.gone = true;
    if (guest.phase == Guest::Phase::Seated && guest.position >= 0) {
        Seat& seat = seats[static_cast<std::size_t>(guest.position)];
        // The seat may already belong to a newer connection, which must keep it.
        if (seat.guest == &guest) {
            seat.guest = nullptr;
            if (guest.host && !ending) {
                ending = true;
                endBy = monotonicNow() + goodbyeTime;
                for (const std::unique_ptr<Guest>& other : guests) {
                    if (other.get() != &guest &&
                        (other->phase == Guest::Phase::Seated || other->phase == Guest::Phase::Watching)) {
                        sendTo(*other, "over the host left the table");
                    }
                    other->closing = true;
                }
            } else if (!started) {
                // Forgetting the name as well lets anyone take the seat, and keeps hello() from
                // finding it by the old name.
                seat = Seat{};
                playerLines[static_cast<std::size_t>(guest.position)].clear();
                for (const std::unique_ptr<Guest>& other : guests) {
                    if (other.get() != &guest && other->phase == Guest::Phase::Seated) {
                        sendTo(*other, "player " + std::to_string(guest.position) + " empty");
                    }
                }
            } else {
                // With seat.guest now null this line says "away", while name and person stay, so
                // that hello() can give the seat back.
                playerLine(guest.position);
                tellEveryone("note " + seat.name + " left the table: the computer plays the seat until they come back");
            }
        }
    }
    changed.notifyAll();
}

// Tells everyone who holds a seat, as in "player 2 away Ann", and keeps the line for greet(). It
// reads the Seat, so callers change that first.
void TableServer::playerLine(int position) {
    const Seat& seat = seats[static_cast<std::size_t>(position)];
    const std::string kind = !seat.person ? "computer" : seat.guest == nullptr || seat.away ? "away" : "person";
    std::string line = "player " + std::to_string(position) + " " + kind + " " + seat.name;
    playerLines[static_cast<std::size_t>(position)] = line;
    for (const std::unique_ptr<Guest>& guest : guests) {
        if (guest->phase == Guest::Phase::Seated || guest->phase == Guest::Phase::Watching) {
            sendTo(*guest, line);
        }
    }
}

// Brings a newcomer up to date: the standing lines, the seats, then the deal so far in its order.
// Hands are left out, since watchers are greeted too; seat() sends a player their own.
void TableServer::greet(Guest& guest) {
    for (const std::string& line : standing) {
        if (!line.empty()) {
            sendTo(guest, line);
        }
    }
    for (const std::string& line : playerLines) {
        if (!line.empty()) {
            sendTo(guest, line);
        }
    }
    for (const std::string& line : dealLog) {
        sendTo(guest, line);
    }
}

// Gives the seat to this connection, whether new or returning. The welcome goes first, then the
// state of the table and the hand held for the seat, and last the player line that everybody gets.
void TableServer::seat(Guest& guest, int position, const std::string& name) {
    Seat& place = seats[static_cast<std::size_t>(position)];
    if (place.guest != nullptr && place.guest != &guest) {
        Guest& before = *place.guest;
        sendTo(before, "over you joined the table again from elsewhere");
        before.closing = true;
        before.phase = Guest::Phase::Hello;  // no longer seated: its going changes nothing
    }
    // Read before person is set below, or each newcomer would look like one who returns.
    const bool back = place.person;
    place.name = name;
    place.person = true;
    place.away = false;
    place.guest = &guest;
    guest.phase = Guest::Phase::Seated;
    guest.position = position;
    sendTo(guest, "welcome " + std::to_string(tableProtocolVersion) + " " + std::to_string(position));
    greet(guest);
    if (!place.hand.empty()) {
        sendTo(guest, place.hand);
    }
    playerLine(position);
    if (back && started) {
        tellEveryone("note " + name + " is back: the seat is theirs again from its next turn");
    }
    changed.notifyAll();
}

// Peels the words off one by one: "climb-table 1 join Ann Lee" gives the protocol, "1", "join" and
// the name "Ann Lee", blank included. A guest who may not stay gets a refusal with the reason.
void TableServer::hello(Guest& guest, const std::string& line) {
    const LineWords protocol = splitLine(line);
    const LineWords version = splitLine(protocol.rest);
    const LineWords what = splitLine(version.rest);
    const std::string versionText = std::to_string(tableProtocolVersion);
    if (protocol.first != tableProtocolName || version.first != versionText) {
        sendAway(guest, "this table speaks " + std::string(tableProtocolName) + " " + versionText);
        return;
    }
    if (what.first == "watch" && what.rest.empty()) {
        const auto watching = std::count_if(guests.begin(), guests.end(), [](const std::unique_ptr<Guest>& g) {
            return !g->gone && g->phase == Guest::Phase::Watching;
        });
        // The guest asking is still in Hello and not counted: with a limit of 8, the ninth watcher
        // is refused.
        if (watching >= settings.limits.watchers) {
            sendAway(guest,
                     "the table has as many watchers as it takes (" + std::to_string(settings.limits.watchers) + ")");
            return;
        }
        guest.phase = Guest::Phase::Watching;
        sendTo(guest, "welcome " + versionText + " watch");
        greet(guest);
        return;
    }
    if (what.first != "join") {
        sendAway(guest, "the first line is '" + std::string(tableProtocolName) + " " + versionText +
                            " join NAME' or '... watch'");
        return;
    }
    const std::string name(what.rest);
    if (!fitName(name)) {
        sendAway(guest,
                 "a name is 1 to " + std::to_string(longestName) + " printable characters, without blanks at its ends");
        return;
    }
    for (int position = 0; position < seatCount; ++position) {
        const Seat& place = seats[static_cast<std::size_t>(position)];
        // The name decides who returns to a seat. Once the match has begun, its player gets the
        // seat back even if the old connection still seems alive, as seat() sends that one away.
        // fitName has refused the empty name, so it cannot match a seat without one.
        if (place.name == name) {
            if (!place.person) {
                sendAway(guest, "the computer's seat is named " + name + ": take another name");
            } else if (position == 0) {
                sendAway(guest, "the host sits as " + name + ": take another name");
            } else if (!started && place.guest != nullptr) {
                sendAway(guest, name + " already sits at this table: take another name");
            } else {
                seat(guest, position, name);
            }
            return;
        }
    }
    // Tested after the names, so that players of the match can still return.
    if (started) {
        sendAway(guest, "the match has begun: only its players may join again, and anyone may watch");
        return;
    }
    // Seat 0 is passed over: it is the host's.
    for (int position = 1; position < seatCount; ++position) {
        if (!seats[static_cast<std::size_t>(position)].person) {
            seat(guest, position, name);
            return;
        }
    }
    sendAway(guest, "the table is full");
}

// Takes one line from a guest. With a burst of 40 and 10 lines a second, 40 lines may come at once
// and the next leaves -1 and is refused; half a second of silence gives back 5 tokens.
void TableServer::heard(Guest& guest, const std::string& line, Clock::time_point now) {
    // Each line costs a token; the tokens come back at the rate allowed.
    const double seconds = std::chrono::duration<double>(now - guest.refilled).count();
    guest.refilled = now;
    guest.tokens =
        std::min<double>(settings.limits.burstOfLines, guest.tokens + seconds * settings.limits.linesPerSecond);
    // The answer to a question is no flood, however fast a program plays:
    // the host asks only at the person's turns.
    const bool answer = guest.phase == Guest::Phase::Seated &&
                        seats[static_cast<std::size_t>(guest.position)].guest == &guest &&
                        seats[static_cast<std::size_t>(guest.position)].asked;
    guest.tokens -= answer ? 0 : 1;
    if (guest.tokens < 0 && !guest.host) {
        sendAway(guest, "more than " + std::to_string(settings.limits.linesPerSecond) + " lines a second");
        return;
    }
    switch (guest.phase) {
        case Guest::Phase::Handshake:
            return;
        case Guest::Phase::Hello:
            hello(guest, line);
            return;
        case Guest::Phase::Watching:
            return;
        case Guest::Phase::Seated:
            break;
    }
    Seat& place = seats[static_cast<std::size_t>(guest.position)];
    if (place.guest != &guest) {
        return;
    }
    const LineWords words = splitLine(line);
    // Ends waitToStart() even with seats empty.
    if (words.first == "start" && guest.host) {
        started = true;
    } else if (place.away) {
        // Anything from a person left behind gives them the seat back.
        place.away = false;
        playerLine(guest.position);
        tellEveryone("note " + place.name + " is back: the seat is theirs again from its next turn");
    } else if ((words.first == "play" || words.first == "bid") && place.answers.size() < mostAnswersHeld) {
        // Kept as it came, unread; await() hands it on. With asked now false, further lines cost
        // tokens again until the next question.
        place.answers.push_back(line);
        place.asked = false;
    }
    changed.notifyAll();
}

// Handles what poll reported for one guest. When the handshake finishes here the code goes on to
// read in the same call, since the first line may have come along with its last bytes.
void TableServer::service(Guest& guest, short events, Clock::time_point now) {
    if ((events & (POLLERR | POLLNVAL)) != 0) {
        drop(guest, "the connection failed");
        return;
    }
    if (guest.phase == Guest::Phase::Handshake) {
        const SecureLink::Step step = guest.link->handshake();
        if (step == SecureLink::Step::Done) {
            guest.phase = Guest::Phase::Hello;
        } else if (step != SecureLink::Step::Again) {
            drop(guest, "the handshake failed");
            return;
        }
    }
    if (guest.phase != Guest::Phase::Handshake && (events & (POLLIN | POLLHUP)) != 0) {
        // What one wake-up reads is bounded, so that a guest that floods
        // takes no more of the loop than a line's worth at a time.
        for (int reads = 0; reads < 4 && !guest.gone; ++reads) {
            SecureLink::Step step = SecureLink::Step::Done;
            if (guest.link) {
                step = guest.link->receive(guest.in.buffer());
            } else {
                std::array<char, 4096> buffer{};
                const ssize_t got = ::read(guest.fd, buffer.data(), buffer.size());
                // A read of 0 bytes means the other end closed; with nothing to read yet, or after
                // a signal, the guest waits for the next poll.
                step = got > 0                             ? SecureLink::Step::Done
                       : got == 0                          ? SecureLink::Step::Closed
                       : errno == EAGAIN || errno == EINTR ? SecureLink::Step::Again
                                                           : SecureLink::Step::Failed;
                if (got > 0) {
                    guest.in.append(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
                }
            }
            if (step == SecureLink::Step::Again) {
                break;
            }
            if (step != SecureLink::Step::Done) {
                drop(guest, "the connection closed");
                return;
            }
            std::string line;
            LineCutter::Next next = LineCutter::Next::None;
            // heard() may drop the guest or send it away, so both flags are tested before each
            // further line.
            while (!guest.gone && !guest.closing && (next = guest.in.take(line)) == LineCutter::Next::Line) {
                heard(guest, line, now);
            }
            if (next == LineCutter::Next::TooLong) {
                guest.in.buffer().clear();
                sendAway(guest, "a line is at most " + std::to_string(settings.limits.longestLine) + " bytes");
            }
            // Bytes the link holds already are not reported by poll, so they are read now. A plain
            // socket needs no second read, as poll reports what is left in it.
            if (!(guest.link && guest.link->pending())) {
                break;
            }
        }
    }
}

// Sends what the socket takes without blocking; the rest stays in out, for which the loop then
// asks POLLOUT. Nothing may go before the handshake is done.
void TableServer::flush(Guest& guest) {
    if (guest.gone || guest.out.empty() || guest.phase == Guest::Phase::Handshake) {
        return;
    }
    if (guest.link) {
        const SecureLink::Step step = guest.link->send(guest.out);
        if (step != SecureLink::Step::Done && step != SecureLink::Step::Again) {
            drop(guest, "the connection closed");
        }
        return;
    }
    while (!guest.out.empty()) {
        // MSG_NOSIGNAL makes a closed peer an error to handle here instead of a SIGPIPE, which
        // would end the process.
        const ssize_t sent = ::send(guest.fd, guest.out.data(), guest.out.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno != EAGAIN && errno != EINTR) {
                drop(guest, "the connection closed");
            }
            return;
        }
        guest.out.erase(0, static_cast<std::size_t>(sent));
    }
}

void TableServer::acceptGuests(Clock::time_point now) {
    for (int k = 0; k < acceptsAtOnce; ++k) {
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0) {
            return;
        }
        setNonBlocking(fd);
        // Counted again for each connection, as each one let in adds to it: with 16 waiting, the
        // next is closed.
        const auto waiting = std::count_if(guests.begin(), guests.end(), [](const std::unique_ptr<Guest>& g) {
            return !g->gone && (g->phase == Guest::Phase::Handshake || g->phase == Guest::Phase::Hello);
        });
        if (ending || waiting >= settings.limits.waitingConnections) {
            ::close(fd);  // more at once than the table waits for: closed before a byte is read
            continue;
        }
        keepAlive(fd);
        std::string why;
        auto guest = std::make_unique<Guest>(settings.limits.longestLine);
        guest->fd = fd;
        guest->link = SecureLink::open(*settings.tls, SecureLink::Side::Host, fd, settings.key, why);
        if (!guest->link) {
            ::close(fd);
            continue;
        }
        // The clock starts at the accept and runs on through Hello, so that a silent guest cannot
        // keep its place.
        guest->deadline = now + settings.limits.handshake;
        guest->tokens = settings.limits.burstOfLines;
        guest->refilled = now;
        guests.push_back(std::move(guest));
    }
}

// Each turn has two halves under lock with the poll between them, unlocked. The first sends,
// expires and erases guests and lists what to wait for; the second serves what happened.
void TableServer::loop() {
    std::vector<pollfd> polled;
    std::vector<Guest*> polledGuests;
    while (true) {
        {
            std::unique_lock<std::mutex> hold(lock);
            const Clock::time_point now = monotonicNow();
            for (const std::unique_ptr<Guest>& guest : guests) {
                // Flushing comes first, so that a guest being sent away can get its last line
                // before the empty queue has it dropped.
                flush(*guest);
                const bool waiting = guest->phase == Guest::Phase::Handshake || guest->phase == Guest::Phase::Hello;
                if (waiting && !guest->closing && now >= guest->deadline) {
                    drop(*guest, "it did not finish its handshake in time");
                }
                if (guest->closing && (guest->out.empty() || (ending && now >= endBy))) {
                    drop(*guest, "sent away");
                }
            }
            const auto end = std::remove_if(guests.begin(), guests.end(), [](std::unique_ptr<Guest>& guest) {
                if (!guest->gone) {
                    return false;
                }
                if (guest->link) {
                    guest->link->close();
                }
                ::close(guest->fd);
                return true;
            });
            guests.erase(end, guests.end());
            // Guests left over when the time is up are closed by the destructor.
            if (ending && (guests.empty() || now >= endBy)) {
                return;
            }
            polled.clear();
            polledGuests.clear();
            // Slot 0 is the wake pipe and slot 1 the listener, so the guest at k in polledGuests
            // has slot k + 2.
            polled.push_back({wake[0], POLLIN, 0});
            polled.push_back({listener, static_cast<short>(ending ? 0 : POLLIN), 0});
            Clock::time_point soonest = now + std::chrono::seconds(1);
            for (const std::unique_ptr<Guest>& guest : guests) {
                short events = guest->closing ? 0 : POLLIN;
                const bool handshaking = guest->phase == Guest::Phase::Handshake;
                // During the handshake the link knows whether it must write; queued lines cannot
                // go yet and would make poll return over and over.
                if (handshaking ? guest->link->wantsWrite() : !guest->out.empty()) {
                    events |= POLLOUT;
                }
                polled.push_back({guest->fd, events, 0});
                polledGuests.push_back(guest.get());
                if (handshaking || guest->phase == Guest::Phase::Hello) {
                    soonest = std::min(soonest, guest->deadline);
                }
            }
            if (ending) {
                soonest = std::min(soonest, endBy);
            }
            // The cast cuts off fractions: with 0.4 ms left it gives 0, and the 1 added lets poll
            // sleep past the deadline instead of spinning just before it.
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - now).count() + 1;
            // The other threads can queue lines while this one sleeps. The guests listed stay in
            // place meanwhile, as no other thread erases them.
            hold.unlock();
            poll(polled.data(), polled.size(), static_cast<int>(std::max<long long>(wait, 1)));
        }
        const std::lock_guard<std::mutex> hold(lock);
        const Clock::time_point now = monotonicNow();
        if ((polled[0].revents & POLLIN) != 0) {
            std::array<char, 64> bytes{};
            // Emptied completely, or the next poll would return at once.
            while (::read(wake[0], bytes.data(), bytes.size()) > 0) {
            }
        }
        if ((polled[1].revents & POLLIN) != 0) {
            acceptGuests(now);
        }
        for (std::size_t k = 0; k < polledGuests.size(); ++k) {
            const short events = polled[k + 2].revents;
            // Serving one guest may have dropped another further down the list.
            if (events != 0 && !polledGuests[k]->gone) {
                service(*polledGuests[k], events, now);
            }
        }
    }
}

// Returns when the host says start, when each seat has a person, or when the table ends, which
// stopping() tells apart. A seat without a person gives an empty name: with seats 0 and 2 taken,
// the second of three names is empty.
std::array<std::string, seatCount> TableServer::waitToStart() {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] {
        return ending || started ||
               std::all_of(seats.begin(), seats.end(), [](const Seat& seat) { return seat.person; });
    });
    // From here on a seat left is kept for its person, and new names are refused.
    started = true;
    std::array<std::string, seatCount> names;
    for (std::size_t k = 0; k < seats.size(); ++k) {
        names[k] = seats[k].person ? seats[k].name : std::string();
    }
    return names;
}

void TableServer::seatComputer(int position, const std::string& name) {
    const std::lock_guard<std::mutex> hold(lock);
    Seat& place = seats[static_cast<std::size_t>(position)];
    place.name = name;
    place.person = false;
    playerLine(position);
    wakeUp();
}

// Waits for the seat's answer until the deadline. Ending and absence are tested before the
// answers, so a line from someone who has left or is away is not played.
TableServer::Answer TableServer::await(int position, Clock::time_point deadline, std::string& line) {
    std::unique_lock<std::mutex> hold(lock);
    Seat& place = seats[static_cast<std::size_t>(position)];
    const bool came = changed.waitUntil(hold, deadline, [&place, this] {
        return ending || place.guest == nullptr || place.away || !place.answers.empty();
    });
    if (ending) {
        return Answer::Stopped;
    }
    if (place.guest == nullptr || place.away) {
        return Answer::Gone;
    }
    if (!came) {
        return Answer::TimedOut;
    }
    line = std::move(place.answers.front());
    place.answers.pop_front();
    return Answer::Line;
}

bool TableServer::present(int position) const {
    const std::lock_guard<std::mutex> hold(lock);
    const Seat& place = seats[static_cast<std::size_t>(position)];
    return place.guest != nullptr && !place.away && !ending;
}

// Does nothing for a seat that is empty or away already, so the notes are not repeated. The seat
// comes back when heard() gets a line from the person.
void TableServer::setAway(int position, std::chrono::seconds patience) {
    const std::lock_guard<std::mutex> hold(lock);
    Seat& place = seats[static_cast<std::size_t>(position)];
    if (place.guest == nullptr || place.away) {
        return;
    }
    // Set first, since playerLine derives "away" from it.
    place.away = true;
    sendTo(*place.guest, "away " + std::to_string(patience.count()));
    playerLine(position);
    tellEveryone("note " + place.name + " did not answer within " + std::to_string(patience.count()) +
                 " s: the computer plays the seat until they say anything");
    wakeUp();
}

void TableServer::toSeat(int position, const std::string& line) {
    const std::lock_guard<std::mutex> hold(lock);
    Seat& place = seats[static_cast<std::size_t>(position)];
    if (line.rfind("hand ", 0) == 0 || line == "hand") {
        // Kept for seat(), which sends it again when the person returns; this works with nobody
        // connected too.
        place.hand = line;
    }
    if (line == "go" || line.rfind("ask", 0) == 0) {
        place.answers.clear();  // lines typed before the question answer nothing
        // Makes the answer free of tokens in heard(), until a play or bid has been taken.
        place.asked = true;
    }
    if (place.guest != nullptr) {
        sendTo(*place.guest, line);
        wakeUp();
    }
}

void TableServer::publish(const std::string& line) {
    const std::lock_guard<std::mutex> hold(lock);
    tellEveryone(line);
    wakeUp();
}

// Logs the line for later greetings and queues it for those seated or watching. Code that holds
// lock calls this one, because publish() would lock the same mutex twice.
void TableServer::tellEveryone(const std::string& line) {
    if (dealLog.size() < mostLogLines) {
        dealLog.push_back(line);
    }
    for (const std::unique_ptr<Guest>& guest : guests) {
        if (guest->phase == Guest::Phase::Seated || guest->phase == Guest::Phase::Watching) {
            sendTo(*guest, line);
        }
    }
}

// Each slot holds one lasting line, and a new one replaces the old, so a newcomer hears the
// latest. Setting slot 2 in an empty list makes three entries; greet() skips the two empty ones.
void TableServer::setStanding(std::size_t slot, const std::string& line) {
    const std::lock_guard<std::mutex> hold(lock);
    if (standing.size() <= slot) {
        standing.resize(slot + 1);
    }
    standing[slot] = line;
    for (const std::unique_ptr<Guest>& guest : guests) {
        if (guest->phase == Guest::Phase::Seated || guest->phase == Guest::Phase::Watching) {
            sendTo(*guest, line);
        }
    }
    wakeUp();
}

// Without this a person who joins now would be told the last deal's plays and hand. The standing
// and player lines stay, as they outlast a deal.
void TableServer::newDeal() {
    const std::lock_guard<std::mutex> hold(lock);
    dealLog.clear();
    for (Seat& place : seats) {
        place.hand.clear();
    }
}

// Counts connections, not players: those still greeting or being sent away are in it until the
// loop erases them.
int TableServer::guestCount() const {
    const std::lock_guard<std::mutex> hold(lock);
    return static_cast<int>(guests.size());
}
