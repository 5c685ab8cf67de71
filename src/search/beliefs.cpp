#include "search/beliefs.h"

#include <algorithm>
#include <random>

namespace {

using namespace packed;

// The ranks of the counts, one entry a card.
struct CardList {
    std::array<std::int8_t, deckSize> ranks{};
    int size = 0;
};

CardList listOf(PackedCounts counts) {
    CardList list;
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        for (int n = countOf(counts, rank); n > 0; --n) {
            list.ranks[static_cast<std::size_t>(list.size++)] = static_cast<std::int8_t>(rank);
        }
    }
    return list;
}

// The actor's hand drawn from the pool: the cards it played and as many more
// as it held besides; the third seat takes the rest.
std::array<PackedCounts, seatCount> drawnHands(const SeatView& before, int actor, PackedCounts played, CardList pool,
                                               std::mt19937_64& engine) {
    std::array<PackedCounts, seatCount> hands{};
    hands[static_cast<std::size_t>(before.seat)] = packedOf(before.hand);
    const int third = seatCount - before.seat - actor;  // seats are 0, 1 and 2
    const int more = before.held[static_cast<std::size_t>(actor)] - total(played);
    hands[static_cast<std::size_t>(actor)] = played;
    for (int i = 0; i < pool.size; ++i) {
        const int pick = i + static_cast<int>(engine() % static_cast<unsigned>(pool.size - i));
        std::swap(pool.ranks[static_cast<std::size_t>(i)], pool.ranks[static_cast<std::size_t>(pick)]);
        hands[static_cast<std::size_t>(i < more ? actor : third)] += one(pool.ranks[static_cast<std::size_t>(i)]);
    }
    return hands;
}

// What a play says of the way it was chosen, whatever else the hand held:
// answering, whether it passed, bombed, spent a 2 or a joker, or beat
// plainly; leading, the kind and length of the lead and whether it was high.
// Plays compared card for card would almost never agree on hands dealt at
// random around the cards played.
constexpr int highLeadRank = highestPlainRank - 2;  // a king or higher

std::uint32_t kindOfDecision(const PackedPlay& play, bool leading) {
    if (play.type == PatternType::None) {
        return 0;
    }
    if (isBombOrRocket(play.type)) {
        return 1;
    }
    if (!leading) {
        return (play.cards & topCards) != 0 ? 2 : 3;
    }
    const std::uint32_t high = play.mainRank >= highLeadRank ? 0x10U : 0U;
    return 4U * (1U + ((shapeOf(play) & ~0x1F0U) | high));  // past the answers' kinds
}

// The prior weight of a profile: each trait's greedy setting as likely as
// `greedySetting`, its other settings sharing the rest evenly. A seat seen
// little is then pictured mostly as the greedy strategy, which most of the
// family's settings leave alone in most positions.
float priorOf(const StyleTraits& traits) {
    constexpr float usual = StyleBeliefs::greedySetting;
    constexpr float other = 1.0F - usual;
    const StyleTraits greedy{};
    const auto weigh = [](bool isGreedy, int otherSettings) {
        return isGreedy ? usual : other / static_cast<float>(otherSettings);
    };
    return weigh(traits.beatsPartnerWithin == greedy.beatsPartnerWithin, static_cast<int>(partnerSettings.size()) - 1) *
           weigh(traits.bombsWithin == greedy.bombsWithin, static_cast<int>(bombSettings.size()) - 1) *
           weigh(!traits.keepsBombsWhole, 1) * weigh(!traits.keepsSetsWhole, 1) * weigh(!traits.holdsTopCards, 1) *
           weigh(traits.lead == greedy.lead, leadTraitCount - 1);
}

}  // namespace

StyleBeliefs::StyleBeliefs() {
    std::array<float, profileCount> prior{};
    float sum = 0.0F;
    for (int p = 0; p < profileCount; ++p) {
        prior[static_cast<std::size_t>(p)] = priorOf(profileTraits(p));
        sum += prior[static_cast<std::size_t>(p)];
    }
    for (auto& seat : weights) {
        for (int p = 0; p < profileCount; ++p) {
            seat[static_cast<std::size_t>(p)] = prior[static_cast<std::size_t>(p)] / sum;
        }
    }
}

void StyleBeliefs::observe(const SeatView& before, int actor, PackedCounts played, std::uint64_t seed) {
    const PackedCounts unseen = packedOf(before.unseen);
    if (actor == before.seat || !containsCards(unseen, played)) {
        return;  // its own play, or one the view cannot have come from
    }
    const bool leading = before.lastSeat == -1 || before.lastSeat == actor;
    const PackedPlay onTable = leading ? PackedPlay{} : packedClassify(packedOf(before.lastPlay));
    const CardList pool = listOf(unseen - played);
    std::mt19937_64 engine(seed);
    const std::uint32_t seen = kindOfDecision(packedClassify(played), leading);
    std::array<int, profileCount> matches{};
    for (int d = 0; d < dealsAPlay; ++d) {
        const DealState deal(drawnHands(before, actor, played, pool, engine), actor, before.lastSeat, onTable);
        for (int p = 0; p < profileCount; ++p) {
            matches[static_cast<std::size_t>(p)] += kindOfDecision(traitMove(profileTraits(p), deal), leading) == seen;
        }
    }
    auto& seat = weights[static_cast<std::size_t>(actor)];
    float sum = 0.0F;
    float chance = 0.0F;
    for (int p = 0; p < profileCount; ++p) {
        const float made = static_cast<float>(matches[static_cast<std::size_t>(p)]) / dealsAPlay;
        chance += seat[static_cast<std::size_t>(p)] * made;
        seat[static_cast<std::size_t>(p)] *= slip + (1.0F - slip) * made;
        sum += seat[static_cast<std::size_t>(p)];
    }
    foretold[static_cast<std::size_t>(actor)] += chance;
    for (float& weight : seat) {
        weight /= sum;
    }
    ++weighed[static_cast<std::size_t>(actor)];
}

bool StyleBeliefs::foretells(int seat) const {
    const int n = weighed[static_cast<std::size_t>(seat)];
    return n >= trustedAfter && foretold[static_cast<std::size_t>(seat)] >= trustedChance * static_cast<float>(n);
}

int StyleBeliefs::draw(int seat, double uniform) const { return ProfileDraws(*this).draw(seat, uniform); }

ProfileDraws::ProfileDraws(const StyleBeliefs& beliefs) {
    for (int seat = 0; seat < seatCount; ++seat) {
        double sum = 0.0;
        for (int p = 0; p < profileCount; ++p) {
            sum += beliefs.weights[static_cast<std::size_t>(seat)][static_cast<std::size_t>(p)];
            sums[static_cast<std::size_t>(seat)][static_cast<std::size_t>(p)] = sum;
        }
    }
}

int ProfileDraws::draw(int seat, double uniform) const {
    const auto& seatSums = sums[static_cast<std::size_t>(seat)];
    const auto passed = std::upper_bound(seatSums.begin(), seatSums.end(), uniform) - seatSums.begin();
    return std::min(static_cast<int>(passed), profileCount - 1);
}
