#include "players/strong_player.h"

#include <chrono>
#include <utility>

#include "search/packed_play.h"

void PlayRecord::add(int seat, const std::vector<Card>& group, int tableSeat) {
    if (tableSeat >= 0 && tableSeat != seat && seat != landlordSeat && tableSeat != landlordSeat) {
        ++(group.empty() ? partnerPasses : partnerBeats);
    }
    for (const Card& card : group) {
        const int rank = rankOf(card.face);
        if (rank >= 0) {
            ++played[rank];
        }
    }
    playedBySeat[static_cast<std::size_t>(seat)] += static_cast<int>(group.size());
}

SeatView viewOf(const KavPlayer& player, const PlayRecord& record, int turn) {
    SeatView view;
    view.hand = countsOf(player.getHand());
    view.seat = player.getSeat();
    for (int seat = 0; seat < seatCount; ++seat) {
        view.held[static_cast<std::size_t>(seat)] = (seat == landlordSeat ? landlordHandSize : farmerHandSize) -
                                                    record.playedBySeat[static_cast<std::size_t>(seat)];
    }
    view.held[static_cast<std::size_t>(view.seat)] = cardCount(view.hand);
    view.unseen =
        packed::slotCountsOf(packed::fullDeck - packed::packedOf(view.hand) - packed::packedOf(record.played));
    view.lastSeat = player.getLastSeat();
    view.lastPlay = countsOf(player.getLastPlay());
    view.turn = turn;
    view.partnerPasses = record.partnerPasses;
    view.partnerBeats = record.partnerBeats;
    return view;
}

StrongPlayer::StrongPlayer(std::string name, std::ostream& out, StrongSettings settings, bool asLandlord, bool asFarmer,
                           DecisionSink* decisions)
    : KavPlayer(std::move(name), out),
      settings(settings),
      asLandlord(asLandlord),
      asFarmer(asFarmer),
      decisions(decisions) {}

void StrongPlayer::observePlay(int seat, std::vector<Card> group) {
    record.add(seat, group, getLastSeat());
    KavPlayer::observePlay(seat, std::move(group));
}

std::vector<Card> StrongPlayer::play() {
    RankCounts choice{};
    if (thinks()) {
        const auto start = std::chrono::steady_clock::now();
        choice = strongChoice(viewOf(*this, record, turn++), settings, &stats);
        if (decisions != nullptr) {
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
            decisions->decided(spent.count(), stats.playouts);
        }
    } else {
        const bool leading = leads();
        const PackedPlay onTable = leading ? PackedPlay{} : packedClassify(packed::packedOf(countsOf(getLastPlay())));
        choice = packed::slotCountsOf(packedGreedyChoice(packed::packedOf(countsOf(getHand())), leading, onTable.type,
                                                         onTable.mainRank, onTable.length)
                                          .cards);
    }
    std::vector<Card> cards = cardsOfCounts(choice);
    removeSorted(cards);  // cardsOfCounts gives them strongest first
    return cards;
}
