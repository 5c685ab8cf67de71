#pragma once

#include <array>
#include <cstdint>

#include "search/deal_state.h"
#include "search/packed_counts.h"
#include "search/styles.h"

// A way of playing told by a handful of traits, each with a few settings, so
// that one family holds the greedy, partner and cautious styles and many
// more. Every choice is made from what the seat to move may know.

// What a seat leads.
enum class LeadTrait : std::uint8_t {
    Elaborate,  // the greedy strategy's lead: the most elaborate play
    Lowest,     // every card of its lowest rank, alone
    Strongest,  // every card of its highest rank below the 2s, alone
};
inline constexpr int leadTraitCount = static_cast<int>(LeadTrait::Strongest) + 1;

// A hand close to its end holds closeToTheEnd cards or fewer, as for the
// styles; the 2s and the jokers are the top cards.
inline constexpr PackedCounts topCards = packed::ranksFromTo(highestPlainRank, highJokerRank) * 0xFU;
// A count no hand reaches: a trait with it is always (or never) at work.
inline constexpr int anyHand = 21;

struct StyleTraits {
    // A farmer beats its partner's play only while it holds at most this
    // many cards: 0 lets the partner's plays stand always, anyHand never.
    std::int8_t beatsPartnerWithin = anyHand;
    // A bomb or the rocket goes over anything else only when a hand of the
    // other side holds at most this many cards (anyHand: whenever the
    // greedy choice is one).
    std::int8_t bombsWithin = anyHand;
    // Plays other than bombs are made without the cards of its bombs and
    // rocket.
    bool keepsBombsWhole = false;
    // A single, pair or triple is beaten only from ranks held that many times.
    bool keepsSetsWhole = false;
    // The 2s and the jokers are not played to beat, unless a hand, its own
    // or one of the other side, is close to its end.
    bool holdsTopCards = false;
    LeadTrait lead = LeadTrait::Elaborate;
};

// The traits' play for the seat to move.
PackedPlay traitMove(const StyleTraits& traits, const DealState& deal);

// The family the search weighs: every combination of these settings.
inline constexpr std::array<std::int8_t, 3> partnerSettings{anyHand, 0, closeToTheEnd};
inline constexpr std::array<std::int8_t, 3> bombSettings{anyHand, closeToTheEnd, aboutToGoOut};
inline constexpr int profileCount =
    static_cast<int>(partnerSettings.size() * bombSettings.size()) * 2 * 2 * 2 * leadTraitCount;

namespace traits_detail {

// Profile p's settings, read as a number of mixed radix: the partner
// setting changes fastest, the lead slowest.
constexpr StyleTraits decode(int profile) {
    constexpr int partnerChoices = static_cast<int>(partnerSettings.size());
    constexpr int bombChoices = static_cast<int>(bombSettings.size());
    StyleTraits traits;
    traits.beatsPartnerWithin = partnerSettings[static_cast<std::size_t>(profile % partnerChoices)];
    profile /= partnerChoices;
    traits.bombsWithin = bombSettings[static_cast<std::size_t>(profile % bombChoices)];
    profile /= bombChoices;
    traits.keepsBombsWhole = profile % 2 == 1;
    profile /= 2;
    traits.keepsSetsWhole = profile % 2 == 1;
    profile /= 2;
    traits.holdsTopCards = profile % 2 == 1;
    profile /= 2;
    traits.lead = static_cast<LeadTrait>(profile);
    return traits;
}

constexpr std::array<StyleTraits, profileCount> everyProfile() {
    std::array<StyleTraits, profileCount> table{};
    for (int p = 0; p < profileCount; ++p) {
        table[static_cast<std::size_t>(p)] = decode(p);
    }
    return table;
}

inline constexpr std::array<StyleTraits, profileCount> profileTable = everyProfile();

}  // namespace traits_detail

// The traits of a profile of the family, 0 to profileCount - 1; profile 0
// is the greedy strategy.
constexpr const StyleTraits& profileTraits(int profile) {
    return traits_detail::profileTable[static_cast<std::size_t>(profile)];
}
// The profile of these traits, or -1 when they are none of the family's.
int profileOf(const StyleTraits& traits);
