#include "cli/table_play.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/score.h"
#include "io/console.h"
#include "net/join_code.h"
#include "net/net_socket.h"
#include "net/net_thread.h"
#include "net/secure_link.h"
#include "net/table_guest.h"
#include "net/table_screen_guest.h"
#include "net/table_server.h"
#include "record/deal_recorder.h"
#include "record/record_file.h"
#include "terminal/line_editor.h"

namespace {

// What a signal handler needs: the terminal's settings to put back, and
// where to tell the hosted table to stop.
struct TableSignals {
    bool terminalSaved = false;
    termios terminal{};
    // The write end of HostStopper's pipe, or -1 when there is none; the handler tells a host from
    // a guest by it.
    volatile int stopFd = -1;
    volatile std::sig_atomic_t signal = 0;
    // The bytes that take the terminal out of the screen's mode, while it is open.
    std::array<char, 256> leaving{};
    // Zero while no screen is open, which makes restoreTerminal's write an empty one.
    volatile std::size_t leavingLength = 0;
};
// Global because a signal handler is passed nothing but the signal's number.
TableSignals tableSignals;

// Runs inside the signal handler as well as on the watcher's thread, so it keeps to tcsetattr and
// write, which POSIX allows in a handler: no streams and no allocation.
void restoreTerminal() {
    if (tableSignals.terminalSaved) {
        tcsetattr(STDIN_FILENO, TCSANOW, &tableSignals.terminal);
    }
    const ssize_t written = write(STDOUT_FILENO, tableSignals.leaving.data(), tableSignals.leavingLength);
    static_cast<void>(written);
}

// At the host: the signal is handed to the host's stopper, which ends the
// run. At a guest: the run ends at once.
void onTableSignal(int signal) {
    // Stored before the byte is written, so the number is there when the watcher wakes and calls
    // signalStatus.
    tableSignals.signal = signal;
    if (tableSignals.stopFd >= 0) {
        const char byte = 's';
        const ssize_t written = write(tableSignals.stopFd, &byte, 1);
        static_cast<void>(written);
        return;
    }
    restoreTerminal();
    constexpr std::string_view note = "\nclimb: you left the table\n";
    const ssize_t written = write(STDERR_FILENO, note.data(), note.size());
    static_cast<void>(written);
    // _exit runs no destructors and flushes no streams, which a handler must not do. SIGTERM,
    // number 15, gives status 143.
    _exit(signal == SIGINT ? exitInterrupted : 128 + signal);
}

// Means something only once a signal has been caught, so callers check or know that first.
int signalStatus() { return tableSignals.signal == SIGINT ? exitInterrupted : 128 + tableSignals.signal; }

// Ends a hosted run on a signal, whatever its other threads are doing: the
// person's terminal may wait for a line long after the match and the
// network have ended, and nothing else would then read the signal's word.
// On its own thread it waits for the handler's byte, stops the table (every
// guest is told), waits for the match to close its record, lets the guests
// take their last line, and ends the process, unless the run ends by itself
// within a moment.
class HostStopper {
public:
    // Bytes through its pipe: from the signal handler, from the match's end,
    // and from the run's own end.
    static constexpr char signalled = 's';
    static constexpr char matchEnded = 'm';
    static constexpr char runEnded = 'r';

