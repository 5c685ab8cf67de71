#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/settings.h"
#include "cli/table_play.h"
#include "game/game.h"
#include "game/hints.h"
#include "game/replay.h"
#include "game/review.h"
#include "game/score.h"
#include "game/statistics.h"
#include "io/console.h"
#include "io/line_source.h"
#include "io/output_buffers.h"
#include "io/printable.h"
#include "players/kav_human_player.h"
#include "players/kav_player.h"
#include "players/strong_player.h"
#include "record/deal_recorder.h"
#include "record/record_file.h"
#include "record/record_lines.h"
#include "record/record_reader.h"
#include "screen/table_screen.h"
#include "terminal/full_screen.h"
#include "terminal/key_wait.h"
#include "terminal/line_editor.h"

namespace {

int outputFailed(const CheckedOutput& screen) {
    reportOutputFailure("climb", screen);
    return exitUnfinished;
}

int inputFailed(const LineSource& input) {
    std::cerr << "climb: cannot read standard input: " << std::strerror(input.error()) << std::endl;
    return exitUnfinished;
}

int inputEnded(bool interactive) {
    // At a terminal the cursor still stands after the typed Ctrl-D.
    std::cerr << (interactive ? "\n" : "") << "climb: standard input ended before the deal was over" << std::endl;
    return exitUnfinished;
}

// What Ctrl-C writes during a match: the score so far, kept ready in one of
// two buffers so that the handler only writes and leaves. The terminal's
// settings are put back first, as the line editor or the screen may have
// changed them, and the screen's bytes that leave its mode are written.
struct InterruptNote {
    std::array<std::array<char, 512>, 2> text{};
    std::array<std::size_t, 2> length{};
    volatile std::sig_atomic_t current = 0;
    bool terminalSaved = false;
    termios terminal{};
    std::array<char, 256> leaving{};
    volatile std::size_t leavingLength = 0;
    // The record file, and the lines that close what it holds: written
    // when a deal's record is open, or the whole deal as far as it went
    // while the person is asked for a bid (three names of 1,024 bytes,
    // each byte perhaps escaped in four, and the cards and bids).
    volatile int recordFd = -1;
    std::array<char, 16384> closing{};
    volatile std::size_t closingLength = 0;
};
InterruptNote interruptNote;

void setInterruptNote(const std::string& text) {
    const int next = 1 - interruptNote.current;
    const std::size_t length = std::min(text.size(), interruptNote.text[0].size());
    std::memcpy(interruptNote.text[static_cast<std::size_t>(next)].data(), text.data(), length);
    interruptNote.length[static_cast<std::size_t>(next)] = length;
    interruptNote.current = next;
}

void onInterrupt(int signal) {
    if (interruptNote.terminalSaved) {
        tcsetattr(STDIN_FILENO, TCSANOW, &interruptNote.terminal);
    }
    ssize_t written = 0;
    if (interruptNote.closingLength > 0 && interruptNote.recordFd >= 0) {
        written = write(interruptNote.recordFd, interruptNote.closing.data(), interruptNote.closingLength);
    }
    written = write(STDOUT_FILENO, interruptNote.leaving.data(), interruptNote.leavingLength);
    const auto at = static_cast<std::size_t>(interruptNote.current);
    written = write(STDERR_FILENO, interruptNote.text[at].data(), interruptNote.length[at]);
    static_cast<void>(written);
    _exit(signal == SIGINT ? exitInterrupted : 128 + signal);
}

// Control-C ends the run with the note; on the screen, and while a record is
// kept, a hang-up and SIGTERM do too, so that the terminal is always given
// back and the record's open deal is closed as unfinished.
void endOnInterrupt(bool everyEnding) {
    interruptNote.terminalSaved = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &interruptNote.terminal) == 0;
    setInterruptNote("\nclimb: interrupted before any deal was over\n");
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    if (everyEnding) {
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
    }
}

