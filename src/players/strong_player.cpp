#include "players/strong_player.h"

#include <algorithm>
#include <utility>

#include "search/bid_chance.h"
#include "search/packed_play.h"
#include "search/seeds.h"
#include "search/side_chance.h"

StrongPlayer::StrongPlayer(std::string name, std::ostream& out, StrongSettings settings, bool asLandlord, bool asFarmer,
                           DecisionSink* decisions)
    : KavPlayer(std::move(name), out),
      settings(settings),
      asLandlord(asLandlord),
      asFarmer(asFarmer),
      decisions(decisions) {}

void StrongPlayer::setSeat(int seat) {
    KavPlayer::setSeat(seat);
    beliefs.reset();
    if (infersStyles()) {
        beliefs.emplace();
    }
    playsWeighed = 0;
}

void StrongPlayer::observePlay(int seat, std::vector<Card> group) {
    if (beliefs && seat != getSeat()) {
        // Each play weighed on deals of its own seed: the deal and how many plays came before.
        constexpr std::uint64_t beliefSalt = 0x5eed0fb11efULL;
        beliefs->observe(
            seatView(), seat, packed::packedOf(countsOf(group)),
            mixSeed(settings.dealNumber ^ beliefSalt) ^ mixSeed(static_cast<std::uint64_t>(playsWeighed++)));
    }
}

std::vector<Card> StrongPlayer::play() {
    if (!thinks()) {
        return KavPlayer::play();
    }
    if (!planner && settings.model.spendsOnlyOnDoubt && settings.model.chooserPlans) {
        planner.emplace();  // made at its first decision, for a player that never thinks needs none
    }
    const double start = threadCpuMilliseconds();
    const RankCounts choice =
        strongChoice(seatView(), settings, &stats, beliefs ? &*beliefs : nullptr, planner ? &*planner : nullptr);
    if (decisions != nullptr) {
        decisions->decided(threadCpuMilliseconds() - start, stats.playouts, stats.forced);
    }
    std::vector<Card> cards = cardsOfCounts(choice);
    removeSorted(cards);  // cardsOfCounts gives them strongest first
    return cards;
}

double StrongPlayer::playoutShareAsLandlord(int bidsBefore) const {
    // Each bid of a deal from its own seed: the deal, and how many bid before.
    constexpr std::uint64_t bidSalt = 0xb1d5b1d5b1d5ULL;
    const std::uint64_t seed = (settings.dealNumber * seatCount + static_cast<std::uint64_t>(bidsBefore)) ^ bidSalt;
    return landlordChance(packed::packedOf(countsOf(getHand())), settings.bids.playouts, seed,
                          settings.model.styles != PlayoutStyles::Greedy);
}

double StrongPlayer::chanceAsLandlord(int bidsBefore) const {
    return settings.bids.calibration.chance(
        bidSignsOf(packed::packedOf(countsOf(getHand())), playoutShareAsLandlord(bidsBefore)));
}

bool StrongPlayer::doubles(const std::vector<Card>& extra, int doubledSoFar) {
    if (!thinks()) {
        return KavPlayer::doubles(extra, doubledSoFar);
    }
    // Each call of a deal from its own seed: the deal and the seat.
    constexpr std::uint64_t callSalt = 0xd0b1ed0b1edULL;
    const std::uint64_t seed = (settings.dealNumber * seatCount + static_cast<std::uint64_t>(getSeat())) ^ callSalt;
    const double chance =
        sideChance(packed::packedOf(countsOf(getHand())), getSeat(), packed::packedOf(countsOf(extra)),
                   doublingPlayouts, seed, settings.model.styles != PlayoutStyles::Greedy);
    return doublesAt(chance, getSeat());
}

int StrongPlayer::bid(const BidsSoFar& bids) {
    if (!asLandlord) {
        return KavPlayer::bid(bids);
    }
    return bidWithin(chanceAsLandlord(bids.count) >= settings.bids.takesAt ? highestBid : passBid, bids);
}
