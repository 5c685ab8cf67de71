#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "cli/options.h"
#include "game/game.h"
#include "game/hints.h"
#include "io/console.h"
#include "io/line_source.h"
#include "players/kav_human_player.h"
#include "players/kav_player.h"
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

// Everything the program does, with the dialogue written to `out` through
// `screen`; returns the exit status.
int playFromCommandLine(int argc, char** argv, std::ostream& out, const CheckedOutput& screen) {
    const ParsedCommandLine command = parseCommandLine(argc, argv, out, std::cerr);
    if (command.exitStatus) {
        out.flush();
        return out ? *command.exitStatus : outputFailed(screen);
    }
    const Options& options = command.options;
    if (options.randomDeal) {
        std::cerr << "climb: deal " << options.seed << std::endl;
    }
    const std::unique_ptr<LineEditor> editor = openLineEditor();
    const bool interactive = editor != nullptr;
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
    if (named == ReadResult::End && interactive) {
        return inputEnded(interactive);
    }
    std::srand(options.seed);
    const StrongSettings strong{options.seed, options.think};
    std::unique_ptr<KavPlayer> p1;
    std::unique_ptr<KavPlayer> p2;
    if (options.opponents == Strategy::Strong) {
        p1 = std::make_unique<StrongPlayer>("Alice", out, strong);
        p2 = std::make_unique<StrongPlayer>("Bob", out, strong);
    } else {
        p1 = std::make_unique<KavPlayer>("Alice", out);
        p2 = std::make_unique<KavPlayer>("Bob", out);
    }
    KavHumanPlayer p3(name, input, out);
    Hints hints({p1.get(), p2.get(), &p3}, std::cerr, options.opponents == Strategy::Strong ? &strong : nullptr);
    if (options.hints) {
        p3.setAdvisor(&hints);
    }
    Game g(p1.get(), p2.get(), &p3, randomIndex, out);
    hints.follow(g.state());
    g.run();
    out.flush();
    if (!out) {
        return outputFailed(screen);
    }
    if (p3.hasLeft()) {
        if (input.error() != 0) {
            return inputFailed(input);
        }
        return inputEnded(interactive);
    }
    if (options.hints) {
        hints.dealEnded(p3);
    }
    return exitPlayed;
}

}  // namespace

int main(int argc, char** argv) {
    endOnOutOfMemory();
    // The dialogue goes through std::cout with its buffer replaced by one that
    // checks every write; the standard one is put back before the exit.
    CheckedOutput screen(STDOUT_FILENO);
    std::streambuf* const standardBuffer = std::cout.rdbuf(&screen);
    const int status = playFromCommandLine(argc, argv, std::cout, screen);
    std::cout.rdbuf(standardBuffer);
    return status;
}
