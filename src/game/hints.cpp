#include "game/hints.h"

#include <array>
#include <cctype>
#include <cstddef>

#include "analysis/classify_pattern.h"
#include "game/game.h"

namespace {

std::string faceText(int rank) { return std::string(faceOfRank(rank)); }

// Each kind in words: what it is, and the kickers it carries; in the order of PatternType.
struct KindWords {
    const char* kind;
    const char* kickers;
};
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

const char* kindWord(PatternType type) { return kindWords[static_cast<std::size_t>(type)].kind; }
const char* kickerWords(PatternType type) { return kindWords[static_cast<std::size_t>(type)].kickers; }

// The length of the well-formed UTF-8 character at the start of `text`, or 0
// when its first byte begins none.
std::size_t characterLength(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0U; };
    const auto continues = [&byte](std::size_t i, unsigned lowest = 0x80U, unsigned highest = 0xBFU) {
        return byte(i) >= lowest && byte(i) <= highest;
    };
    const unsigned first = byte(0);
    if (first < 0x80U) {
        return 1;
    }
    if (first >= 0xC2U && first <= 0xDFU) {
        return continues(1) ? 2 : 0;
    }
    if (first >= 0xE0U && first <= 0xEFU) {
        // No overlong forms (E0 80 to 9F) and no surrogates (ED A0 to BF).
        const unsigned lowest = first == 0xE0U ? 0xA0U : 0x80U;
        const unsigned highest = first == 0xEDU ? 0x9FU : 0xBFU;
        return continues(1, lowest, highest) && continues(2) ? 3 : 0;
    }
    if (first >= 0xF0U && first <= 0xF4U) {
        const unsigned lowest = first == 0xF0U ? 0x90U : 0x80U;
        const unsigned highest = first == 0xF4U ? 0x8FU : 0xBFU;
        return continues(1, lowest, highest) && continues(2) && continues(3) ? 4 : 0;
    }
    return 0;
}

// Whether a character, given by its bytes, is a C0 or C1 control or DEL.
bool isControl(std::string_view character) {
    const auto first = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) {
        return first < 0x20U || first == 0x7FU;
    }
    return first == 0xC2U && static_cast<unsigned char>(character[1]) < 0xA0U;
}

}  // namespace

std::string printable(std::string_view word) {
    constexpr int longestShown = 12;
    std::string shown;
    int characters = 0;
    std::size_t at = 0;
    while (at < word.size() && characters < longestShown) {
        const std::size_t length = characterLength(word.substr(at));
        const std::string_view character = word.substr(at, length == 0 ? 1 : length);
        shown += length == 0 || isControl(character) ? std::string_view("?") : character;
        at += character.size();
        ++characters;
    }
    return at < word.size() ? shown + "..." : shown;
}

namespace {

std::string lowered(std::string_view word) {
    std::string lower(word);
    for (char& letter : lower) {
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    }
    return lower;
}

bool isJokerInAnyCase(const std::string& word) { return lowered(word) == "joker"; }

// The face that a word means when case is ignored, or nothing. "joker" and
// "JOKER" differ only in case, so neither is guessed.
std::string_view faceIgnoringCase(const std::string& word) {
    const std::string lower = lowered(word);
    for (const std::string_view face : cardFaces) {
        if (face != "joker" && face != "JOKER" && lowered(face) == lower) {
            return face;
        }
    }
    return {};
}

std::string explainNotHeld(const KavPlayer& human, const std::vector<Card>& typed) {
    for (const Card& card : typed) {
        if (rankOf(card.face) >= 0) {
            continue;
        }
        const std::string_view meant = faceIgnoringCase(card.face);
        if (!meant.empty()) {
            return "faces are case-sensitive: did you mean " + std::string(meant) + "?";
        }
        if (isJokerInAnyCase(card.face)) {
            return "the jokers are written joker (the lower) and JOKER (the higher)";
        }
        return "'" + printable(card.face) + "' is no card: the faces are 3 to 10, J, Q, K, A, 2, joker and JOKER";
    }
    if (typed.size() > human.getHand().size()) {
        return "you hold only " + std::to_string(human.getHand().size()) + " cards";
    }
    RankTable wanted;
    countCards(wanted, typed);
    RankTable held;
    countCards(held, human.getHand());
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        if (wanted[rank].count > held[rank].count) {
            const std::string face = faceText(rank);
            return held[rank].count == 0 ? "you hold no " + face
                                         : "you hold only " + std::to_string(held[rank].count) + " of " + face;
        }
    }
    return "you do not hold those cards";
}

}  // namespace

