/*
 * Turns the course of a deal into plain lines for the person playing it. The deal's events and the
 * person's turns reach a Hints object as calls, and it answers them by reading the players and the
 * followed DealState and Stake, none of which it owns. The free functions do the wording, so a
 * refusal is explained from the hand, the typed words and the verdict alone. Two things carry over
 * from call to call: the stake last noted, and the thinking notice that aboutToPlay opens and
 * played closes. hintList stands apart from the object and orders the plays a search found.
 */
#include "game/hints.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <limits>

#include "analysis/classify_pattern.h"
#include "analysis/rank_counts.h"
#include "game/thinking_notice.h"
#include "io/printable.h"

namespace {

std::string faceText(int rank) { return std::string(faceOfRank(rank)); }

}  // namespace

// Zero gives "no", which makes "you hold no cards" read well; 21 and above, and negative numbers,
// fall back to digits.
std::string countWord(int n) {
    static constexpr std::array<const char*, 21> words{
        "no",       "one",     "two",     "three",     "four",     "five",     "six",
        "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
        "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
    return n >= 0 && n < static_cast<int>(words.size()) ? words[static_cast<std::size_t>(n)] : std::to_string(n);
}

namespace {

std::string lowered(std::string_view word) {
    std::string lower(word);
    for (char& letter : lower) {
        // tolower is undefined for negative values other than EOF, and a byte outside ASCII is
        // negative where char is signed, hence the cast.
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    }
    return lower;
}

// True for "Joker" as well, a spelling that could mean either joker, so the answer can name both
// instead of picking one.
bool isJokerInAnyCase(std::string_view word) { return lowered(word) == "joker"; }

// The face that a word means when case is ignored, or nothing. "joker" and
// "JOKER" differ only in case, so neither is guessed.
std::string_view faceIgnoringCase(std::string_view word) {
    const std::string lower = lowered(word);
    for (const std::string_view face : cardFaces) {
        if (face != "joker" && face != "JOKER" && lowered(face) == lower) {
            return face;
        }
    }
    return {};
}

// "one 3", "two 3s".
std::string cardsOfFace(int n, int rank) { return countWord(n) + " " + faceText(rank) + (n == 1 ? "" : "s"); }

// Gives the first reason that applies: a word that is no face, then more cards than the hand has,
// then a face typed more often than held. The order matters, because the counting at the end uses
// rankOf as an index and needs each word to have a rank of 0 or more.
std::string explainNotHeld(const KavPlayer& human, const TypedWords& typed) {
    for (int i = 0; i < typed.size(); ++i) {
        const std::string_view word = typed.word(i);
        if (rankOf(word) >= 0) {
            continue;
        }
        // A cut word skips both guesses, since matching part of a word says nothing about the
        // whole. A complete "q" is answered with "did you mean Q?".
        const std::string_view meant = typed.wasCut(i) ? std::string_view() : faceIgnoringCase(word);
        if (!meant.empty()) {
            return "faces are case-sensitive: did you mean " + std::string(meant) + "?";
        }
        if (!typed.wasCut(i) && isJokerInAnyCase(word)) {
            return "the jokers are written joker (the lower) and JOKER (the higher)";
        }
        return "'" + printable(word, typed.wasCut(i)) +
               "' is no card: the faces are 3 to 10, J, Q, K, A, 2, joker and JOKER";
    }
    const int held = static_cast<int>(human.getHand().size());
    if (typed.size() > held) {
        // Limited to the range of int before the cast that countWord needs. With three cards in
        // hand and five typed, the answer is "you hold three cards, not five".
        const long words = std::min<long>(typed.typedCount(), std::numeric_limits<int>::max());
        return "you hold " + countWord(held) + (held == 1 ? " card" : " cards") + ", not " +
               countWord(static_cast<int>(words));
    }
    RankCounts wanted{};
    for (int i = 0; i < typed.size(); ++i) {
        ++wanted[rankOf(typed.word(i))];
    }
    const RankCounts inHand = countsOf(human.getHand());
    // Stops at the lowest rank that falls short. For 4 4 4 K typed from a hand with two 4s and no
    // K, the answer is "you hold two 4s, not three", and the K goes unmentioned.
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        if (wanted[rank] > inHand[rank]) {
            return inHand[rank] == 0
                       ? "you hold no " + faceText(rank)
                       : "you hold " + cardsOfFace(inHand[rank], rank) + ", not " + countWord(wanted[rank]);
        }
    }
    return "you do not hold those cards";
}

// "of 5 cards", "of 3 pairs", "of 2 triples": the size a beating sequence must have.
std::string sequenceSize(const CardPattern& pattern) {
    // Whatever is neither a Straight nor a PairStraight is counted in triples, so ask
    // lengthMatters before calling this.
    const char* unit = pattern.type == PatternType::Straight       ? " cards"
                       : pattern.type == PatternType::PairStraight ? " pairs"
                                                                   : " triples";
    return " of " + std::to_string(pattern.length) + unit;
}

}  // namespace