    // If no pipe can be made, stopFd stays -1 and a signal takes the guest's path, ending the
    // process at once.
    explicit HostStopper(TableServer& server) : server(server) {
        if (pipe(ends.data()) != 0) {
            return;
        }
        // The handler must never block on a full pipe. The read end stays blocking, since the
        // watcher has nothing else to do but wait.
        setNonBlocking(ends[1]);
        tableSignals.stopFd = ends[1];
        watcher.start([this] { watch(); });
    }
    // The order matters: the watcher is woken and joined while the pipe is still open, and stopFd
    // is withdrawn before the close, so the handler cannot write to a descriptor number that has
    // since been given to something else.
    ~HostStopper() {
        tell(runEnded);
        watcher.join();
        tableSignals.stopFd = -1;
        for (const int fd : ends) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    HostStopper(const HostStopper&) = delete;
    HostStopper& operator=(const HostStopper&) = delete;
    HostStopper(HostStopper&&) = delete;
    HostStopper& operator=(HostStopper&&) = delete;

    void tell(char byte) const {
        const ssize_t written = write(ends[1], &byte, 1);
        static_cast<void>(written);
    }

private:
    // The most the run is given to end by itself once the table has ended.
    static constexpr int graceMs = 1000;

    // The two bytes may come in either order. A match that ends without a signal keeps the loop
    // waiting, so a later Ctrl-C can still end a run whose terminal is waiting for a line;
    // runEnded leaves at once.
    void watch() {
        bool stopped = false;
        bool ended = false;
        while (true) {
            char byte = 0;
            const ssize_t got = read(ends[0], &byte, 1);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0 || byte == runEnded) {
                return;
            }
            stopped = stopped || byte == signalled;
            ended = ended || byte == matchEnded;
            if (stopped) {
                server.stop("the host stopped the table");
            }
            // matchEnded is sent after playTableMatch has returned, so by now the record has its
            // last line. Leaving on the signal alone could cut it off in the middle of a deal.
            if (stopped && ended) {
                break;
            }
        }
        server.finish();
        pollfd waiting{ends[0], POLLIN, 0};
        // The destructor's byte wakes this poll when the main thread gets out in time. After 1000
        // ms without a byte that thread is taken to be stuck, and the process is ended from here.
        if (poll(&waiting, 1, graceMs) == 1) {
            return;  // the run ends by itself, with the signal's status
        }
        restoreTerminal();
        constexpr std::string_view note = "\nclimb: the host stopped the table; the deal ends for everyone\n";
        const ssize_t written = write(STDERR_FILENO, note.data(), note.size());
        static_cast<void>(written);
        _exit(signalStatus());
    }

    // Held by reference, so the server must outlive the stopper; hostTable declares it first for
    // that.
    TableServer& server;
    std::array<int, 2> ends{-1, -1};
    NetThread watcher;
};

void catchSignals() {
    // Saved before the handlers are installed, so a handler never finds half-filled settings.
    // terminalSaved stays false when input is no terminal, and restoreTerminal then leaves the
    // settings alone.
    tableSignals.terminalSaved = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &tableSignals.terminal) == 0;
    struct sigaction action {};
    // No SA_RESTART is set, so a system call that a signal interrupts may fail with EINTR, as the
    // watcher's read loop expects.
    action.sa_handler = onTableSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    // Writing to a connection whose other end is gone then fails with an error the caller can
    // handle, where by default SIGPIPE would kill the process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
}

// A line typed before the table: the name, the code.
bool askLine(LineSource& input, std::ostream& out, const char* prompt, std::string& line) {
    out << prompt << std::endl;
    // Text cut short by the end of input still counts as an answer. An empty line also returns
    // true, so a caller that needs words must check for them.
    return readName(input, line) == ReadResult::Line || !line.empty();
}

// The person's name: --name's, or typed.
bool askName(const Options& options, LineSource& input, std::ostream& out, std::string& name) {
    if (options.name) {
        // The given name goes through the same readName as a typed one, so both are held to the
        // same rules.
        TextLineSource given(*options.name);
        readName(given, name);
        return !name.empty();
    }
    return askLine(input, out, "Please input your name:", name) && !name.empty();
}

// The person at the table, in lines or on the screen.
int sit(TableLink& link, LineSource& input, std::ostream& out, std::ostream& err, const SittingSettings& settings) {
    if (!settings.screen) {
        return sitAtTable(link, input, out, err, settings);
    }
    std::string why;
    const std::unique_ptr<FullScreen> screen = FullScreen::open(why);
    if (!screen) {
        err << "climb: cannot open the screen: " << why << std::endl;
        return exitUnfinished;
    }
    // Copied to a fixed array because the handler must not touch a std::string. The length is set
    // after the bytes, so a signal in between writes nothing instead of a partial sequence; what
    // exceeds 256 bytes is dropped.
    const std::string& leaving = screen->leavingBytes();
    const std::size_t length = std::min(leaving.size(), tableSignals.leaving.size());
    std::copy(leaving.begin(), leaving.begin() + static_cast<std::ptrdiff_t>(length), tableSignals.leaving.begin());
    tableSignals.leavingLength = length;
    std::string words;
    const int status = sitAtTableOnScreen(link, *screen, words);
    screen->close();
    // The terminal has left the screen's mode, so a later signal must not send the bytes again.
    // The closing words wait until now to land on the ordinary terminal.
    tableSignals.leavingLength = 0;
    if (!words.empty()) {
        err << words << std::endl;
    }
    return status;
}

