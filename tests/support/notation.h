/*
 * Turns face text into the cards, rank tables and patterns the tests work on, and turns groups and
 * patterns back into text for comparing and for failure messages. The text overloads go through
 * cardsOf, so all of them read the same notation.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "analysis/card_pattern.h"
#include "analysis/classify_pattern.h"
#include "analysis/rank_table.h"
#include "cards/card.h"

// Cards written as the person types them: "3 3 3 4 4 4 joker JOKER".
inline std::vector<Card> cardsOf(const std::string& text) {
    std::vector<Card> group;
    std::istringstream words(text);
    std::string word;
    // Any run of whitespace separates cards, and empty text gives an empty group.
    while (words >> word) {
        group.emplace_back(word);
    }
    return group;
}

inline std::string textOf(const std::vector<Card>& group) { return joinFaces(group); }

inline RankTable tableOf(const std::string& text) {
    RankTable table;
    countCards(table, cardsOf(text));
    return table;
}

inline CardPattern patternOf(const std::vector<Card>& group) { return classifyCards(group); }

inline CardPattern patternOf(const std::string& text) { return patternOf(cardsOf(text)); }

// The filled slots of a pattern as face texts, in slot order.
inline std::string slotText(const CardPattern& pattern) {
    std::string text;
    for (const int rank : pattern.slots()) {
        // A slot holding 0 is empty and is skipped; a rank outside the deck's range stays visible,
        // so 99 prints as "?99".
        if (rank == 0) {
            continue;
        }
        if (!text.empty()) {
            text += ' ';
        }
        text += rank >= lowestRank && rank <= highestRank ? std::string(faceOfRank(rank)) : "?" + std::to_string(rank);
    }
    return text;
}

// Lets a failed comparison of two kinds print their names.
inline std::ostream& operator<<(std::ostream& out, PatternType type) { return out << patternTypeName(type); }