std::string explainRefusal(const KavPlayer& human, const TypedWords& typed, PlayVerdict verdict) {
    const std::vector<Card> cards = typedCards(typed);
    switch (verdict) {
        case PlayVerdict::NotHeld:
            return explainNotHeld(human, typed);
        case PlayVerdict::WrongType:
            return joinFaces(cards) + " is no combination";
        case PlayVerdict::MustPlay:
            return "you lead, so you must play";
        case PlayVerdict::NotBigEnough: {
            const CardPattern mine = classifyCards(cards);
            const CardPattern onTable = classifyCards(human.getLastPlay());
            // Cards on the table that form no known pattern have no kind to name, so they are
            // described as they lie and no higher kind is suggested.
            if (onTable.type == PatternType::Invalid) {
                return "a " + describePattern(mine) + " does not beat " + describeTable(human.getLastPlay()) +
                       "; or pass with an empty line";
            }
            std::string text = "a " + describePattern(mine) + " does not beat a " + describePattern(onTable);
            if (onTable.type == PatternType::Rocket) {
                return text + ": nothing does, so pass with an empty line";
            }
            // A bomb needs its own ending, because the general one below would offer "a bomb" as
            // if any bomb would do.
            if (onTable.type == PatternType::Bomb) {
                return text + ": play a higher bomb or the rocket, or pass with an empty line";
            }
            // For a Straight of length 5 on the table the advice ends "of 5 cards, a bomb or the
            // rocket, or pass with an empty line"; kinds whose length does not matter leave the
            // size out.
            return text + ": play a higher " + kindWord(onTable.type) + kickerWords(onTable.type) +
                   (lengthMatters(onTable.type) ? sequenceSize(onTable) : std::string()) +
                   ", a bomb or the rocket, or pass with an empty line";
        }
        // Other verdicts give an empty text, which Hints::refused would write as an empty line.
        default:
            return {};
    }
}

std::vector<JudgedPlay> hintList(const SeatView& view, const StrongSettings& settings) {
    std::vector<JudgedPlay> ranked = rankedPlays(searchPlays(view, settings));
    // A last seat of -1 or the seat itself means that the seat leads. Otherwise the plays stay
    // purely in ranked order.
    if (view.lastSeat != -1 && view.lastSeat != view.seat) {
        return ranked;
    }
    // Each kind in the order its best play is ranked, then its plays in their order.
    std::vector<PatternType> kindOf;
    // kindOf runs parallel to ranked, while kinds holds each kind once, by first appearance. Plays
    // ranked straight, bomb, straight come out as straight, straight, bomb.
    std::vector<PatternType> kinds;
    for (const JudgedPlay& j : ranked) {
        kindOf.push_back(classifyCards(cardsOfCounts(j.play)).type);
        if (std::find(kinds.begin(), kinds.end(), kindOf.back()) == kinds.end()) {
            kinds.push_back(kindOf.back());
        }
    }
    std::vector<JudgedPlay> grouped;
    for (const PatternType kind : kinds) {
        for (std::size_t k = 0; k < ranked.size(); ++k) {
            if (kindOf[k] == kind) {
                grouped.push_back(ranked[k]);
            }
        }
    }
    return grouped;
}

// Keeps the pointers, the address of person and the stream, so all of them must outlive this
// object. The player pointers are followed without a null check.
Hints::Hints(std::array<const KavPlayer*, seatCount> players, const KavPlayer& person, std::ostream& out,
             NoteSettings settings)
    : players(players), person(&person), out(out), settings(settings) {}

// The person is recognised by address, so person must be the same object that stands in players.
std::string Hints::nameOf(const KavPlayer& player) const { return &player == person ? "you" : player.getName(); }

// An empty result is printed as "pass" by turnBegins, so follow() has to come before the first
// turn with suggestions on.
std::vector<Card> Hints::suggestion(const KavPlayer& human) {
    if (dealState == nullptr) {
        return {};
    }
    // Lives until the function returns, so it covers the whole search below.
    std::optional<ThinkingNotice> notice;
    if (settings.atTerminal) {
        notice.emplace("working out a suggestion\u2026", ThinkingNotice::patience);
    }
    return cardsOfCounts(searchPlays(dealState->view(human.getSeat()), settings.strong).choice);
}

