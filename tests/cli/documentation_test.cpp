// The README and the manual pages against the programs they describe: the
// synopses name every option of --help, the commands to copy run the built
// programs, every page can be read before installing, the page of the
// arena names the strategies its --think and its timings are about, and
// every strategy of the table is described on each page.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli/arena_options.h"
#include "cli/options.h"
#include "players/strategy.h"
#include "support/program_run.h"

namespace {

const std::string climb = CLIMB_EXE;
const std::string arena = CLIMB_ARENA_EXE;
const std::string source = CLIMB_SOURCE_DIR;

// An option line of --help: its letter (0 for none) and its long name.
struct HelpOption {
    char letter = 0;
    std::string name;
};

std::vector<HelpOption> optionsOf(const std::string& program) {
    const ProgramRun help = runProgram(program, {"--help"}, "");
    std::vector<HelpOption> options;
    const std::regex line(R"(^  (?:-([A-Za-z]), |    )--([a-z][a-z-]*))");
    for (const std::string& text : linesOf(help.out)) {
        std::smatch found;
        if (std::regex_search(text, found, line)) {
            options.push_back({found[1].matched ? found[1].str()[0] : '\0', found[2].str()});
        }
    }
    return options;
}

// The text from the first line that starts with `from` up to the next that
// starts with `to`.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = text.find(to, start + from.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(Documentation, EachSynopsisNamesEveryOptionOfHelp) {
    const std::string readme = readFile(source + "/README.md");
    const struct {
        std::string program;
        std::string page;
    } programs[] = {{climb, "climb.6"}, {arena, "climb-arena.6"}};
    for (const auto& program : programs) {
        const std::string page = readFile(source + "/doc/" + program.page);
        const std::string synopsis = between(page, ".SH SYNOPSIS", "\n.SH ");
        ASSERT_FALSE(synopsis.empty()) << program.page;
        const std::vector<HelpOption> options = optionsOf(program.program);
        ASSERT_GT(options.size(), 5U) << program.program;
        for (const HelpOption& option : options) {
            // A letter, alone or among others ([ \-hV ]); a long name where there is no letter.
            const std::regex named(option.letter != 0
                                       ? std::string(R"(\\-[A-Za-z]*)") + option.letter + R"([A-Za-z]*\b)"
                                       : R"(\\-\\-)" + option.name + R"(\b)");
            EXPECT_TRUE(std::regex_search(synopsis, named)) << program.page << " lacks --" << option.name;
        }
    }
    const std::string synopsis = between(readme, "climb [", "\n```");
    ASSERT_FALSE(synopsis.empty());
    for (const HelpOption& option : optionsOf(climb)) {
        EXPECT_NE(synopsis.find("--" + option.name), std::string::npos) << "README lacks --" << option.name;
        if (option.letter != 0) {
            EXPECT_NE(synopsis.find(std::string("-") + option.letter + " "), std::string::npos)
                << "README lacks -" << option.letter;
        }
    }
}

