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

#include "cli/options.h"
#include "game/game.h"
#include "game/hints.h"
#include "game/review.h"
#include "io/console.h"
#include "io/line_source.h"
#include "players/kav_human_player.h"
#include "players/kav_player.h"
#include "players/strong_player.h"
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

// The running score of a match: the landlord wins or loses 2 points, each
// farmer 1; by player index (Alice, Bob, the person).
struct Score {
    std::array<int, playerCount> points{};
    int deals = 0;

    void add(bool landlordWon, const std::array<const KavPlayer*, playerCount>& players) {
        for (std::size_t k = 0; k < points.size(); ++k) {
            const bool landlord = players[k]->getSeat() == landlordSeat;
            const int stake = landlord ? 2 : 1;
            points[k] += landlord == landlordWon ? stake : -stake;
        }
        ++deals;
    }

    std::string line(const std::string& name) const {
        const std::array<std::string, playerCount> names{"Alice", "Bob", name.empty() ? "you" : name};
        std::string text = "score after " + std::to_string(deals) + (deals == 1 ? " deal: " : " deals: ");
        for (std::size_t k = 0; k < points.size(); ++k) {
            text += (k == 0 ? "" : ", ") + names[k] + " " + (points[k] > 0 ? "+" : "") + std::to_string(points[k]);
        }
        return text;
    }
};

// What Ctrl-C writes during a match: the score so far, kept ready in one of
// two buffers so that the handler only writes and leaves. The terminal's
// settings are put back first, as the line editor may have changed them.
struct InterruptNote {
    std::array<std::array<char, 512>, 2> text{};
    std::array<std::size_t, 2> length{};
    volatile std::sig_atomic_t current = 0;
    bool terminalSaved = false;
    termios terminal{};
};
InterruptNote interruptNote;

void setInterruptNote(const std::string& text) {
    const int next = 1 - interruptNote.current;
    const std::size_t length = std::min(text.size(), interruptNote.text[0].size());
    std::memcpy(interruptNote.text[static_cast<std::size_t>(next)].data(), text.data(), length);
    interruptNote.length[static_cast<std::size_t>(next)] = length;
    interruptNote.current = next;
}

void onInterrupt(int /*signal*/) {
    if (interruptNote.terminalSaved) {
        tcsetattr(STDIN_FILENO, TCSANOW, &interruptNote.terminal);
    }
    const auto at = static_cast<std::size_t>(interruptNote.current);
    const ssize_t written = write(STDERR_FILENO, interruptNote.text[at].data(), interruptNote.length[at]);
    static_cast<void>(written);
    _exit(exitInterrupted);
}

void endMatchOnInterrupt() {
    interruptNote.terminalSaved = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &interruptNote.terminal) == 0;
    setInterruptNote("\nclimb: interrupted before any deal was over\n");
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

// The faces of a hand kept strongest first, each once.
std::vector<std::string_view> facesOf(const std::vector<Card>& hand) {
    std::vector<std::string_view> faces;
    for (const Card& card : hand) {
        if (faces.empty() || faces.back() != card.face) {
            faces.emplace_back(card.face);
        }
    }
    return faces;
}

// One deal with the person named `name`: its status, and who won.
struct DealOutcome {
    std::optional<int> unfinished;  // the exit status when the deal could not be finished
    bool landlordWon = false;
    bool reviewLost = false;  // its review could not be written
};

class DealRunner {
public:
    DealRunner(const Options& options, std::ostream& out, const CheckedOutput& screen, LineSource& input,
               bool interactive, LineEditor* editor)
        : options(options), out(out), screen(screen), input(input), interactive(interactive), editor(editor) {}