// Everything that can fail without a guest is tried before the table is announced: address, code,
// key, record file, port, name. The record and the server are declared before the stopper and the
// game thread, which use them, and so outlive both.
int hostTable(const Options& options, const TlsLibrary& tls, LineSource& input, std::ostream& out, std::ostream& err,
              bool interactive) {
    TableServer::Settings settings;
    std::string why;
    if (!parseTableAddress(options.host, true, settings.address, why)) {
        err << "climb: --host " << shownText(options.host, 60) << ": " << why << std::endl;
        return exitUsage;
    }
    std::string code;
    if (!options.code.empty()) {
        const std::optional<std::string> plain = plainJoinCode(options.code, why);
        if (!plain) {
            err << "climb: --code: " << why << std::endl;
            return exitUsage;
        }
        // The plain form is kept, since the key is derived from the code's exact characters and
        // the guests' codes pass through the same plainJoinCode.
        code = *plain;
    } else {
        std::array<unsigned char, joinCodeWords> bytes{};
        if (!tls.randomBytes(bytes.data(), bytes.size())) {
            err << "climb: cannot draw a join code" << std::endl;
            return exitUnfinished;
        }
        code = joinCodeOf(bytes);
    }
    if (!tls.deriveKey(code, settings.key)) {
        err << "climb: cannot work out the table's key" << std::endl;
        return exitUnfinished;
    }
    settings.tls = &tls;
    std::unique_ptr<RecordFile> record;
    if (!options.record.empty()) {
        record = RecordFile::open(options.record, why);
        if (!record) {
            err << "climb: " << why << std::endl;
            return exitUnfinished;
        }
    }
    const std::unique_ptr<TableServer> server = TableServer::open(settings, why);
    if (!server) {
        err << "climb: " << why << std::endl;
        return exitUnfinished;
    }
    std::string name;
    if (!askName(options, input, out, name)) {
        err << "climb: the host needs a name" << std::endl;
        return exitUnfinished;
    }
    const int own = server->seatHost(name);
    if (own < 0) {
        err << "climb: cannot seat the host" << std::endl;
        return exitUnfinished;
    }
    err << "climb: the table is open on port " << server->port() << "; join code: " << code << "\n"
        << "climb: friends type: climb --join THIS-HOST:" << server->port() << " --code '" << code << "'\n"
        << "climb: press Enter to start; the computer takes every seat nobody has taken" << std::endl;
    // Must exist before the game thread, which reports the end of the match to it. Until this line
    // a signal ends the process at once, as at a guest.
    HostStopper stopper(*server);
    server->start();
    TableMatch match;
    match.seed = options.seed;
    match.randomDeal = options.randomDeal;
    match.deals = options.deals;
    match.bidding = options.bidding;
    match.opponents = options.opponents;
    match.think = options.think;
    match.patience = std::chrono::seconds(options.patience);
    match.record = record.get();
    match.recordComment = recordComment(options) + ", at a table over the network";
    // Captures by reference, so hostTable must join this thread before it returns. The guests are
    // told why the table ends first, and the stopper hears of it once the match has returned.
    NetThread game([&server, &match, &stopper] {
        const TableOutcome outcome = playTableMatch(*server, match);
        server->stop(outcome.finished ? "the match is over" : "the host stopped the table");
        stopper.tell(HostStopper::matchEnded);  // the record is closed
    });
    // The host's terminal uses what seatHost returned and speaks the same lines as a guest's.
    TableLink link(own, nullptr);
    TypedWords start;
    // What the line says does not matter, only that one was entered. At the end of input nothing
    // is sent, nobody sits down, and the stop below releases the match from its wait.
    const bool started = input.readLine(start) == ReadResult::Line && link.send("start");
    SittingSettings sitting;
    sitting.interactive = interactive;
    sitting.screen = options.screen;
    const int status = started ? sit(link, input, out, err, sitting) : exitUnfinished;
    // Must come before the join: the game thread may be waiting for the start or for a person's
    // line, and the stop is what lets it return.
    server->stop("the host left the table");
    game.join();
    server->finish();
    // A signal's status wins over the sitting's, because the stopped table also ends the sitting
    // in its own way.
    return tableSignals.signal != 0 ? signalStatus() : status;
}

