#include <array>
#include <cstddef>

#include "analysis/classify_pattern.h"
#include "players/kav_player.h"

std::string_view verdictReason(PlayVerdict verdict) {
    // In the order of PlayVerdict; an accepted play and a pass while leading have no reason line.
    constexpr std::array<std::string_view, playVerdictCount> reasons{"", "NOT CONTAIN", "WRONG TYPE",
                                                                     "Not Same TYPE OR Not BIG Enough", ""};
    static_assert(reasons.size() == playVerdictCount, "one reason for each verdict");
    return reasons[static_cast<std::size_t>(verdict)];
}

PlayVerdict KavPlayer::judgePlay(const std::vector<Card>& group) const {
    if (!holdsAll(group)) {
        return PlayVerdict::NotHeld;
    }
    const CardPattern proposed = classifyCards(group);
    if (proposed.type == PatternType::Invalid) {
        return PlayVerdict::WrongType;
    }
    if (proposed.type == PatternType::None) {
        return leads() ? PlayVerdict::MustPlay : PlayVerdict::Accepted;
    }
    if (leads()) {
        return PlayVerdict::Accepted;
    }
    const CardPattern onTable = classifyPattern(*tallyCards(lastPlay));
    return proposed.beats(onTable) ? PlayVerdict::Accepted : PlayVerdict::NotBigEnough;
}

bool KavPlayer::isValidPlay(const std::vector<Card>& group) const {
    const PlayVerdict verdict = judgePlay(group);
    const std::string_view reason = verdictReason(verdict);
    if (!reason.empty()) {
        *out << reason << std::endl;
    }
    return verdict == PlayVerdict::Accepted;
}
