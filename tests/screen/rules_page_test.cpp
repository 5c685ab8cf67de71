/*
 * Holds the rules page to what the classifier says and to the width it is asked for. The example
 * strings in kindsOnPage are turned into cards and sent through classifyCards, so an example of
 * another kind, or a beating play that does not beat it, fails here. The second test reads the
 * page as rulesPageLines lays it out at two widths and searches the joined text.
 */
#include "screen/rules_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/classify_pattern.h"
#include "terminal/canvas.h"

namespace {

std::vector<Card> cards(std::string_view faces) {
    std::vector<Card> group;
    std::istringstream in{std::string(faces)};
    for (std::string face; in >> face;) {
        group.emplace_back(face);
    }
    return group;
}

TEST(RulesPage, EachKindAppearsOnceWithAnExampleOfItsKindAndAPlayThatBeatsIt) {
    std::vector<PatternType> kinds;
    for (const KindOnPage& kind : kindsOnPage) {
        kinds.push_back(kind.type);
        const CardPattern example = classifyCards(cards(kind.example));
        EXPECT_EQ(example.type, kind.type) << kind.name << ": " << kind.example;
        // The rocket has no play above it, so its entry must leave beatingExample empty; the
        // continue keeps that empty text from being classified and compared.
        if (kind.type == PatternType::Rocket) {
            EXPECT_TRUE(kind.beatingExample.empty());
            continue;
        }
        const CardPattern beating = classifyCards(cards(kind.beatingExample));
        EXPECT_TRUE(beating.beats(example)) << kind.name << ": " << kind.beatingExample << " over " << kind.example;
        EXPECT_FALSE(example.beats(beating)) << kind.name;
        // What beats a kind without a bomb is of the same kind.
        EXPECT_EQ(beating.type, kind.type) << kind.name << ": " << kind.beatingExample;
    }
    std::vector<PatternType> every;
    // The walk relies on the enumerators from Single to Rocket being consecutive. Whole vectors
    // are compared below, so a kind that is missing, listed twice or out of the enum's order
    // fails.
    for (int type = static_cast<int>(PatternType::Single); type <= static_cast<int>(PatternType::Rocket); ++type) {
        every.push_back(static_cast<PatternType>(type));
    }
    EXPECT_EQ(kinds, every);
}

TEST(RulesPage, ShowsEveryKindWithinTheWidthNameAtTheLeftExamplesAfterIt) {
    for (const int width : {80, 120}) {
        const std::vector<std::string> lines = rulesPageLines(width);
        std::string text;
        for (const std::string& line : lines) {
            EXPECT_LE(columnsOf(line), width) << line;
            text += line + "\n";
        }
        for (const KindOnPage& kind : kindsOnPage) {
            const std::size_t name = text.find("\n  " + std::string(kind.name) + " ");
            ASSERT_NE(name, std::string::npos) << kind.name << "\n" << text;
            // The search starts at the kind's name, so an example that stands only above its name
            // is not found.
            const std::size_t example = text.find("\n    " + std::string(kind.example) + " is beaten by ", name);
            EXPECT_NE(example, std::string::npos) << kind.name << "\n" << text;
        }
        // The paragraphs read as one text once the lines are joined again.
        std::string words;
        std::istringstream in(text);
        for (std::string word; in >> word;) {
            words += (words.empty() ? "" : " ") + word;
        }
        EXPECT_NE(words.find("and the rocket beats everything."), std::string::npos) << words;
        EXPECT_NE(words.find("The two and the jokers never belong to a sequence."), std::string::npos) << words;
    }
    // At 80 columns a kind's words are set in under each other, not under its name.
    const std::vector<std::string> lines = rulesPageLines(80);
    const auto tripleWithOne = std::find_if(
        lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("  Triple with one ", 0) == 0; });
    ASSERT_NE(tripleWithOne, lines.end());
    EXPECT_EQ(tripleWithOne->find("a triple and one card"), 24U) << *tripleWithOne;
    // The line after the name must carry on at column 24 as well, where the description began.
    EXPECT_EQ((tripleWithOne + 1)->find_first_not_of(' '), 24U) << *(tripleWithOne + 1);
}

}  // namespace