    DealOutcome play(std::uint32_t seed, const std::string& name, Score& score) {
        std::srand(seed);
        const StrongSettings strong = adviserSettings(options, seed);
        const StrategyEntry& opponents = entryOf(options.opponents);
        const PlayerMaking making{seed, options.think};
        const std::unique_ptr<KavPlayer> p1 = makeComputerPlayer(opponents, "Alice", out, making);
        const std::unique_ptr<KavPlayer> p2 = makeComputerPlayer(opponents, "Bob", out, making);
        KavHumanPlayer p3(name, input, out);
        if (editor != nullptr) {
            editor->offerFaces([&p3] { return facesOf(p3.getHand()); });
        }
        const bool notes = options.notes == NotesWhen::Always || (options.notes == NotesWhen::Auto && interactive);
        NoteSettings settings;
        settings.notes = notes;
        settings.suggest = options.hints;
        settings.atTerminal = interactive;
        settings.opponentsThink = searches(options.opponents);
        settings.strong = strong;
        Hints hints({p1.get(), p2.get(), &p3}, p3, std::cerr, settings);
        Game g(p1.get(), p2.get(), &p3, randomIndex, out);
        hints.follow(g.state());
        if (notes || options.hints) {
            p3.setAdvisor(&hints.advisor());
            g.addWatcher(&hints);
        }
        Review review({p1.get(), p2.get(), &p3}, p3, g.state(), strong);
        if (options.review) {
            g.addWatcher(&review);
        }
        g.run();
        if (editor != nullptr) {
            editor->offerFaces({});  // the hand goes with the deal
        }
        out.flush();
        if (!out) {
            return {outputFailed(screen)};
        }
        if (!g.fault().empty()) {
            std::cerr << "climb: the deal cannot go on: " << g.fault() << std::endl;
            return {exitUnfinished};
        }
        if (p3.hasLeft()) {
            return {input.error() != 0 ? inputFailed(input) : inputEnded(editor != nullptr)};
        }
        const std::array<const KavPlayer*, playerCount> players{p1.get(), p2.get(), &p3};
        const bool won = landlordWon(players);
        // The deal counts as soon as its result is out, before anything
        // slow after it that Ctrl-C may cut short.
        score.add(won, players);
        if (options.deals > 1) {
            setInterruptNote("\nclimb: interrupted; " + score.line(name) + "\n");
        }
        if (notes) {
            hints.dealEnded();
        }
        const bool reviewLost = options.review && !writeReview(review);
        return {std::nullopt, won, reviewLost};
    }

private:
    // Writes the review to standard error: false, with the reason there if it
    // can still be written, when it could not be.
    static bool writeReview(const Review& review) {
        std::cerr.clear();
        errno = 0;
        for (const std::string& line : review.lines()) {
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

    const Options& options;
    std::ostream& out;
    const CheckedOutput& screen;
    LineSource& input;
    bool interactive;
    LineEditor* editor;
};

// The number of the match's deal `k`: from the seed up, or each at random.
std::uint32_t dealNumber(const Options& options, int k) {
    if (!options.randomDeal || k == 0) {
        return options.seed + static_cast<std::uint32_t>(k);
    }
    return std::random_device{}();
}

// Everything the program does, with the dialogue written to `out` through
// `screen`; returns the exit status.
int playFromCommandLine(int argc, char** argv, std::ostream& out, const CheckedOutput& screen) {
    const ParsedCommandLine command = parseCommandLine(argc, argv, out, std::cerr);
    if (command.exitStatus) {
        out.flush();
        return out ? *command.exitStatus : outputFailed(screen);
    }
    const Options& options = command.options;
    const bool match = options.deals > 1;
    if (options.randomDeal || match) {
        std::cerr << "climb: deal " << options.seed << std::endl;
    }
    const std::unique_ptr<LineEditor> editor = openLineEditor();
    const bool interactive = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    FdLineSource plain(STDIN_FILENO);
    LineSource& input = editor ? static_cast<LineSource&>(*editor) : plain;
    out << "Please input your name:" << std::endl;
    if (!out) {
        return outputFailed(screen);
    }
    std::string name;
    if (editor) {
        editor->keepHistory(false);  // Up and Down go through card lines only
    }
    const ReadResult named = readName(input, name);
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
    if (match) {
        endMatchOnInterrupt();
    }
    DealRunner runner(options, out, screen, input, interactive, editor.get());
    Score score;
    int status = exitPlayed;
    for (int k = 0; k < options.deals; ++k) {
        const std::uint32_t seed = dealNumber(options, k);
        if (k > 0) {
            std::cerr << "climb: deal " << seed << std::endl;
        }
        const DealOutcome outcome = runner.play(seed, name, score);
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
    const int status = playFromCommandLine(argc, argv, std::cout, screen);
    std::cout.rdbuf(standardBuffer);
    return status;
}
