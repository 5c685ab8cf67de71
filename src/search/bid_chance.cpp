/*
 * Values a hand for bidding in three steps. Random deals of the unseen cards are played out to a
 * share of landlord wins; that share, as log-odds, joins counts read from the hand; a logistic
 * model turns these signs into a chance. Nothing is kept between the steps, so the share and then
 * the signs must be handed on.
 */
#include "search/bid_chance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "search/deal_state.h"
#include "search/planner.h"
#include "search/styles.h"

using namespace packed;

double landlordChance(PackedCounts dealt, int playouts, std::uint64_t seed, bool mixedStyles) {
    constexpr int unseenCount = deckSize - farmerHandSize;
    std::array<int, unseenCount> unseen{};
    int known = 0;
    for (int rank = lowestRank; rank <= highestRank; ++rank) {
        for (int n = countOf(dealt, rank); n < countOf(fullDeck, rank) && known < unseenCount; ++n) {
            unseen[static_cast<std::size_t>(known++)] = rank;
        }
    }
    if (known != unseenCount || playouts <= 0) {
        return 0;  // no hand of 17 cards of the deck
    }
    std::mt19937_64 engine(seed);
    int wins = 0;
    for (int p = 0; p < playouts; ++p) {
        // Shuffles from the end by the engine's raw numbers, as std::shuffle may order cards
        // differently from one standard library to another.
        for (std::size_t i = unseen.size(); i > 1; --i) {
            std::swap(unseen[i - 1], unseen[static_cast<std::size_t>(engine() % i)]);
        }
        // The first three are the extra cards, then a farmer's hand each.
        std::array<PackedCounts, seatCount> hands{dealt, 0, 0};
        for (std::size_t i = 0; i < unseen.size(); ++i) {
            // Cards 0 to 2 join the landlord's hand, 3 to 19 go to seat 1 and 20 to 36 to seat 2.
            const std::size_t seat = i < leftoverCards ? 0 : i < leftoverCards + farmerHandSize ? 1 : 2;
            hands[seat] += one(unseen[i]);
        }
        const DealState deal(hands, landlordSeat);
        std::array<Style, seatCount> styles{};
        if (mixedStyles) {
            for (Style& style : styles) {
                style = static_cast<Style>(engine() % static_cast<unsigned>(styleCount));
            }
        }
        // A playout that no seat finishes returns -1 and counts as not won.
        wins += (mixedStyles ? stylePlayout(deal, styles) : greedyPlayout(deal)) == landlordSeat ? 1 : 0;
    }
    return static_cast<double>(wins) / playouts;
}

BidSigns bidSignsOf(PackedCounts dealt, double playoutShare) {
    // A share of none or all of the playouts still says something short of certain.
    constexpr double mostSure = 0.99;
    // Keeps the logarithm finite: a share of 1 becomes 0.99, whose log-odds are about 4.6.
    const double share = std::clamp(playoutShare, 1 - mostSure, mostSure);
    BidSigns signs{};
    const auto sign = [&signs](BidSign which) -> double& { return signs[static_cast<std::size_t>(which)]; };
    sign(BidSign::ShareOdds) = std::log(share / (1 - share));
    sign(BidSign::HighJokers) = countOf(dealt, highJokerRank);
    sign(BidSign::LowJokers) = countOf(dealt, lowJokerRank);
    sign(BidSign::Twos) = countOf(dealt, highestPlainRank);
    sign(BidSign::Aces) = countOf(dealt, highestPlainRank - 1);
    sign(BidSign::Kings) = countOf(dealt, highestPlainRank - 2);
    for (int rank = lowestRank; rank <= highestPlainRank; ++rank) {
        const int count = countOf(dealt, rank);
        // Four of a rank count as a bomb alone, not also as a triple or pair.
        sign(BidSign::Bombs) += count == copiesOfPlainFace ? 1 : 0;
        sign(BidSign::Triples) += count == 3 ? 1 : 0;
        sign(BidSign::Pairs) += count == 2 ? 1 : 0;
    }
    sign(BidSign::Plays) = playsLeft(dealt);
    return signs;
}

double BidCalibration::chance(const BidSigns& signs) const {
    double odds = bias;
    for (std::size_t i = 0; i < signs.size(); ++i) {
        odds += weights[i] * signs[i];
    }
    // Undoes the log-odds: with the default weights, a share of 0.75 gives odds of log 3 and comes
    // back as 0.75.
    return 1 / (1 + std::exp(-odds));
}
