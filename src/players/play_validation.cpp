#include "players/play_validation.h"

#include <array>
#include <cstddef>

#include "players/kav_player.h"
#include "search/packed_moves.h"

std::string_view verdictReason(PlayVerdict verdict) {
    // In the order of PlayVerdict; an accepted play and a pass while leading have no reason line.
    constexpr std::array<std::string_view, playVerdictCount> reasons{"", "NOT CONTAIN", "WRONG TYPE",
                                                                     "Not Same TYPE OR Not BIG Enough", ""};
    static_assert(reasons.size() == playVerdictCount, "one reason for each verdict");
    return reasons[static_cast<std::size_t>(verdict)];
}

Judgement judgePlay(const DealState& deal, PackedCounts cards) {
    Judgement judged;
    if (!deal.holds(cards)) {
        return judged;
    }
    judged.play = packedClassify(cards);
    judged.play.cards = cards;
    const PatternType type = judged.play.type;
    if (type == PatternType::Invalid) {
        judged.verdict = PlayVerdict::WrongType;
    } else if (type == PatternType::None) {
        judged.verdict = deal.leading() ? PlayVerdict::MustPlay : PlayVerdict::Accepted;
    } else {
        judged.verdict = deal.leading() || playBeats(judged.play, deal.onTable()) ? PlayVerdict::Accepted
                                                                                  : PlayVerdict::NotBigEnough;
    }
    return judged;
}

Judgement judgePlay(const DealState& deal, const std::vector<Card>& group) {
    // Counted rank by rank; a text that is no face, or a fifth card of a
    // rank, is in no hand, and would not fit the rank's four bits.
    PackedCounts cards = 0;
    for (const Card& card : group) {
        const int rank = rankOf(card.face);
        if (rank < 0 || packed::countOf(cards, rank) == copiesOfPlainFace) {
            return {};
        }
        cards += packed::one(rank);
    }
    return judgePlay(deal, cards);
}

PlayVerdict KavPlayer::judgePlay(const std::vector<Card>& group) const {
    if (sittingAt != nullptr && sittingAt->toMove() == seat) {
        return ::judgePlay(*sittingAt, group).verdict;
    }
    // Out of its turn, or away from a table: the deal as its seat would see
    // it to move, with its own hand and the play on the table.
    std::array<PackedCounts, seatCount> hands{};
    hands[static_cast<std::size_t>(seat)] = packed::packedOf(countsOf(hand));
    const PackedPlay onTable = sittingAt != nullptr ? sittingAt->onTable() : PackedPlay{};
    return ::judgePlay(DealState(hands, seat, getLastSeat(), onTable), group).verdict;
}

bool KavPlayer::isValidPlay(const std::vector<Card>& group) const {
    const PlayVerdict verdict = judgePlay(group);
    const std::string_view reason = verdictReason(verdict);
    if (!reason.empty()) {
        *out << reason << std::endl;
    }
    return verdict == PlayVerdict::Accepted;
}
