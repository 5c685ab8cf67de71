#include "screen/rules_page.h"

#include <algorithm>
#include <cstddef>

#include "screen/table_view.h"

namespace {

// The column where what a kind is begins, after its name.
constexpr int wordsColumn = 24;
// The column of its example, and of what beats the example.
constexpr int exampleColumn = 4;

constexpr std::string_view opening =
    "Each kind of combination, an example, and what beats it. Any bomb beats every other kind, a higher bomb "
    "beats a bomb, and the rocket beats everything.";

constexpr std::string_view closing =
    "A combination is beaten by one of the same kind with a higher deciding rank: the rank of the single, pair, "
    "triple or four, or the lowest rank of a sequence. A straight, a pair straight and a plain airplane must also "
    "have the same length; an airplane with singles or with pairs need not. The two and the jokers never belong "
    "to a sequence.";

// Text cut at blanks into lines of `width` columns, every line set in by `indent`.
std::vector<std::string> setIn(std::string_view text, int indent, int width) {
    std::vector<std::string> lines;
    const std::string margin(static_cast<std::size_t>(indent), ' ');
    std::string line;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view word = text.substr(at, end - at);
        if (!line.empty() && indent + columnsOf(line) + 1 + static_cast<int>(word.size()) > width) {
            lines.push_back(margin + line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        at = end + 1;
    }
    lines.push_back(margin + line);
    return lines;
}

// Stands for a blank between two faces while the lines are cut, so that an
// example is never cut in two.
constexpr char joined = '\x01';

std::string unbroken(std::string_view faces) {
    std::string text(faces);
    std::replace(text.begin(), text.end(), ' ', joined);
    return text;
}

std::vector<std::string> exampleLines(const KindOnPage& kind, int width) {
    std::string text =
        unbroken(kind.example) + " is beaten by " +
        (kind.beatingExample.empty() ? std::string(kind.beatenBy)
                                     : unbroken(kind.beatingExample) + ": " + std::string(kind.beatenBy));
    std::vector<std::string> lines = setIn(text, exampleColumn, width);
    for (std::string& line : lines) {
        std::replace(line.begin(), line.end(), joined, ' ');
    }
    return lines;
}

}  // namespace

std::vector<std::string> rulesPageLines(int width) {
    std::vector<std::string> lines = setIn(opening, 0, width);
    lines.emplace_back();
    for (const KindOnPage& kind : kindsOnPage) {
        std::vector<std::string> about = setIn(kind.what, wordsColumn, width);
        for (const std::string& line : exampleLines(kind, width)) {
            about.push_back(line);
        }
        about.front().replace(0, kind.name.size() + 2, "  " + std::string(kind.name));
        lines.insert(lines.end(), about.begin(), about.end());
    }
    lines.emplace_back();
    for (const std::string& line : setIn(closing, 0, width)) {
        lines.push_back(line);
    }
    return lines;
}