void setLeavingBytes(const std::string& bytes) {
    const std::size_t length = std::min(bytes.size(), interruptNote.leaving.size());
    std::memcpy(interruptNote.leaving.data(), bytes.data(), length);
    interruptNote.leavingLength = length;
}

// The lines the handler writes to the record; none that do not fit whole.
// The closing signals are held while they change.
void setClosingLines(std::string_view lines) {
    const std::size_t length = lines.size() <= interruptNote.closing.size() ? lines.size() : 0;
    // An empty view may hold no pointer at all, which memcpy must not be given.
    std::copy_n(lines.begin(), length, interruptNote.closing.begin());
    interruptNote.closingLength = length;
}

// Writes a review to standard error: false, with the reason there if it
// can still be written, when it could not be.
bool writeReviewLines(const std::vector<std::string>& lines) {
    std::cerr.clear();
    errno = 0;
    for (const std::string& line : lines) {
        std::cerr << line << '\n';
    }
    std::cerr.flush();
    if (std::cerr) {
        return true;
    }
    const int reason = errno;
    std::cerr.clear();
    std::cerr << "climb: cannot write the review to standard error"
              << (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string()) << std::endl;
    return false;
}

// Holds back the signals that close the record (their handler writes its
// last line) for the lifetime of the hold.
class ClosingSignalsHeld {
public:
    ClosingSignalsHeld() {
        sigset_t closing;
        sigemptyset(&closing);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&closing, signal);
        }
        sigprocmask(SIG_BLOCK, &closing, &was);
    }
    ~ClosingSignalsHeld() { sigprocmask(SIG_SETMASK, &was, nullptr); }
    ClosingSignalsHeld(const ClosingSignalsHeld&) = delete;
    ClosingSignalsHeld& operator=(const ClosingSignalsHeld&) = delete;
    ClosingSignalsHeld(ClosingSignalsHeld&&) = delete;
    ClosingSignalsHeld& operator=(ClosingSignalsHeld&&) = delete;

private:
    sigset_t was{};
};

// One deal with the person named `name`: its status, and who won.
struct DealOutcome {
    std::optional<int> unfinished;  // the exit status when the deal could not be finished
    bool landlordWon = false;
    bool reviewLost = false;  // its review could not be written
    bool goOn = true;         // on the screen: the person asked for the next deal
};

DealOutcome unfinishedWith(int status) {
    DealOutcome outcome;
    outcome.unfinished = status;
    return outcome;
}

// Plays the deals of a run, at the console (the dialogue on `out`, the
// notes on standard error) or on the screen, which then shows everything and
// takes the person's plays.
class DealRunner {
public:
    DealRunner(const Options& options, std::ostream& out, const CheckedOutput& screen, LineSource& input,
               bool interactive, LineEditor* editor, TableScreen* table = nullptr, RecordFile* record = nullptr)
        : options(options),
          out(out),
          screen(screen),
          input(input),
          interactive(interactive),
          editor(editor),
          table(table),
          recordFile(record) {}