int guestAtTable(const Options& options, const TlsLibrary& tls, LineSource& input, std::ostream& out, std::ostream& err,
                 bool interactive) {
    GuestSettings settings;
    settings.watch = !options.watch.empty();
    const std::string& where = settings.watch ? options.watch : options.join;
    std::string why;
    if (!parseTableAddress(where, false, settings.address, why)) {
        err << "climb: " << (settings.watch ? "--watch " : "--join ") << shownText(where, 60) << ": " << why
            << std::endl;
        return exitUsage;
    }
    std::string typedCode = options.code;
    if (typedCode.empty() && !askLine(input, out, "Please input the join code:", typedCode)) {
        err << "climb: no join code" << std::endl;
        return exitUnfinished;
    }
    const std::optional<std::string> code = plainJoinCode(typedCode, why);
    if (!code) {
        err << "climb: the join code: " << why << std::endl;
        return exitUsage;
    }
    settings.code = *code;
    std::string name;
    // A watcher takes no seat, so no name is asked for and the greeting below carries none.
    if (!settings.watch && !askName(options, input, out, name)) {
        err << "climb: a seat needs a name" << std::endl;
        return exitUnfinished;
    }
    const std::unique_ptr<TableLink> link = reachTable(settings, tls, why);
    if (!link) {
        err << "climb: " << why << std::endl;
        return exitUnfinished;
    }
    // The first line a guest sends: protocol name, version and purpose. A player called Ann ends
    // it with " join Ann", a watcher with " watch".
    const std::string hello = std::string(tableProtocolName) + " " + std::to_string(tableProtocolVersion) +
                              (settings.watch ? " watch" : " join " + name);
    if (!link->send(hello)) {
        err << "climb: the connection to the table was lost" << std::endl;
        return exitUnfinished;
    }
    SittingSettings sitting;
    sitting.watch = settings.watch;
    sitting.interactive = interactive;
    sitting.screen = options.screen;
    return sit(*link, input, out, err, sitting);
}

}  // namespace

int playAtTable(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.screen && (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)) {
        err << "climb: --screen needs a terminal on standard input and output" << std::endl;
        return exitUsage;
    }
    std::string why;
    const std::unique_ptr<TlsLibrary> tls = TlsLibrary::load(why);
    if (!tls) {
        err << "climb: " << why << std::endl;
        return exitUnfinished;
    }
    // Before openLineEditor, so that the settings saved for the way out are those the terminal had
    // before an editor could change them.
    catchSignals();
    const std::unique_ptr<LineEditor> editor = openLineEditor();
    const bool interactive = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    FdLineSource plain(STDIN_FILENO);
    // Without an editor the lines are read straight from standard input. Both sources are locals
    // here and last until the table is left.
    LineSource& input = editor ? static_cast<LineSource&>(*editor) : plain;
    return options.host.empty() ? guestAtTable(options, *tls, input, out, err, interactive)
                                : hostTable(options, *tls, input, out, err, interactive);
}

// The match itself, in the same unit as the command line's table: one
// static initializer fewer for every run of the game to pay for.
namespace {

using Clock = std::chrono::steady_clock;

// The standing lines' places, in the order a newcomer is given them.
constexpr std::size_t tableSlot = 0;
constexpr std::size_t scoreSlot = 1;

// The most refused lines one turn takes before the computer plays it.
constexpr int mostRefusals = 50;

// A person's seat at the table. The person is asked over the network and
// their lines judged here; while they are gone or silent, the computer of
// the host's level, told everything the seat is told, plays instead.
class RemoteSeat final : public KavPlayer {
public:
    RemoteSeat(std::string name, std::ostream& out, TableServer& server, int position,
               std::unique_ptr<KavPlayer> standIn, std::chrono::seconds patience)
        : KavPlayer(std::move(name), out),
          server(server),
          position(position),
          standIn(std::move(standIn)),
          patience(patience) {}

