#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

// The settings a person keeps for the game at a terminal: a file of lines
// `option = value`, each a long option of the command line without its
// dashes, a flag given as `yes` or `no`; blank lines and lines that begin
// with '#' are skipped.

// The settings file: $XDG_CONFIG_HOME/climb/climb.conf, or, when that is not
// set to an absolute path, ~/.config/climb/climb.conf; empty when neither
// can be named.
std::string settingsPath();

// The most bytes a settings file may hold.
inline constexpr std::size_t largestSettings = 64 * 1024;

// The options of a settings file, each as the one argument of the command
// line it stands for ("--opponent=hard"), with the long option it names; or
// why the file cannot be taken: "FILE:LINE: reason" for its first bad line.
struct Setting {
    std::string option;
    std::string argument;
};
struct SettingsRead {
    std::vector<Setting> settings;
    std::string error;
};

// Reads the settings of `text`, each line checked alone as the command line
// checks its option.
SettingsRead readSettings(std::string_view text, std::string_view fileName);

// Reads the file at `path`: no settings when it does not exist.
SettingsRead readSettingsFile(const std::string& path);

// The command line parsed with the settings before it, given what it says
// alone (`alone`, whose errors, --help and --version come first): a setting
// is left out when the command line gives the same option, or one it cannot
// go with (--seed and --random), and every setting but --think when the
// command line replays a record. Messages go to `out` and `err` as
// parseCommandLine writes them.
ParsedCommandLine parseWithSettings(const std::vector<Setting>& settings, const ParsedCommandLine& alone, int argc,
                                    char* const* argv, std::ostream& out, std::ostream& err);