TEST(Documentation, TheReadmesCommandsRunTheBuiltProgramsAndItsPagesReadBeforeInstalling) {
    const std::string readme = readFile(source + "/README.md");
    bool inShell = false;
    int commands = 0;
    for (const std::string& line : linesOf(readme)) {
        if (line.rfind("```", 0) == 0) {
            inShell = !inShell && line == "```sh";
            continue;
        }
        if (inShell && line.rfind("climb", 0) == 0) {
            ADD_FAILURE() << "a command runs an installed program: " << line;
        }
        commands += inShell && line.find("./build/release/climb") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(commands, 2);
    // Each page named as installed ("man 5 climb-record", "man climb") is
    // also named as it reads from the source folder.
    const std::regex installed(R"(`man (?:([1-9]) )?(climb[a-z-]*)`)");
    int pages = 0;
    for (std::sregex_iterator it(readme.begin(), readme.end(), installed), end; it != end; ++it, ++pages) {
        const std::string name = (*it)[2].str();
        const std::string section = (*it)[1].matched ? (*it)[1].str() : name == "climb-record" ? "5" : "6";
        std::string readable = "`man -l doc/";
        readable.append(name).append(".").append(section).append("`");
        EXPECT_NE(readme.find(readable), std::string::npos) << it->str() << " has no form to read before installing";
    }
    EXPECT_GE(pages, 3);
}

TEST(Documentation, TheArenasPageNamesEveryStrategyThatThinksAndNoOther) {
    // "--think's default: 1200 playouts for search, 6000 for mixed, ...".
    const ProgramRun help = runProgram(arena, {"--help"}, "");
    const std::string defaults = between(help.out, "--think's default:", "\n\n");
    std::vector<std::string> thinking;
    const std::regex strategy(R"(for ([a-z]+))");
    for (std::sregex_iterator it(defaults.begin(), defaults.end(), strategy), end; it != end; ++it) {
        thinking.push_back((*it)[1].str());
    }
    ASSERT_GE(thinking.size(), 3U) << help.out;
    const std::string page = readFile(source + "/doc/climb-arena.6");
    const struct {
        std::string where;
        std::string text;
    } places[] = {
        {"the timings", between(page, "decision of the searching strategies", ").")},
        {"--think", between(page, R"(.BR \-t " \fIN\fP, " \-\-think)", "\n.TP")},
    };
    for (const auto& place : places) {
        ASSERT_FALSE(place.text.empty()) << place.where;
        for (const std::string& name : thinking) {
            EXPECT_TRUE(std::regex_search(place.text, std::regex(R"(\.[BR]+ (?:\( )?)" + name + R"(\b)")))
                << place.where << " lacks " << name << ":\n"
                << place.text;
        }
        EXPECT_FALSE(std::regex_search(place.text, std::regex(R"(\.[BR]+ (?:\( )?strong\b)")))
            << place.where << place.text;
    }
}

// A strategy added to the table cannot go undescribed: the arena's page
// describes each row under --landlord (its level, if any, in parentheses
// after its name), climb's page under --opponent (each level beside its
// name, the levels from the weakest up in the table's order), and the README
// names each row and, under --opponent, each level in that order.
TEST(Documentation, EveryStrategyOfTheTableIsDescribedOnEachPage) {
    const std::string arenaPage = readFile(source + "/doc/climb-arena.6");
    const std::string climbPage = readFile(source + "/doc/climb.6");
    const std::string readme = readFile(source + "/README.md");
    const std::string landlord = between(arenaPage, R"(.BR \-l " \fIkind\fP, " \-\-landlord)", "\n.RE");
    const std::string opponent = between(climbPage, R"(.BI \-\-opponent= level)", "\n.TP\n.BI");
    const std::string levels = between(readme, "- `--opponent LEVEL`", "\n- ");
    ASSERT_FALSE(landlord.empty());
    ASSERT_FALSE(opponent.empty());
    ASSERT_FALSE(levels.empty());
    std::size_t climbAt = 0;
    std::size_t readmeAt = 0;
    for (const StrategyEntry& entry : strategyTable) {
        const std::string name(entry.name);
        const std::string level(entry.level);
        const std::string arenaEntry = "\n.B " + name + "\n" + (level.empty() ? "" : "(" + level + ")");
        EXPECT_NE(landlord.find(arenaEntry), std::string::npos) << "climb-arena.6 lacks" << arenaEntry;
        EXPECT_TRUE(std::regex_search(opponent, std::regex(R"(\n\.(?:B|BR|RB \() )" + name + R"(\b)")))
            << "climb.6 lacks " << name << " under --opponent";
        EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << "README lacks " << name;
        if (!level.empty()) {
            std::string levelEntry = "\n.B " + level;
            levelEntry += "\n.RB ( ";
            levelEntry += name + " ";
            const std::size_t at = opponent.find(levelEntry);
            EXPECT_TRUE(at != std::string::npos && at >= climbAt)
                << "climb.6 lacks the level " << level << " (" << name << ") after the weaker ones";
            climbAt = at == std::string::npos ? climbAt : at;
            const std::size_t inReadme = levels.find("`" + level + "`");
            EXPECT_TRUE(inReadme != std::string::npos && inReadme >= readmeAt)
                << "README's --opponent lacks the level " << level << " after the weaker ones";
            readmeAt = inReadme == std::string::npos ? readmeAt : inReadme;
        }
    }
}

// Each option declared is described on its program's page, as an entry of
// its options: its long name and, when it has one, its letter.
TEST(Documentation, EachPageDescribesEveryOptionDeclared) {
    const struct {
        std::string page;
        std::vector<const OptionSpec*> options;
    } programs[] = {{"climb.6", climbOptionSpecs()}, {"climb-arena.6", arenaOptionSpecs()}};
    for (const auto& program : programs) {
        const std::string page = readFile(source + "/doc/" + program.page);
        const std::string options = between(page, ".SH OPTIONS", "\n.SH ");
        ASSERT_FALSE(options.empty()) << program.page;
        for (const OptionSpec* option : program.options) {
            // ".BR \-t " \fIN\fP, " \-\-think=\fIN\fP", ".B \-\-hints", ".BI \-\-think-ms= ms".
            std::string name;
            for (const char c : option->name) {
                name += c == '-' ? std::string(R"(\\?-)") : std::string(1, c);
            }
            const std::string letter = option->letter != 0 ? std::string(R"(\\-)") + option->letter + ".*" : "";
            std::string pattern = "\n\\.TP\n\\.[BIR]+ " + letter;
            pattern += R"(\\-\\-)";
            pattern += name;
            pattern += R"((?:[=" \[]|\n))";
            const std::regex entry(pattern);
            EXPECT_TRUE(std::regex_search(options, entry)) << program.page << " has no entry for --" << option->name;
        }
    }
}

}  // namespace