    DealOutcome play(std::uint32_t seed, const std::string& name, Score& score, int index) {
        std::srand(seed);
        const StrongSettings strong = adviserSettings(options, seed);
        const StrategyEntry& opponents = entryOf(options.opponents);
        PlayerMaking making{seed, options.think};
        making.thinkMs = options.thinkMs;
        const std::unique_ptr<KavPlayer> p1 = makeComputerPlayer(opponents, "Alice", out, making);
        const std::unique_ptr<KavPlayer> p2 = makeComputerPlayer(opponents, "Bob", out, making);
        KavHumanPlayer p3(name, input, out);
        if (editor != nullptr) {
            editor->offerFaces([&p3] { return distinctFaces(p3.getHand()); });
        }
        const bool notes = table == nullptr &&
                           (options.notes == NotesWhen::Always || (options.notes == NotesWhen::Auto && interactive));
        NoteSettings settings;
        settings.notes = notes;
        settings.suggest = options.hints;
        settings.atTerminal = interactive;
        settings.opponentsThink = searches(options.opponents);
        settings.strong = strong;
        Hints hints({p1.get(), p2.get(), &p3}, p3, std::cerr, settings);
        Game g(p1.get(), p2.get(), &p3, randomIndex, out);
        if (options.doubling) {
            g.doubleAfterBidding();
        } else if (options.bidding) {
            g.bidForLandlord();
        }
        hints.follow(g.state());
        if (options.bidding) {
            hints.followStake(g.stake());
        }
        if (table != nullptr) {
            const std::string before =
                score.deals > 0 ? score.line(printable(name, false, longestShownName)) : std::string();
            table->beginDeal({seed,
                              index,
                              options.deals,
                              {p1.get(), p2.get(), &p3},
                              &p3,
                              &g.state(),
                              before,
                              strong,
                              options.bidding ? &g.stake() : nullptr,
                              options.doubling});
            p3.addAdvisor(table);
            g.addWatcher(table);
            if (takeBacksAllowed(options)) {
                g.offerTakeBacks();
            }
        } else if (notes || options.hints) {
            p3.addAdvisor(&hints.advisor());
            g.addWatcher(&hints);
        }
        std::optional<DealRecorder> recorder;
        if (recordFile != nullptr) {
            DealRecord opening;
            opening.deal = seed;
            if (options.deals > 1) {
                opening.matchDeal = index + 1;
                opening.matchDeals = options.deals;
            }
            opening.comments = {recordComment(options)};
            opening.withDoubling = options.doubling;
            recorder.emplace(std::move(opening), std::array<const KavPlayer*, seatCount>{p1.get(), p2.get(), &p3}, &p3,
                             [this, &recorder](const std::string& lines) { keepRecordLines(lines, *recorder); });
            g.addWatcher(&*recorder);
            p3.addAdvisor(&*recorder);
            recorder->onUnwrittenClosing([&recorder] {
                const ClosingSignalsHeld held;
                setClosingLines(recorder->closingLine());
            });
            if (table != nullptr && takeBacksAllowed(options)) {
                recorder->allowTakeBacks([this](int lines) { cutRecordLines(lines); });
            }
        }
        const auto closeRecord = [&recorder](RecordEnd end, const std::string& score = {}) {
            if (recorder) {
                recorder->ended(end, score);
            }
        };
        Review review({p1.get(), p2.get(), &p3}, p3, g.state(), strong);
        if (options.review) {
            g.addWatcher(&review);
        }
        g.run();
        if (editor != nullptr) {
            editor->offerFaces({});  // the hand goes with the deal
        }
        out.flush();
        if (!out || !g.fault().empty() || p3.hasLeft()) {
            closeRecord(RecordEnd::Unfinished);
        }
        if (!out) {
            return unfinishedWith(outputFailed(screen));
        }
        if (!g.fault().empty()) {
            std::cerr << "climb: the deal cannot go on: " << g.fault() << std::endl;
            return unfinishedWith(exitUnfinished);
        }
        if (p3.hasLeft()) {
            if (table != nullptr) {
                std::cerr << (table->leftOnPurpose() ? "climb: you left the deal before it was over"
                                                     : "climb: the terminal could not be read before the deal was over")
                          << std::endl;
                return unfinishedWith(exitUnfinished);
            }
            return unfinishedWith(input.error() != 0 ? inputFailed(input) : inputEnded(editor != nullptr));
        }
        const std::array<const KavPlayer*, playerCount> players{p1.get(), p2.get(), &p3};
        const bool won = landlordWon(players);
        // The deal counts as soon as its result is out, before anything
        // slow after it that Ctrl-C may cut short.
        score.add(won, players, options.bidding ? g.stake().value() : 1);
        if (options.deals > 1) {
            setInterruptNote("\nclimb: interrupted; " + score.line(name) + "\n");
        }
        const std::string stakeLine = options.bidding ? "stake of the deal: " + g.stake().describe() : std::string();
        if (!stakeLine.empty() && table == nullptr) {
            std::cerr << stakeLine << std::endl;
        }
        // The review's rating goes into the deal's record, before its end.
        ReviewRating rating;
        const std::vector<std::string> reviewed = options.review ? review.lines(&rating) : std::vector<std::string>{};
        if (recorder && !reviewed.empty()) {
            recorder->comment(ratingText(rating));
        }
        // The score line without its "score ", as the record's score line follows it.
        closeRecord(won ? RecordEnd::Landlord : RecordEnd::Farmers,
                    options.deals > 1 ? score.line(name).substr(6) : std::string());
        if (notes) {
            hints.dealEnded();
        }
        if (table != nullptr) {
            // Shown while the deal's players are still there to be read.
            const std::string scoreLine =
                options.deals > 1 ? score.line(printable(name, false, longestShownName)) : std::string();
            const bool last = index + 1 == options.deals;
            return {std::nullopt, won, recordFailed, table->dealOver({won, scoreLine, reviewed, last, stakeLine})};
        }
        const bool reviewLost = options.review && !writeReviewLines(reviewed);
        return {std::nullopt, won, reviewLost || recordFailed, true};
    }

private:
    // Appends lines to the record, saying once when it can no longer be
    // written: the game goes on without it. The signals that close the
    // record wait until the lines are written and the handler knows the
    // line that closes them, so that it never closes half a line.
    void keepRecordLines(const std::string& lines, const DealRecorder& recorder) {
        const ClosingSignalsHeld held;
        if (beginsDeal(std::string_view(lines).substr(0, lines.find('\n')))) {
            dealLineBytes.clear();
        }
        for (std::size_t at = 0; at < lines.size();) {
            const std::size_t end = std::min(lines.find('\n', at), lines.size() - 1) + 1;
            dealLineBytes.push_back(end - at);
            at = end;
        }
        const bool written = recordFile->write(lines);
        setClosingLines(written ? recorder.closingLine() : std::string_view());
        if (!written) {
            recordLost();
        }
    }