    void takeCards(std::vector<Card> group) override {
        standIn->takeCards(group);
        KavPlayer::takeCards(std::move(group));
    }
    void takeCard(Card card) override {
        standIn->takeCard(card);
        KavPlayer::takeCard(std::move(card));
    }
    void setSeat(int seat) override {
        if (const DealState* deal = dealSatAt()) {
            standIn->sitAt(*deal);
        }
        standIn->setSeat(seat);
        KavPlayer::setSeat(seat);
        tellHand();
    }
    void observePlay(int seat, std::vector<Card> group) override { standIn->observePlay(seat, std::move(group)); }

    std::vector<Card> play() override {
        // One deadline serves the whole turn, so refused lines win no extra time: with 60 seconds,
        // a refusal after 40 leaves 20 for the next try.
        const Clock::time_point deadline = monotonicNow() + patience;
        for (int refusals = 0; refusals < mostRefusals && server.present(position); ++refusals) {
            tellHand();
            server.toSeat(position, "go");
            std::string line;
            const TableServer::Answer answer = await(deadline, line, "play");
            if (answer == TableServer::Answer::Stopped) {
                // The table has stopped, so no computer play is made; playTableMatch finds the
                // deal cut short and ends the match.
                leaveDeal();
                return {};
            }
            if (answer != TableServer::Answer::Line) {
                break;
            }
            // Drops the word "play", which await has matched: "play 3 3" leaves " 3 3". The bare
            // word gives no cards, and judgePlay decides whether passing is allowed.
            std::vector<Card> cards = cardsOf(line.substr(4));
            const PlayVerdict verdict = judgePlay(cards);
            if (verdict == PlayVerdict::Accepted) {
                removeCards(cards);
                standIn->removeCards(cards);
                return cards;
            }
            server.toSeat(position, "refused " + std::string(verdictReason(verdict)));
        }
        return playedByComputer();
    }

    int bid(const BidsSoFar& bids) override {
        const Clock::time_point deadline = monotonicNow() + patience;
        std::string question = "askbid";
        for (int k = 0; k < bids.count; ++k) {
            question += " " + std::string(bidWord(bids.bids[static_cast<std::size_t>(k)]));
        }
        for (int refusals = 0; refusals < mostRefusals && server.present(position); ++refusals) {
            tellHand();
            server.toSeat(position, question);
            std::string line;
            const TableServer::Answer answer = await(deadline, line, "bid");
            if (answer == TableServer::Answer::Stopped) {
                leaveDeal();
                return passBid;
            }
            if (answer != TableServer::Answer::Line) {
                break;
            }
            const LineWords words = splitLine(std::string_view(line).substr(3));
            // A bare "bid" counts as a pass. A word that is no bid gives a negative number and is
            // refused below, as is anything after the bid, such as "bid 2 3".
            const int bid = words.first.empty() ? passBid : bidOfWord(words.first);
            if (bid >= 0 && words.rest.empty() && bids.allows(bid)) {
                return bid;
            }
            server.toSeat(position, "refused A bid is 1, 2 or 3, higher than the bids so far; pass passes.");
        }
        return standIn->bid(bids);
    }

private:
    static std::vector<Card> cardsOf(const std::string& faces) {
        std::vector<Card> cards;
        // Takes one word at a time until none is left, so "3 3 10" makes three cards and a blank
        // string none. Whether they are held or make a valid play is left to judgePlay.
        for (std::string_view rest = faces;;) {
            const LineWords words = splitLine(rest);
            if (words.first.empty()) {
                return cards;
            }
            cards.emplace_back(std::string(words.first));
            rest = words.rest;
        }
    }

