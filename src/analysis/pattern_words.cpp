/*
 * Turns card patterns into English phrases. The words come from one table indexed by pattern type,
 * and describePattern adds the faces of the ranks that identify the combination. describeTable
 * starts from cards instead: it classifies them and passes a recognised pattern on to
 * describePattern, but spells out the cards of a group that classifies as Invalid.
 */
#include "analysis/pattern_words.h"

#include <array>
#include <cstddef>

#include "analysis/classify_pattern.h"
#include "analysis/rank_counts.h"

namespace {

std::string faceText(int rank) { return std::string(faceOfRank(rank)); }

// Each kind in words: what it is, and the extra cards it carries; in the order of PatternType.
struct KindWords {
    const char* kind;
    const char* kickers;
};
// Looked up by the enum's numeric value, so a new or moved PatternType needs its row at the same
// position here.
constexpr std::array<KindWords, patternTypeCount> kindWords{{
    {"pass", ""},
    {"single", ""},
    {"pair", ""},
    {"triple", ""},
    {"triple", " with one"},
    {"triple", " with a pair"},
    {"straight", ""},
    {"pair straight", ""},
    {"four", " with two"},
    {"four", " with two pairs"},
    {"airplane", ""},
    {"airplane", " with singles"},
    {"airplane", " with pairs"},
    {"bomb", ""},
    {"rocket", ""},
    {"no combination", ""},
}};

// Two fours of different ranks: a play the computer makes and the rules read
// as no combination.
bool isFourPlusFour(const std::vector<Card>& cards) {
    const RankCounts counts = countsOf(cards);
    int fours = 0;
    for (const int n : counts) {
        fours += n == 4 ? 1 : 0;
    }
    // The size check rules out extra cards: two fours and a single also give two fours, but nine
    // cards.
    return fours == 2 && cards.size() == 8;
}

}  // namespace

const char* kindWord(PatternType type) { return kindWords[static_cast<std::size_t>(type)].kind; }

const char* kickerWords(PatternType type) { return kindWords[static_cast<std::size_t>(type)].kickers; }

std::string describePattern(const CardPattern& pattern) {
    const PatternType type = pattern.type;
    std::string kind = kindWord(type);
    switch (type) {
        // None, Invalid and Rocket return before mainRank is read, since faceOfRank asserts a rank
        // of 3 to 17.
        case PatternType::None:
            return "pass";
        case PatternType::Invalid:
            return "no combination";
        case PatternType::Rocket:
            return kind;
        case PatternType::Single:
            return kind + " " + faceText(pattern.mainRank);
        case PatternType::Straight:
        case PatternType::PairStraight:
        case PatternType::Airplane:
        case PatternType::AirplaneWithOnes:
        case PatternType::AirplaneWithPairs:
            // The last rank is included, hence the minus one: mainRank 8 with length 5 ends at 12,
            // "from 8 to Q".
            return kind + " from " + faceText(pattern.mainRank) + " to " +
                   faceText(pattern.mainRank + pattern.length - 1) + kickerWords(type);
        default:
            return kind + " of " + faceText(pattern.mainRank) + kickerWords(type);
    }
}

std::string describeTable(const std::vector<Card>& onTable) {
    const CardPattern pattern = classifyCards(onTable);
    if (pattern.type != PatternType::Invalid) {
        return describePattern(pattern);
    }
    // joinSortedFaces sorts its own copy, so the caller's group keeps its order.
    return (isFourPlusFour(onTable) ? "four plus four " : "") + joinSortedFaces(onTable) +
           ", which the rules read as no combination: only a bomb or the rocket beats it";
}