    // Cuts the deal's last lines off the record, for a takeback.
    void cutRecordLines(int lines) {
        const ClosingSignalsHeld held;
        std::size_t bytes = 0;
        for (int k = 0; k < lines && !dealLineBytes.empty(); ++k) {
            bytes += dealLineBytes.back();
            dealLineBytes.pop_back();
        }
        if (!recordFile->cutBack(bytes)) {
            recordLost();
        }
    }

    void recordLost() {
        if (recordFailed) {
            return;
        }
        recordFailed = true;
        std::cerr << "climb: cannot write the record " << printable(recordFile->path(), false, 200) << ": "
                  << std::strerror(recordFile->error()) << "; the game goes on without it" << std::endl;
    }

    const Options& options;
    std::ostream& out;
    const CheckedOutput& screen;
    LineSource& input;
    bool interactive;
    LineEditor* editor;
    TableScreen* table;
    RecordFile* recordFile;
    bool recordFailed = false;
    std::vector<std::size_t> dealLineBytes;  // the bytes of each line of the deal's record so far
};

// The number of the match's deal `k`: from the seed up, or each at random.
std::uint32_t dealNumber(const Options& options, int k) {
    if (!options.randomDeal || k == 0) {
        return options.seed + static_cast<std::uint32_t>(k);
    }
    return std::random_device{}();
}

// The record file the options ask for, opened before anything is played:
// false, with the reason on standard error, when it cannot be.
bool openRecord(const Options& options, std::unique_ptr<RecordFile>& file) {
    if (options.record.empty()) {
        return true;
    }
    std::string why;
    file = RecordFile::open(options.record, why);
    if (!file) {
        std::cerr << "climb: " << why << std::endl;
        return false;
    }
    interruptNote.recordFd = file->descriptor();
    return true;
}