std::string describePattern(const CardPattern& pattern) {
    const PatternType type = pattern.type;
    std::string kind = kindWord(type);
    switch (type) {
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
            return kind + " of " + std::to_string(pattern.length) + " from " + faceText(pattern.mainRank) +
                   kickerWords(type);
        default:
            return kind + " of " + faceText(pattern.mainRank) + kickerWords(type);
    }
}

std::string explainRefusal(const KavPlayer& human, const std::vector<Card>& typed, PlayVerdict verdict) {
    switch (verdict) {
        case PlayVerdict::NotHeld:
            return explainNotHeld(human, typed);
        case PlayVerdict::WrongType:
            return joinFaces(typed) + " is no combination";
        case PlayVerdict::MustPlay:
            return "you lead, so you must play";
        case PlayVerdict::NotBigEnough: {
            const CardPattern mine = classifyCards(typed);
            const CardPattern onTable = classifyCards(human.getLastPlay());
            std::string text = "a " + describePattern(mine) + " does not beat a " + describePattern(onTable);
            if (onTable.type == PatternType::Rocket) {
                return text + ": nothing does, so pass with an empty line";
            }
            if (onTable.type == PatternType::Bomb) {
                return text + ": play a higher bomb or the rocket, or pass with an empty line";
            }
            return text + ": play a higher " + kindWord(onTable.type) + kickerWords(onTable.type) +
                   (onTable.length > 0 ? " of " + std::to_string(onTable.length) : std::string()) +
                   ", a bomb or the rocket, or pass with an empty line";
        }
        default:
            return {};
    }
}

Hints::Hints(std::array<const KavPlayer*, 3> players, std::ostream& out, const StrongSettings* strong)
    : players(players), out(out), strong(strong) {}

std::vector<Card> Hints::suggestion(const KavPlayer& human) {
    if (strong != nullptr && dealState != nullptr) {
        return cardsOfCounts(strongChoice(dealState->view(human.getSeat()), *strong));
    }
    // The computer's own choice from this hand; a copy plays it, so nothing changes.
    KavPlayer twin = human;
    std::vector<Card> cards = twin.play();
    sortCards(cards);
    return cards;
}

const KavPlayer* Hints::playerAtSeat(int seat) const {
    for (const KavPlayer* player : players) {
        if (player->getSeat() == seat) {
            return player;
        }
    }
    return nullptr;
}

void Hints::turnBegins(const KavPlayer& human) {
    std::string line;
    for (const KavPlayer* player : players) {
        if (player == &human) {
            continue;
        }
        line += line.empty() ? "" : ", ";
        const std::size_t held = player->getHand().size();
        line += player->getName() + " has " + std::to_string(held) + (held == 1 ? " card" : " cards");
        if (player->getSeat() == 0) {
            line += " (landlord)";
        }
    }
    if (human.getSeat() == 0) {
        line += "; you are the landlord";
    }
    if (human.leads()) {
        line += "; you lead, so you must play";
    } else {
        const KavPlayer* last = playerAtSeat(human.getLastSeat());
        const CardPattern onTable = classifyCards(human.getLastPlay());
        line +=
            "; to beat: " + (last != nullptr ? last->getName() : std::string("?")) + "'s " + describePattern(onTable);
    }
    const std::vector<Card> shown = suggestion(human);
    out << line << '\n' << "suggested: " << (shown.empty() ? "pass" : joinFaces(shown)) << std::endl;
}

void Hints::refused(const KavPlayer& human, const std::vector<Card>& typed, PlayVerdict verdict) {
    out << explainRefusal(human, typed, verdict) << std::endl;
}

void Hints::dealEnded(const KavPlayer& human) {
    out << ((landlordWon(players) == (human.getSeat() == 0)) ? "You win." : "You lose.") << std::endl;
}
