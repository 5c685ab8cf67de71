#include <algorithm>

#include "analysis/beating_search.h"
#include "analysis/classify_pattern.h"
#include "analysis/pattern_to_cards.h"
#include "players/kav_player.h"

namespace {

// A target that every rank beats: the lowest rank is 3.
constexpr int belowEveryRank = 2;
// The longest length any try of a sequence asks for.
constexpr int longestTry = 12;

bool acceptableLead(PatternType type) {
    return type != PatternType::Bomb && type != PatternType::Rocket && type != PatternType::None;
}

// The leading tries, most elaborate kind first. A sequence kind is tried from
// the longest length down to its shortest; a kind whose length plays no part
// is tried once.
struct LeadTry {
    PatternType kind;
    int shortest;  // 0 for a kind whose length plays no part
};

constexpr LeadTry leadTries[] = {
    {PatternType::AirplaneWithPairs, 2},
    {PatternType::AirplaneWithOnes, 2},
    {PatternType::Airplane, 2},
    {PatternType::FourWithTwoPairs, 0},
    {PatternType::FourWithTwo, 0},
    {PatternType::PairStraight, 3},
    {PatternType::Straight, 5},
    {PatternType::TripleWithPair, 0},
    {PatternType::TripleWithOne, 0},
    {PatternType::Triple, 0},
    {PatternType::Pair, 0},
    {PatternType::Single, 0},
};

// The longest run that a sequence of the kind could be made of: a try any
// longer finds no main part and can only fall back to a bomb or the rocket.
int longestRun(const RankTable& hand, PatternType kind) {
    int longest = 0;
    for (int r = lowestRank; r <= highestPlainRank; ++r) {
        const RankInfo& info = hand[r];
        const int run = kind == PatternType::Straight       ? info.singleRun
                        : kind == PatternType::PairStraight ? info.pairRun
                                                            : info.tripleRun;
        longest = std::max(longest, run);
    }
    return longest;
}

CardPattern tryLead(const RankTable& hand, PatternType kind, int length) {
    CardPattern target;
    target.mainRank = belowEveryRank;
    target.type = kind;
    target.length = length;
    RankTable copy = hand;  // the search lowers the counts of what it takes
    return findBeatingPatternAnalysed(copy, target);
}

// Leads the most elaborate combination the analysed hand holds, longest
// first, that is neither a bomb nor the rocket; failing every kind, the
// lowest bomb, else the rocket, else nothing.
CardPattern chooseLead(const RankTable& hand) {
    for (const LeadTry& lead : leadTries) {
        const int longest = lead.shortest == 0 ? 0 : std::min(longestTry, longestRun(hand, lead.kind));
        for (int length = longest; length >= lead.shortest; --length) {
            const CardPattern found = tryLead(hand, lead.kind, length);
            if (acceptableLead(found.type)) {
                return found;
            }
        }
    }
    // What every failed try falls back to.
    CardPattern anyBomb;
    anyBomb.type = PatternType::Bomb;
    anyBomb.mainRank = belowEveryRank;
    RankTable copy = hand;
    return findBeatingPatternAnalysed(copy, anyBomb);
}

}  // namespace

std::vector<Card> KavPlayer::play() {
    RankTable table;
    countCards(table, hand);
    analyseRanks(table);
    CardPattern chosen;
    if (leads()) {
        chosen = chooseLead(table);
    } else {
        const CardPattern target = classifyPattern(*tallyCards(lastPlay));
        chosen = findBeatingPatternAnalysed(table, target);
    }
    std::vector<Card> cards = patternToCards(chosen);
    removeCards(cards);
    return cards;
}