    // Sent to this seat alone, as the hand is secret from the others. It is repeated before each
    // question, so the terminal starts from the true hand after a refusal.
    void tellHand() { server.toSeat(position, "hand " + joinFaces(getHand())); }

    // The person's next line of the kind asked for; other lines are passed over.
    TableServer::Answer await(Clock::time_point deadline, std::string& line, std::string_view kind) {
        // The deadline is a point in time, so passing over a line, such as a late "bid" when a
        // play is wanted, does not lengthen the wait.
        while (true) {
            const TableServer::Answer answer = server.await(position, deadline, line);
            if (answer == TableServer::Answer::TimedOut) {
                server.setAway(position, patience);
            }
            if (answer != TableServer::Answer::Line || splitLine(line).first == kind) {
                return answer;
            }
        }
    }

    std::vector<Card> playedByComputer() {
        std::vector<Card> cards = standIn->play();
        removeCards(cards);
        return cards;
    }

    TableServer& server;
    // The place at the table, counted from 0, by which the server knows the person; the `seat`
    // passed to setSeat is the game's own number.
    int position;
    std::unique_ptr<KavPlayer> standIn;
    std::chrono::seconds patience;
};

// Tells the table of the deal as it goes: only what every seat may see.
class TableTeller final : public DealWatcher {
public:
    // The players must be given in the order of their places, since an index into this array is
    // what the lines carry.
    TableTeller(TableServer& server, std::array<const KavPlayer*, seatCount> players)
        : server(server), players(players) {}

    void bidMade(const KavPlayer& bidder, int bid) override {
        server.publish("bid " + std::to_string(positionOf(bidder)) + " " + std::string(bidWord(bid)));
    }
    void dealtAgain() override { server.publish("redeal"); }
    void landlordChosen(const KavPlayer& landlord, const std::vector<Card>& leftover) override {
        server.publish("landlord " + std::to_string(positionOf(landlord)) + " " + joinFaces(leftover));
    }
    void aboutToPlay(const KavPlayer& mover) override { server.publish("turn " + std::to_string(positionOf(mover))); }
    void played(const KavPlayer& mover, const std::vector<Card>& cards) override {
        // Sorted in a copy, as the watcher gets the play by const reference. No cards are written
        // as "pass", so the line always has a word after the place.
        std::vector<Card> sorted = cards;
        sortCards(sorted);
        server.publish("played " + std::to_string(positionOf(mover)) + " " +
                       (sorted.empty() ? std::string("pass") : joinFaces(sorted)));
    }

private:
    // Compares addresses, not names, so two people with the same name are told apart.
    int positionOf(const KavPlayer& player) const {
        return static_cast<int>(std::find(players.begin(), players.end(), &player) - players.begin());
    }
    TableServer& server;
    std::array<const KavPlayer*, seatCount> players;
};

}  // namespace