// Waits for a key after each play of a replay shown at a terminal.
class PlayByPlay final : public DealWatcher {
public:
    explicit PlayByPlay(KeyWait& keys) : keys(keys) {}
    void landlordChosen(const KavPlayer& /*landlord*/, const std::vector<Card>& /*leftover*/) override {}
    void aboutToPlay(const KavPlayer& /*mover*/) override {}
    void played(const KavPlayer& /*mover*/, const std::vector<Card>& /*cards*/) override { keys.next(); }

private:
    KeyWait& keys;
};

// The seat whose decisions a replay reviews: the person's, or the one
// --review= names by number or by name; -1 with the reason when none.
int reviewedSeat(const Options& options, const DealRecord& deal, std::string& why) {
    const std::string& asked = options.reviewSeat;
    if (asked.empty()) {
        if (deal.person < 0) {
            why = "deal " + std::to_string(deal.deal) + " has no person's seat: --review=SEAT names one";
        }
        return deal.person;
    }
    if (asked.size() == 1 && asked[0] >= '0' && asked[0] < '0' + seatCount) {
        return asked[0] - '0';
    }
    for (int seat = 0; seat < seatCount; ++seat) {
        if (deal.names[static_cast<std::size_t>(seat)] == asked) {
            return seat;
        }
    }
    why = "deal " + std::to_string(deal.deal) + " has no seat '" + printable(asked) + "'";
    return -1;
}

// A deal as the line mode and the screen named it: "3268", "3268 (2 of 3)".
std::string dealName(const DealRecord& deal) {
    return std::to_string(deal.deal) +
           (deal.matchDeal > 0 ? " (" + std::to_string(deal.matchDeal) + " of " + std::to_string(deal.matchDeals) + ")"
                               : std::string());
}

// The deals a record holds, named when --deal asks for one it lacks: how
// many, and the first few names, each once.
class DealsHeld {
public:
    void add(const DealRecord& deal) {
        ++deals;
        const std::string name = dealName(deal);
        if (std::find(named.begin(), named.end(), name) != named.end()) {
            return;
        }
        if (named.size() < mostNamed) {
            named.push_back(name);
        } else {
            others = true;
        }
    }

    // "3 deals: 3267 (1 of 3), 3268 (2 of 3), 3269 (3 of 3)".
    std::string text() const {
        std::string list = std::to_string(deals) + (deals == 1 ? " deal: " : " deals: ");
        for (std::size_t k = 0; k < named.size(); ++k) {
            list += (k == 0 ? "" : ", ") + named[k];
        }
        return others ? list + " and others" : list;
    }

    bool empty() const { return deals == 0; }

private:
    static constexpr std::size_t mostNamed = 12;
    std::vector<std::string> named;
    long deals = 0;
    bool others = false;
};