// Builds one line, such as "Alice has 5 cards, Bob has 1 card (landlord); you lead, so you must
// play". The line and the suggestion have separate settings, so either can appear without the
// other.
void Hints::turnBegins(const KavPlayer& human) {
    std::string line;
    for (const KavPlayer* player : players) {
        if (player == &human) {
            continue;
        }
        line += line.empty() ? "" : ", ";
        const std::size_t held = player->getHand().size();
        line += player->getName() + " has " + std::to_string(held) + (held == 1 ? " card" : " cards");
        if (player->getSeat() == landlordSeat) {
            line += " (landlord)";
        }
    }
    if (human.getSeat() == landlordSeat) {
        line += "; you are the landlord";
    }
    if (human.leads()) {
        line += "; you lead, so you must play";
    } else {
        const KavPlayer* last = playerAtSeat(players, human.getLastSeat());
        line += "; to beat: " + (last != nullptr ? last->getName() : std::string("?")) + "'s " +
                describeTable(human.getLastPlay());
    }
    if (settings.notes) {
        // endl flushes, so the note can be read while the search for the suggestion is still
        // running.
        out << line << std::endl;
    }
    if (settings.suggest) {
        const std::vector<Card> shown = suggestion(human);
        out << "suggested: " << (shown.empty() ? "pass" : joinFaces(shown)) << std::endl;
    }
}

void Hints::refused(const KavPlayer& human, const TypedWords& typed, PlayVerdict verdict) {
    if (!settings.notes) {
        return;
    }
    out << explainRefusal(human, typed, verdict) << std::endl;
}

void Hints::landlordChosen(const KavPlayer& landlord, const std::vector<Card>& leftover) {
    if (!settings.notes) {
        return;
    }
    if (dealStake != nullptr) {
        // Sets the mark that later changes are measured against, so the bid itself is not
        // announced as a doubling.
        stakeNoted = dealStake->value();
        out << "the stake: " << stakeNoted << ", the winning bid" << std::endl;
    }
    const bool you = &landlord == person;
    out << (you ? "you take" : landlord.getName() + " takes")
        << " the three cards left over: " << joinSortedFaces(leftover) << std::endl;
}

void Hints::noteStakeChange() {
    // Compares values instead of trusting the event, so it may be called after any call or play.
    // Going from 3 to 6 writes "the stake doubles: 6"; a second call at 6 writes nothing.
    if (settings.notes && dealStake != nullptr && dealStake->value() != stakeNoted) {
        stakeNoted = dealStake->value();
        out << "the stake doubles: " << stakeNoted << std::endl;
    }
}

void Hints::callMade(const KavPlayer& /*caller*/, Call /*call*/) { noteStakeChange(); }

void Hints::aboutToPlay(const KavPlayer& mover) {
    // The notice is a member because it has to last beyond this call, until played() ends it. The
    // person's own turn gets none.
    if (settings.notes && settings.atTerminal && settings.opponentsThink && &mover != person) {
        thinking.emplace(mover.getName() + " is thinking\u2026", ThinkingNotice::patience);
    }
}

void Hints::played(const KavPlayer& mover, const std::vector<Card>& /*cards*/) {
    // Comes before any output and before the check of the settings, so the notice is gone whatever
    // follows.
    thinking.reset();
    noteStakeChange();
    // leading() and toMove() are read as the position after this play, so the DealState must have
    // taken it in before this call. A mover with no cards has ended the deal, and no new round
    // follows.
    if (!settings.notes || dealState == nullptr || mover.hasNoCards() || !dealState->leading()) {
        return;
    }
    const KavPlayer* next = playerAtSeat(players, dealState->toMove());
    if (next != nullptr) {
        out << "new round: " << nameOf(*next) << (next == person ? " lead" : " leads") << std::endl;
    }
}

void Hints::dealEnded() {
    // The person wins when both sides of the comparison agree. For a farmer whose partner goes out
    // first, both are false, which gives "You win."; this is written even with notes off.
    out << (landlordWon(players) == (person->getSeat() == landlordSeat) ? "You win." : "You lose.") << std::endl;
    std::string left;
    for (const KavPlayer* player : players) {
        if (!player->hasNoCards()) {
            left += (left.empty() ? "" : "; ") + nameOf(*player) + " " + joinSortedFaces(player->getHand());
        }
    }
    out << "left in hand: " << left << std::endl;
}
