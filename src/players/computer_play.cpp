#include <algorithm>

#include "analysis/beating_search.h"
#include "analysis/rank_counts.h"
#include "players/computer_play.h"
#include "players/kav_player.h"
#include "search/packed_play.h"

namespace {

bool acceptableLead(PatternType type) {
    return type != PatternType::Bomb && type != PatternType::Rocket && type != PatternType::None;
}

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
    const CardPattern target = CardPattern::of(kind, belowEveryRank, length);
    RankTable copy = hand;  // the search lowers the counts of what it takes
    return findBeatingPatternAnalysed(copy, target);
}

// Leads the most elaborate combination the analysed hand holds, longest
// first, that is neither a bomb nor the rocket; failing every kind, the
// lowest bomb, else the rocket, else nothing.
CardPattern chooseLead(const RankTable& hand) {
    for (const PatternType kind : leadOrder) {
        const int shortest = shortestRunOf(kind);
        const int longest = shortest == 0 ? 0 : std::min(longestSequence, longestRun(hand, kind));
        for (int length = longest; length >= shortest; --length) {
            const CardPattern found = tryLead(hand, kind, length);
            if (acceptableLead(found.type)) {
                return found;
            }
        }
    }
    // What every failed try falls back to.
    return tryLead(hand, PatternType::Bomb, -1);
}

}  // namespace

CardPattern greedyChoice(const RankTable& hand, bool leading, const CardPattern& onTable) {
    if (leading) {
        return chooseLead(hand);
    }
    RankTable copy = hand;
    return findBeatingPatternAnalysed(copy, onTable);
}

// The greedy choice made on the packed counts, which choose exactly as
// greedyChoice does on the rank table (the tests hold them equal) for far
// fewer instructions.
std::vector<Card> KavPlayer::play() {
    // Seated, the hand and the play on the table as the referee's deal holds
    // them; away from a table, its own hand leads.
    const bool leading = leads();
    const PackedPlay onTable = leading ? PackedPlay{} : sittingAt->onTable();
    const PackedCounts own = sittingAt != nullptr ? sittingAt->hand(seat) : packed::packedOf(countsOf(hand));
    const PackedPlay chosen = packedGreedyChoice(own, leading, onTable.type, onTable.mainRank, onTable.length);
    std::vector<Card> cards = cardsOfCounts(packed::slotCountsOf(chosen.cards));
    removeSorted(cards);  // cardsOfCounts gives them strongest first
    return cards;
}