// Plays the deals of a record again: every deal, or the first of the
// number --deal gives. The file is read a deal at a time, and each deal is
// checked and dealt again before it is played; a deal that cannot be is
// reported by its line and the others are played, the status 1 at the end.
int replayRecord(const Options& options, std::ostream& out, const CheckedOutput& screen) {
    std::string why;
    const int fd = openRecordToRead(options.replay, why);
    if (fd < 0) {
        std::cerr << "climb: " << why << std::endl;
        return exitUnfinished;
    }
    FdLineSource lines(fd);
    RecordReader reader(lines, options.replay);
    // Control-C puts back the terminal's settings as they were before the
    // replay took its keys one at a time.
    const bool atTerminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    if (atTerminal) {
        endOnInterrupt(false);
        setInterruptNote("\nclimb: the replay was interrupted\n");
    }
    const std::unique_ptr<KeyWait> keys = KeyWait::open();
    std::optional<PlayByPlay> steps;
    if (keys) {
        steps.emplace(*keys);
    }
    const std::string file = printable(options.replay, false, 200);
    int status = exitPlayed;
    // Plays one deal again: false when the output failed.
    const auto replayOne = [&](const DealRecord& deal) {
        if (!dealtAsRecorded(deal)) {
            std::cerr << "climb: " << file << ":" << deal.line << ": the hands recorded are not those of deal "
                      << deal.deal << std::endl;
            status = exitUnfinished;
            return true;
        }
        ReplaySettings settings;
        settings.reviewSeat = options.review ? reviewedSeat(options, deal, why) : -1;
        if (options.review && settings.reviewSeat < 0) {
            std::cerr << "climb: " << why << std::endl;
            status = exitUnfinished;
            return true;
        }
        // As the live match named its deals.
        if (deal.matchDeal > 0) {
            std::cerr << "climb: deal " << dealName(deal) << std::endl;
        }
        settings.namePrompt = deal.person >= 0 && deal.matchDeal <= 1;
        settings.adviser = adviserSettings(options, deal.deal);
        settings.watcher = steps ? &*steps : nullptr;
        settings.echoTyped = atTerminal;
        const ReplayOutcome outcome = replayDeal(deal, out, settings);
        out.flush();
        if (!out) {
            return false;
        }
        for (const RecordStep& step : deal.steps) {
            if (step.kind == StepKind::Forfeit) {
                std::cerr << "climb: deal " << deal.deal << ": seat " << step.seat
                          << " forfeited: " << printable(step.text, false, 200) << std::endl;
            }
        }
        if (deal.end == RecordEnd::Unfinished) {
            std::cerr << "climb: deal " << deal.deal << " was not finished when it was recorded" << std::endl;
        }
        if (!outcome.stake.empty()) {
            std::cerr << "stake of the deal: " << outcome.stake << std::endl;
        }
        if (options.review && !writeReviewLines(outcome.review)) {
            status = exitUnfinished;
        }
        if (!deal.score.empty()) {
            std::cerr << "score " << printable(deal.score, false, 200) << std::endl;
        }
        return true;
    };
    bool found = false;
    // --deal N names a deal by its number, or else by its place in a match, as
    // the screen showed it ("(2 of 3)"): the first such deal, once no deal of
    // the file is numbered N.
    std::optional<DealRecord> inMatch;
    DealsHeld held;
    for (DealRead read; !(found && options.replayDeal) && reader.next(read);) {
        const DealRecord& deal = read.deal;
        if (!read.error.empty()) {
            std::cerr << "climb: " << read.error << std::endl;
            status = exitUnfinished;
            continue;
        }
        if (options.replayDeal && deal.deal != *options.replayDeal) {
            if (!inMatch && deal.matchDeal > 0 && static_cast<std::uint32_t>(deal.matchDeal) == *options.replayDeal) {
                inMatch = deal;
            }
            held.add(deal);
            continue;
        }
        found = true;
        if (!replayOne(deal)) {
            ::close(fd);
            return outputFailed(screen);
        }
    }
    ::close(fd);
    if (!found && inMatch) {
        found = true;
        if (!replayOne(*inMatch)) {
            return outputFailed(screen);
        }
    }
    if (!found && (status == exitPlayed || options.replayDeal)) {
        std::cerr << "climb: " << file << " holds no deal"
                  << (options.replayDeal ? " numbered " + std::to_string(*options.replayDeal) : std::string())
                  << (status == exitPlayed ? "" : " that can be read")
                  << (options.replayDeal && !held.empty() ? "; it holds " + held.text() : std::string()) << std::endl;
    }
    return found ? status : exitUnfinished;
}

// The person's statistics over the deals of the records, a file at a time
// and a deal at a time; a deal or file that cannot be read is said on
// standard error, the rest counted, and the status is then 1.
int showStatistics(const Options& options, std::ostream& out, const CheckedOutput& screen) {
    PersonStatistics statistics;
    int status = exitPlayed;
    for (const std::string& path : options.statsFiles) {
        std::string why;
        const int fd = openRecordToRead(path, why);
        if (fd < 0) {
            std::cerr << "climb: " << why << std::endl;
            status = exitUnfinished;
            continue;
        }
        FdLineSource lines(fd);
        RecordReader reader(lines, path);
        DealRead read;
        while (reader.next(read)) {
            if (!read.error.empty()) {
                std::cerr << "climb: " << read.error << std::endl;
                status = exitUnfinished;
                continue;
            }
            statistics.add(read.deal);
        }
        close(fd);
    }
    out << (options.json ? statisticsJson(statistics) : statisticsTable(statistics));
    out.flush();
    return out ? status : outputFailed(screen);
}