// Blocks until the match is over or stopped, so the host gives it a thread of its own. The outcome
// is either finished or stopped, and a deal cut short adds nothing to its score.
TableOutcome playTableMatch(TableServer& server, const TableMatch& match) {
    TableOutcome outcome;
    // Set before the wait, so people who come before the start already see the terms. Three deals
    // without bidding at 60 seconds begin "table deals 3 patience 60 bidding no".
    server.setStanding(tableSlot, "table deals " + std::to_string(match.deals) + " patience " +
                                      std::to_string(match.patience.count()) + " bidding " +
                                      (match.bidding ? "yes" : "no") + " opponent " +
                                      std::string(entryOf(match.opponents).name));
    const std::array<std::string, seatCount> people = server.waitToStart();
    if (server.stopping()) {
        outcome.stopped = true;
        return outcome;
    }
    // A copy, because the empty entries in `people` are what later marks a place as the
    // computer's.
    std::array<std::string, seatCount> names = people;
    // Two names are enough: the host has taken one of the three places before the match begins.
    const std::array<std::string, 2> computerNames{"Alice", "Bob"};
    std::size_t nextComputer = 0;
    for (int position = 0; position < seatCount; ++position) {
        std::string& name = names[static_cast<std::size_t>(position)];
        if (name.empty()) {
            name = computerNames[nextComputer++];
            server.seatComputer(position, name);
        }
    }
    const StrategyEntry& level = entryOf(match.opponents);
    Score score;
    std::random_device randomness;
    for (int k = 0; k < match.deals; ++k) {
        // The first deal uses the given seed even when deals are random. Otherwise 3267 is
        // followed by 3268 and 3269, wrapping to 0 past the largest 32-bit number.
        const std::uint32_t seed =
            match.randomDeal && k > 0 ? randomness() : match.seed + static_cast<std::uint32_t>(k);
        // Restarts the C library's generator for each deal, so what earlier deals drew from it has
        // no effect on this one.
        std::srand(seed);
        // What the game and its players write goes nowhere: each terminal shows
        // the table from its own lines. Kept for one deal, so it never grows.
        std::ostringstream nowhere;
        const PlayerMaking making{seed, match.think};
        std::array<std::unique_ptr<KavPlayer>, seatCount> seated;
        for (int position = 0; position < seatCount; ++position) {
            const std::string& name = names[static_cast<std::size_t>(position)];
            auto& place = seated[static_cast<std::size_t>(position)];
            if (people[static_cast<std::size_t>(position)].empty()) {
                place = makeComputerPlayer(level, name, nowhere, making);
            } else {
                place = std::make_unique<RemoteSeat>(name, nowhere, server, position,
                                                     makeComputerPlayer(level, name, nowhere, making), match.patience);
            }
        }
        // Plain pointers for the watchers and the score. `seated` owns the players and is declared
        // before the game, so they outlive it.
        const std::array<const KavPlayer*, seatCount> players{seated[0].get(), seated[1].get(), seated[2].get()};
        server.newDeal();
        // The second of three deals from seed 3267 is announced as "deal 3268 2 3".
        server.publish("deal " + std::to_string(seed) + " " + std::to_string(k + 1) + " " +
                       std::to_string(match.deals));
        Game game(seated[0].get(), seated[1].get(), seated[2].get(), randomIndex, nowhere);
        if (match.bidding) {
            game.bidForLandlord();
        }
        TableTeller teller(server, players);
        // The game is handed pointers, so the teller and the recorder are locals of the loop body,
        // which last beyond game.run().
        game.addWatcher(&teller);
        std::optional<DealRecorder> recorder;
        if (match.record != nullptr) {
            DealRecord opening;
            opening.deal = seed;
            // A single deal leaves the match fields as they are, so its record does not look like
            // part of a match.
            if (match.deals > 1) {
                opening.matchDeal = k + 1;
                opening.matchDeals = match.deals;
            }
            opening.comments = {match.recordComment};
            recorder.emplace(std::move(opening), players, players[0],
                             [&match](const std::string& line) { match.record->write(line + "\n"); });
            game.addWatcher(&*recorder);
        }
        game.run();
        // A player who left, a stopped server or a fault in the game makes the result meaningless,
        // so the record is closed as unfinished and nothing is scored.
        const bool cut = std::any_of(players.begin(), players.end(), [](const KavPlayer* p) { return p->hasLeft(); });
        if (cut || server.stopping() || !game.fault().empty()) {
            if (recorder) {
                recorder->ended(RecordEnd::Unfinished);
            }
            outcome.stopped = true;
            return outcome;
        }
        const bool won = landlordWon(players);
        // Without bidding there is no stake to read, so a deal counts as 1.
        score.add(won, players, match.bidding ? game.stake().value() : 1);
        outcome.score = score.line(names);
        // The record is closed before the result is published. The running score goes in only for
        // a match of several deals.
        if (recorder) {
            recorder->ended(won ? RecordEnd::Landlord : RecordEnd::Farmers,
                            match.deals > 1 ? outcome.score.substr(6) : std::string());
        }
        server.publish(won ? "end landlord" : "end farmers");
        if (match.bidding) {
            server.publish("stake " + game.stake().describe());
        }
        // Kept as a standing line, so a newcomer between or during later deals sees the score so
        // far.
        server.setStanding(scoreSlot, outcome.score);
    }
    // Reached only when no deal was cut short; the host chooses its closing words to the guests by
    // this.
    outcome.finished = true;
    return outcome;
}
