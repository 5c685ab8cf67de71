// climb-arena: plays many deals between the computer strategies and measures
// who wins, how fast, and how long the strong strategy thinks.
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "game/arena.h"
#include "game/options.h"

namespace {

static_assert(StrongSettings::defaultPlayouts == 1200, "the usage text names the default of --think");
constexpr const char* usageText =
    "Usage: climb-arena [OPTION]...\n"
    "Play many deals between computer strategies and report the win rates.\n"
    "\n"
    "  -n, --deals=N        deals to play (default 1000)\n"
    "  -f, --first=N        number of the first deal (default 1); deal N is the\n"
    "                       deal that climb plays with seed N\n"
    "  -l, --landlord=KIND  the landlord's strategy: greedy (default) or strong\n"
    "  -F, --farmers=KIND   the farmers' strategy: greedy (default) or strong\n"
    "  -t, --think=N        playouts per strong decision (default 1200)\n"
    "  -j, --threads=N      deals played side by side (default 2)\n"
    "  -h, --help           show this help and exit\n"
    "\n"
    "Exit status: 0 the deals were played; 2 usage error.\n"
    "\n"
    "Example: climb-arena --deals 10000 --landlord strong --farmers greedy\n";

// A writable array and not a literal, because argv holds pointers to non-const char and main puts
// this one into argv[0].
char programName[] = "climb-arena";

// The most deals, playouts or threads the arena takes.
constexpr int mostCount = 100000000;

// Hands back the exit status, so that main can report a problem and leave in one return statement.
int usageError(const std::string& problem) {
    std::cerr << "climb-arena: " << problem << "\nTry 'climb-arena --help' for more information.\n";
    return exitUsage;
}

const char* nameOf(Strategy strategy) { return strategy == Strategy::Strong ? "strong" : "greedy"; }

// A share with its 95 % Wilson interval, in percent.
void printShare(const char* side, int wins, int deals) {
    // The two-sided 95 % point of the normal distribution.
    const double z = 1.96;
    // A double, so that wins / n below is no integer division.
    const double n = deals;
    const double p = n == 0 ? 0 : wins / n;
    // The centre is pulled from p towards one half, the more so the fewer the deals, which keeps
    // the interval within 0 to 100 %. With 60 wins in 100 deals p is 0.6, the centre about 0.596
    // and the half-width about 0.094, printed as 50.2 to 69.1 %.
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    std::printf("%-14s %6d  %5.1f %%   (95 %% interval %.1f to %.1f %%)\n", side, wins, 100 * p, 100 * (centre - half),
                100 * (centre + half));
}

// Goes to stderr, so that the report on stdout can be redirected without it. The carriage return
// redraws the same line, and main ends that line once the run is over.
void drawProgress(int done, int deals) {
    constexpr int width = 40;
    const int filled = deals == 0 ? width : done * width / deals;
    // The temporary strings live until the call returns, so the pointers from c_str() hold while
    // fprintf reads them.
    std::fprintf(stderr, "\r[%s%s] %d/%d", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, deals);
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    static const option longOptions[] = {
        {"deals", required_argument, nullptr, 'n'},    {"first", required_argument, nullptr, 'f'},
        {"landlord", required_argument, nullptr, 'l'}, {"farmers", required_argument, nullptr, 'F'},
        {"think", required_argument, nullptr, 't'},    {"threads", required_argument, nullptr, 'j'},
        {"help", no_argument, nullptr, 'h'},           {nullptr, 0, nullptr, 0},
    };
    // getopt_long starts its own error messages with argv[0]; this gives them the same name as
    // usageError, however the program was started.
    argv[0] = programName;
    ArenaSettings settings;
    // The table below stores through int pointers but the setting is unsigned, so the number is
    // parsed into this int and copied back after the options are read.
    int firstDeal = static_cast<int>(settings.firstDeal);
    // The options that take a count: what the count is, its bounds, where it goes.
    struct CountOption {
        // The character getopt_long returns, the same for the short and the long spelling.
        int letter;
        const char* what;
        int lowest;
        int highest;
        int* value;
    };
    // A new count option needs a row here, an entry in longOptions and its letter in the short
    // option string. Deal 0 is accepted, while the other counts start at 1.
    const CountOption counts[] = {
        {'n', "number of deals", 1, mostCount, &settings.deals},
        {'f', "deal number", 0, mostCount, &firstDeal},
        {'t', "number of playouts", 1, mostCount, &settings.playouts},
        {'j', "number of threads", 1, 64, &settings.threads},
    };
    int option = 0;
    while ((option = getopt_long(argc, argv, "n:f:l:F:t:j:h", longOptions, nullptr)) != -1) {
        const auto* count = std::find_if(std::begin(counts), std::end(counts),
                                         [option](const CountOption& c) { return c.letter == option; });
        // Every option in the table requires an argument, so optarg is set here.
        if (count != std::end(counts)) {
            const std::optional<int> value = parseCount(optarg, count->lowest, count->highest);
            if (!value) {
                return usageError(std::string("invalid ") + count->what + " '" + optarg + "'");
            }
            *count->value = *value;
            continue;
        }
        switch (option) {
            case 'l':
            case 'F': {
                const std::optional<Strategy> strategy = parseStrategy(optarg);
                if (!strategy) {
                    return usageError(std::string("unknown strategy '") + optarg + "' (greedy or strong)");
                }
                (option == 'l' ? settings.landlord : settings.farmers) = *strategy;
                break;
            }
            case 'h':
                std::cout << usageText;
                // The flush brings out a write error, such as a full disk, while the exit status
                // can still tell of it.
                return std::cout.flush() ? exitPlayed : exitUnfinished;
            // getopt_long has already printed what was wrong with the option, so only the hint is
            // added.
            default:
                std::cerr << "Try 'climb-arena --help' for more information.\n";
                return exitUsage;
        }
    }
    // Whatever is left after the options is an operand, and the program takes none.
    if (optind < argc) {
        return usageError(std::string("extra operand '") + argv[optind] + "'");
    }
    settings.firstDeal = static_cast<std::uint32_t>(firstDeal);

    // Without a terminal the carriage returns would only fill a log, so no bar is drawn and
    // runArena gets an empty function.
    const bool bar = isatty(STDERR_FILENO) != 0;
    ArenaResult result = runArena(
        settings, bar ? [&settings](int done) { drawProgress(done, settings.deals); } : std::function<void(int)>{});
    if (bar) {
        std::fputc('\n', stderr);
    }
    // The range is worked out from the deals the result counts, not from those asked for: 1000
    // deals from number 1 end at 1 + 1000 - 1 = 1000.
    std::printf("%d deals (%u to %u): landlord %s, farmers %s, %d playouts per strong decision\n", result.deals,
                settings.firstDeal, settings.firstDeal + static_cast<std::uint32_t>(result.deals) - 1,
                nameOf(settings.landlord), nameOf(settings.farmers), settings.playouts);
    printShare("landlord wins", result.landlordWins, result.deals);
    printShare("farmers win", result.deals - result.landlordWins, result.deals);
    std::printf("%.1f deals per second (%.1f s on %d threads)\n", result.deals / result.seconds, result.seconds,
                settings.threads);
    std::vector<double>& times = result.moveMilliseconds;
    // An empty list has neither a middle nor a last element, so it must be caught before the sort
    // and the lookups below.
    if (times.empty()) {
        std::printf("no strong decisions\n");
    } else {
        std::sort(times.begin(), times.end());
        // Relies on the sort above. With an even count the upper of the two middle times is taken:
        // of 4 times, the third.
        std::printf("strong decisions: %zu, median %.2f ms, slowest %.2f ms\n", times.size(), times[times.size() / 2],
                    times.back());
    }
    // printf only fills a buffer, so a failed write may show up no earlier than here.
    return std::fflush(stdout) == 0 ? exitPlayed : exitUnfinished;
}