// Swaps a stream's buffer for the lifetime of the swap.
class BufferSwap {
public:
    BufferSwap(std::ostream& stream, std::streambuf& buffer) : stream(stream), was(stream.rdbuf(&buffer)) {}
    ~BufferSwap() { stream.rdbuf(was); }
    BufferSwap(const BufferSwap&) = delete;
    BufferSwap& operator=(const BufferSwap&) = delete;
    BufferSwap(BufferSwap&&) = delete;
    BufferSwap& operator=(BufferSwap&&) = delete;

private:
    std::ostream& stream;
    std::streambuf* was;
};

int playDealsOnScreen(const Options& options, const CheckedOutput& checked, FullScreen& full, SetAsideBuffer& nowhere,
                      SetAsideBuffer& later, RecordFile* record) {
    const BufferSwap dialogue(std::cout, nowhere);
    const BufferSwap messages(std::cerr, later);
    const bool match = options.deals > 1;
    TableScreen table(full, {options.hints, searches(options.opponents), takeBacksAllowed(options)});
    std::string name;
    if (options.name) {
        TextLineSource given(*options.name);
        readName(given, name);
    } else if (table.askName(name) != ReadResult::Line) {
        std::cerr << "climb: the terminal could not be read" << std::endl;
        return exitUnfinished;
    }
    DealRunner runner(options, std::cout, checked, table, true, nullptr, &table, record);
    Score score;
    int status = exitPlayed;
    for (int k = 0; k < options.deals; ++k) {
        const std::uint32_t seed = dealNumber(options, k);
        if (options.randomDeal || match) {
            std::cerr << "climb: deal " << seed << std::endl;
        }
        const DealOutcome outcome = runner.play(seed, name, score, k);
        if (outcome.unfinished) {
            status = *outcome.unfinished;
            break;
        }
        if (!outcome.goOn) {
            break;
        }
    }
    if (match) {
        std::cerr << score.line(name) << std::endl;
    }
    return status;
}

// The run on the whole terminal: the same deals, players and rules, with
// the table drawn after every play. What the line mode writes to standard
// error waits until the screen is closed.
int playOnScreen(const Options& options, const CheckedOutput& checked, RecordFile* record) {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::cerr << "climb: --screen needs a terminal on standard input and output; without it the game reads "
                     "and writes lines, which may be piped"
                  << std::endl;
        return exitUsage;
    }
    // Before the screen opens, so that its library leaves these signals to us.
    endOnInterrupt(true);
    std::string why;
    const std::unique_ptr<FullScreen> full = FullScreen::open(why);
    if (!full) {
        std::cerr << "climb: cannot open the screen: " << why << std::endl;
        return exitUnfinished;
    }
    setLeavingBytes(full->leavingBytes());
    // The screen shows the dialogue; what goes to standard error waits, so
    // that nothing is written across the table.
    SetAsideBuffer nowhere(false);
    SetAsideBuffer later(true);
    const int status = playDealsOnScreen(options, checked, *full, nowhere, later, record);
    full->close();
    std::cerr << later.text() << std::flush;
    return status;
}

