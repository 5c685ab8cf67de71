/*
 * Turns a settings file into command-line arguments and puts them before what was typed.
 * readSettingsFile loads the text and hands it to readSettings, which has argumentOf check each
 * setting by running it alone through parseCommandLine. parseWithSettings then leaves out what the
 * command line overrides and parses the remainder together with the real arguments. Errors travel
 * back as text in SettingsRead, and one bad line discards the settings read before it.
 */
#include "cli/settings.h"

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "io/printable.h"

namespace {

// The carriage return is here so that a file with CRLF line ends reads the same as one with plain
// newlines.
constexpr std::string_view blanks = " \t\r";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // For "  think " first is 2 and the last non-blank is at 6, so the length is 6 - 2 + 1 = 5.
    // The result is a view into the caller's text.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The first line of what the parser wrote, without its "climb: ".
std::string firstLineOf(const std::string& said) {
    std::string line = said.substr(0, said.find('\n'));
    constexpr std::string_view program = "climb: ";
    return line.rfind(program, 0) == 0 ? line.substr(program.size()) : line;
}

// The argument a line stands for, or why it stands for none.
bool argumentOf(std::string_view name, std::string_view value, std::string& argument, std::string& why) {
    const std::optional<int> takes = optionArgument(name);
    if (!takes) {
        why = "unknown option '" + printable(name, false, 40) + "'";
        return false;
    }
    // Both set an exit status but write to `out`, so the check below would find no reason in
    // `err`; they are refused here with one.
    if (name == "help" || name == "version") {
        why = std::string(name) + " is no setting: it ends the run before any game";
        return false;
    }
    // An option whose value is optional counts as a flag just for yes and no; another value is
    // passed on after "=".
    const bool flag = *takes == no_argument || (*takes == optional_argument && (value == "yes" || value == "no"));
    if (*takes == no_argument && value != "yes" && value != "no") {
        why = std::string(name) + " takes yes or no, not '" + printable(value, false, 40) + "'";
        return false;
    }
    if (flag) {
        // A flag set to no leaves the argument empty, which readSettings takes as nothing to add.
        argument = value == "yes" ? "--" + std::string(name) : std::string();
        return true;
    }
    argument = "--" + std::string(name) + "=" + std::string(value);
    // The option checked alone, as the command line checks it.
    std::string program = "climb";
    // The pointers lead into `program` and `argument`, so neither string may change until the
    // parse is done.
    std::vector<char*> args{program.data(), argument.data()};
    std::ostringstream out;
    std::ostringstream err;
    // getopt's own messages cannot arise: the option is written whole, with its value.
    const ParsedCommandLine parsed = parseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
    if (parsed.exitStatus) {
        why = firstLineOf(err.str());
        return false;
    }
    return true;
}

}  // namespace

std::string settingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/climb/climb.conf";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.config/climb/climb.conf";
    }
    return {};
}

SettingsRead readSettings(std::string_view text, std::string_view fileName) {
    SettingsRead read;
    int lineNumber = 0;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline ends at the text's end. For "a\nb" the ends are 1 and 3,
        // and `at` goes 0, 2, 4, which stops the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trimmed(text.substr(at, end - at));
        at = end + 1;
        ++lineNumber;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Clears what earlier lines gave, so a caller never gets half a file together with an
        // error.
        const auto fail = [&](const std::string& why) {
            read.settings.clear();
            read.error = printable(fileName, false, 200) + ":" + std::to_string(lineNumber) + ": " + why;
            return read;
        };
        // The first '=' divides the line, so a value may hold more of them: "record = a=b" gives
        // "a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return fail("'" + printable(line, false, 40) + "' is no setting: a line is 'option = value'");
        }
        const std::string_view name = trimmed(line.substr(0, equals));
        Setting setting{std::string(name), {}};
        std::string why;
        if (!argumentOf(name, trimmed(line.substr(equals + 1)), setting.argument, why)) {
            return fail(why);
        }
        if (!setting.argument.empty()) {
            read.settings.push_back(std::move(setting));
        }
    }
    return read;
}

SettingsRead readSettingsFile(const std::string& path) {
    SettingsRead read;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the check for a
    // regular file then turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            read.error = "cannot read the settings " + printable(path, false, 200) + ": " + std::strerror(errno);
        }
        return read;
    }
    struct stat status {};
    std::string text;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        read.error = "the settings " + printable(path, false, 200) + " are no regular file";
    } else {
        // One byte more than the limit: a file of exactly 65536 bytes passes, and a 65537th byte
        // shows that it is too large without relying on the size fstat gave.
        std::string buffer(largestSettings + 1, '\0');
        std::size_t got = 0;
        while (got < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                read.error = "cannot read the settings " + printable(path, false, 200) + ": " + std::strerror(errno);
                break;
            }
            if (n == 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        if (read.error.empty() && got > largestSettings) {
            read.error = "the settings " + printable(path, false, 200) + " hold more than " +
                         std::to_string(largestSettings / 1024) + " KiB";
        }
        text.assign(buffer.data(), std::min(got, largestSettings));
    }
    ::close(fd);
    return read.error.empty() ? readSettings(text, path) : read;
}

ParsedCommandLine parseWithSettings(const std::vector<Setting>& settings, const ParsedCommandLine& alone, int argc,
                                    char* const* argv, std::ostream& out, std::ostream& err) {
    if (alone.exitStatus || settings.empty()) {
        return alone;
    }
    const auto given = [&alone](std::string_view option) {
        return std::find(alone.given.begin(), alone.given.end(), option) != alone.given.end();
    };
    // A replay takes only --think from the file; statistics take nothing.
    if (given("stats")) {
        return alone;
    }
    const bool replaying = given("replay");
    std::vector<std::string> arguments;
    for (const Setting& setting : settings) {
        // Seed and random exclude each other, so either one typed on the command line also
        // displaces the other from the file.
        const bool overridden = given(setting.option) || (setting.option == "seed" && given("random")) ||
                                (setting.option == "random" && given("seed")) ||
                                (replaying && setting.option != "think");
        if (!overridden) {
            arguments.push_back(setting.argument);
        }
    }
    // `arguments` is complete before its strings are pointed at, since a later push_back could
    // move them. The settings come first, then what was typed, in its own order.
    std::vector<char*> args{argc > 0 ? argv[0] : nullptr};
    for (std::string& argument : arguments) {
        args.push_back(argument.data());
    }
    for (int k = 1; k < argc; ++k) {
        args.push_back(argv[k]);
    }
    if (args[0] == nullptr) {
        return alone;
    }
    return parseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
}
