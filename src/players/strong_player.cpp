#include "players/strong_player.h"

#include <algorithm>
#include <utility>

#include "search/bid_chance.h"
#include "search/packed_play.h"
#include "search/seeds.h"
#include "search/side_chance.h"

void SeatKnowledge::begin(const std::vector<Card>& hand, int seat) {
    own = seat;
    std::array<PackedCounts, seatCount> hands{};
    hands[static_cast<std::size_t>(seat)] = packed::packedOf(countsOf(hand));
    // The unseen cards, lowest first, to the next seat until it holds its
    // share, the rest to the seat after it.
    const PackedCounts unseen = packed::fullDeck - hands[static_cast<std::size_t>(seat)];
    const int next = nextSeatAfter(seat);
    hands[static_cast<std::size_t>(next)] =
        packed::lowestCards(unseen, next == landlordSeat ? landlordHandSize : farmerHandSize);
    hands[static_cast<std::size_t>(nextSeatAfter(next))] = unseen - hands[static_cast<std::size_t>(next)];
    deal = DealState(hands, landlordSeat);
}

void SeatKnowledge::observe(int seat, const std::vector<Card>& group) {
    const PackedCounts cards = packed::packedOf(countsOf(group));
    if (seat != own && cards != 0) {
        // The played cards the picture gave the other unseen hand come over,
        // and as many of those it gave the player, not played, go back.
        const int other = nextSeatAfter(seat) == own ? nextSeatAfter(own) : nextSeatAfter(seat);  // the third seat
        const PackedCounts pictured = deal.hand(seat);
        PackedCounts missing = 0;
        for (int rank = lowestRank; rank <= highestRank; ++rank) {
            const int shortBy = packed::countOf(cards, rank) - packed::countOf(pictured, rank);
            missing += shortBy > 0 ? packed::one(rank) * static_cast<unsigned>(shortBy) : 0;
        }
        const PackedCounts back = packed::lowestCards(pictured - (cards - missing), packed::total(missing));
        deal.trade(other, seat, missing, back);
    }
    // Cards that make no combination still leave the hand, as they do at the table.
    PackedPlay move = packedClassify(cards);
    move.cards = cards;
    deal.apply(move);
}

StrongPlayer::StrongPlayer(std::string name, std::ostream& out, StrongSettings settings, bool asLandlord, bool asFarmer,
                           DecisionSink* decisions)
    : KavPlayer(std::move(name), out),
      settings(settings),
      asLandlord(asLandlord),
      asFarmer(asFarmer),
      decisions(decisions) {}

void StrongPlayer::setSeat(int seat) {
    KavPlayer::setSeat(seat);
    knowledge.begin(getHand(), seat);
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
            knowledge.view(), seat, packed::packedOf(countsOf(group)),
            mixSeed(settings.dealNumber ^ beliefSalt) ^ mixSeed(static_cast<std::uint64_t>(playsWeighed++)));
    }
    knowledge.observe(seat, group);
    KavPlayer::observePlay(seat, std::move(group));
}

std::vector<Card> StrongPlayer::play() {
    if (!thinks()) {
        return KavPlayer::play();
    }
    const double start = threadCpuMilliseconds();
    const RankCounts choice = strongChoice(knowledge.view(), settings, &stats, beliefs ? &*beliefs : nullptr);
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
    return settings.bids.calibration.chance(playoutShareAsLandlord(bidsBefore), handStrength(getHand()));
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
    return bidWithin(highestBidReached(chanceAsLandlord(bids.count), settings.bids.chances), bids);
}