// Everything the program does, with the dialogue written to `out` through
// `screen`; returns the exit status.
int playFromCommandLine(int argc, char** argv, std::ostream& out, const CheckedOutput& screen) {
    ParsedCommandLine command = parseCommandLine(argc, argv, out, std::cerr);
    // The settings file is a person's: read only at a terminal, so that a
    // piped run is the same whatever it holds.
    if (!command.exitStatus && isatty(STDIN_FILENO) != 0) {
        const std::string path = settingsPath();
        const SettingsRead read = path.empty() ? SettingsRead{} : readSettingsFile(path);
        if (!read.error.empty()) {
            std::cerr << "climb: " << read.error << std::endl;
            return exitUsage;
        }
        command = parseWithSettings(read.settings, command, argc, argv, out, std::cerr);
    }
    if (command.exitStatus) {
        out.flush();
        return out ? *command.exitStatus : outputFailed(screen);
    }
    const Options& options = command.options;
    if (!options.replay.empty()) {
        return replayRecord(options, out, screen);
    }
    if (!options.host.empty() || !options.join.empty() || !options.watch.empty()) {
        const int status = playAtTable(options, out, std::cerr);
        out.flush();
        return out ? status : outputFailed(screen);
    }
    if (options.stats) {
        return showStatistics(options, out, screen);
    }
    std::unique_ptr<RecordFile> record;
    if (!openRecord(options, record)) {
        return exitUnfinished;
    }
    if (options.screen) {
        return playOnScreen(options, screen, record.get());
    }
    const bool match = options.deals > 1;
    if (options.randomDeal || match) {
        std::cerr << "climb: deal " << options.seed << std::endl;
    }
    const std::unique_ptr<LineEditor> editor = openLineEditor();
    const bool interactive = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    FdLineSource plain(STDIN_FILENO);
    LineSource& input = editor ? static_cast<LineSource&>(*editor) : plain;
    std::string name;
    if (options.name) {
        TextLineSource given(*options.name);
        readName(given, name);
    } else {
        out << "Please input your name:" << std::endl;
    }
    if (!out) {
        return outputFailed(screen);
    }
    if (editor) {
        editor->keepHistory(false);  // Up and Down go through card lines only
    }
    const ReadResult named = options.name ? ReadResult::Line : readName(input, name);
    if (editor) {
        editor->keepHistory(true);
    }
    if (named == ReadResult::Failed) {
        return inputFailed(input);
    }
    // A piped run goes on with an empty name, as it always has; a person who
    // types Ctrl-D at the name prompt means to stop.
    if (named == ReadResult::End && editor) {
        return inputEnded(true);
    }
    // Control-C ends a match with its score, and closes a deal's record as unfinished.
    if (match || record) {
        endOnInterrupt(record != nullptr);
    }
    DealRunner runner(options, out, screen, input, interactive, editor.get(), nullptr, record.get());
    Score score;
    int status = exitPlayed;
    for (int k = 0; k < options.deals; ++k) {
        const std::uint32_t seed = dealNumber(options, k);
        if (k > 0) {
            std::cerr << "climb: deal " << seed << std::endl;
        }
        const DealOutcome outcome = runner.play(seed, name, score, k);
        if (outcome.unfinished) {
            if (match) {
                std::cerr << score.line(name) << std::endl;
            }
            return *outcome.unfinished;
        }
        if (outcome.reviewLost) {
            status = exitUnfinished;  // the deals go on; the run still failed to say what it was asked
        }
        if (match) {
            std::cerr << score.line(name) << std::endl;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    openClosedStandardStreams();
    endOnOutOfMemory();
    // The dialogue goes through std::cout with its buffer replaced by one that
    // checks every write; the standard one is put back before the exit.
    CheckedOutput screen(STDOUT_FILENO);
    std::streambuf* const standardBuffer = std::cout.rdbuf(&screen);
    // Notes and reviews written to a terminal break at blanks, not inside words.
    std::optional<WrappedLines> wrapped;
    if (isatty(STDERR_FILENO) != 0) {
        wrapped.emplace(*std::cerr.rdbuf(), STDERR_FILENO);
    }
    std::streambuf* const errorBuffer = wrapped ? std::cerr.rdbuf(&*wrapped) : std::cerr.rdbuf();
    const int status = playFromCommandLine(argc, argv, std::cout, screen);
    std::cerr.rdbuf(errorBuffer);
    std::cout.rdbuf(standardBuffer);
    return status;
}
