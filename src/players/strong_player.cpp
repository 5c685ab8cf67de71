#include "players/strong_player.h"

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <utility>

#include "analysis/rank_table.h"
#include "players/computer_play.h"
#include "search/packed_play.h"

namespace {

constexpr int seats = 3;
constexpr int landlordStart = 20;
constexpr int farmerStart = 17;

RankCounts fullDeck() {
    RankCounts deck{};
    for (int rank = lowestRank; rank <= highestPlainRank; ++rank) {
        deck[rank] = copiesOfPlainFace;
    }
    deck[lowJokerRank] = deck[highJokerRank] = 1;
    return deck;
}

RankTable analysedTable(const RankCounts& counts) {
    RankTable table = tableOfCounts(counts);
    analyseRanks(table);
    return table;
}

void subtract(RankCounts& from, const RankCounts& taken) {
    for (int rank = 0; rank < rankSlots; ++rank) {
        from[rank] -= taken[rank];
    }
}

bool sameSide(int seat, int other) { return (seat == 0) == (other == 0); }

std::uint64_t mix(std::uint64_t value) {
    // splitmix64: spreads nearby deal numbers and turns over unrelated seeds.
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27U)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31U);
}

// The legal plays worth searching: for each kind, deciding rank and length,
// the one with the lowest extra cards; the greedy choice first, so that it
// wins ties.
std::vector<Move> candidatesOf(const std::vector<Move>& moves, const RankCounts& greedy) {
    std::map<std::tuple<int, int, int>, Move> lowest;
    const auto weight = [](const RankCounts& cards) {
        int sum = 0;
        for (int rank = lowestRank; rank <= highestRank; ++rank) {
            sum += cards[rank] * rank;
        }
        return sum;
    };
    for (const Move& move : moves) {
        const auto key =
            std::make_tuple(static_cast<int>(move.pattern.type), move.pattern.mainRank, move.pattern.length);
        const auto found = lowest.find(key);
        if (found == lowest.end() || weight(move.cards) < weight(found->second.cards)) {
            lowest[key] = move;
        }
    }
    std::vector<Move> candidates;
    for (const Move& move : moves) {
        if (move.cards == greedy) {
            candidates.push_back(move);
        }
    }
    for (const auto& entry : lowest) {
        if (entry.second.cards != greedy) {
            candidates.push_back(entry.second);
        }
    }
    return candidates;
}

// Deals the unseen cards to the other two seats, again and again, the same
// way for the same seed.
class Dealer {
public:
    Dealer(const TableView& view, std::uint64_t seed) : view(view), engine(seed) {
        for (int rank = lowestRank; rank <= highestRank; ++rank) {
            for (int n = 0; n < view.unseen[rank]; ++n) {
                unseen.push_back(rank);
            }
        }
    }

    bool consistent() const {
        const int next = (view.seat + 1) % seats;
        const int after = (view.seat + 2) % seats;
        return static_cast<int>(unseen.size()) == view.held[next] + view.held[after];
    }

    // The hands of all three seats in the next deal. Each deal is used once,
    // by every candidate of a round, so none is kept: the memory of a
    // decision is the same at any budget.
    std::array<RankCounts, 3> next() { return dealOnce(); }

private:
    std::array<RankCounts, 3> dealOnce() {
        for (std::size_t i = unseen.size(); i > 1; --i) {
            std::swap(unseen[i - 1], unseen[static_cast<std::size_t>(engine() % i)]);
        }
        std::array<RankCounts, 3> hands{};
        hands[static_cast<std::size_t>(view.seat)] = view.hand;
        const int next = (view.seat + 1) % seats;
        const int after = (view.seat + 2) % seats;
        for (std::size_t i = 0; i < unseen.size(); ++i) {
            const int to = static_cast<int>(i) < view.held[next] ? next : after;
            ++hands[static_cast<std::size_t>(to)][unseen[i]];
        }
        return hands;
    }

    const TableView& view;
    std::mt19937_64 engine;
    std::vector<int> unseen;
};

struct Tally {
    int wins = 0;
    int plays = 0;
    double rate() const { return plays == 0 ? 0.0 : static_cast<double>(wins) / plays; }
};

}  // namespace

void PlayRecord::add(int seat, const std::vector<Card>& group) {
    for (const Card& card : group) {
        const int rank = rankOf(card.face);
        if (rank >= 0) {
            ++played[rank];
        }
    }
    playedBySeat[static_cast<std::size_t>(seat)] += static_cast<int>(group.size());
}

TableView viewOf(const KavPlayer& player, const PlayRecord& record, int turn) {
    TableView view;
    view.hand = countsOf(player.getHand());
    view.seat = player.getSeat();
    for (int seat = 0; seat < seats; ++seat) {
        view.held[static_cast<std::size_t>(seat)] =
            (seat == 0 ? landlordStart : farmerStart) - record.playedBySeat[static_cast<std::size_t>(seat)];
    }
    view.held[static_cast<std::size_t>(view.seat)] = cardCount(view.hand);
    view.unseen = fullDeck();
    subtract(view.unseen, view.hand);
    subtract(view.unseen, record.played);
    view.lastSeat = player.getLastSeat();
    view.lastPlay = countsOf(player.getLastPlay());
    view.turn = turn;
    return view;
}

int greedyPlayout(std::array<RankCounts, 3> hands, int toMove, int lastSeat, CardPattern onTable) {
    std::array<PackedCounts, seatCount> packedHands{};
    for (std::size_t seat = 0; seat < packedHands.size(); ++seat) {
        packedHands[seat] = packed::packedOf(hands[seat]);
    }
    return packedGreedyPlayout(packedHands, toMove, lastSeat,
                               PackedPlay{onTable.type, static_cast<std::int8_t>(onTable.mainRank),
                                          static_cast<std::int8_t>(onTable.length), 0});
}

RankCounts strongChoice(const TableView& view, const StrongSettings& settings, SearchStats* stats) {
    const bool leading = view.lastSeat == -1 || view.lastSeat == view.seat;
    const CardPattern onTable = leading ? CardPattern{} : classifyCounts(view.lastPlay);
    const RankCounts greedy = countsOfSlots(greedyChoice(analysedTable(view.hand), leading, onTable));
    const std::vector<Move> candidates = candidatesOf(legalMoves(view.hand, leading, onTable), greedy);
    if (stats != nullptr) {
        *stats = SearchStats{static_cast<int>(candidates.size()), 0};
    }
    Dealer dealer(view, mix(settings.dealNumber) ^ mix(static_cast<std::uint64_t>(view.seat) * 1000003U +
                                                       static_cast<std::uint64_t>(view.turn)));
    if (candidates.size() <= 1 || settings.playouts <= 0 || !dealer.consistent()) {
        return candidates.empty() ? greedy : candidates.front().cards;
    }

    std::vector<std::size_t> alive(candidates.size());
    for (std::size_t i = 0; i < alive.size(); ++i) {
        alive[i] = i;
    }
    std::vector<Tally> tallies(candidates.size());
    // Successive halving: as many rounds as it takes to halve the candidates
    // down to one, the playouts left spread evenly over the rounds left.
    int rounds = 1;
    while ((std::size_t{1} << static_cast<unsigned>(rounds)) < candidates.size()) {
        ++rounds;
    }
    int playouts = 0;
    for (int round = 0; round < rounds && alive.size() > 1; ++round) {
        const int left = settings.playouts - playouts;
        const int aliveCount = static_cast<int>(alive.size());
        // A round gives every candidate left at least one playout, and only
        // when the budget still holds one for each: --think is an upper bound.
        if (left < aliveCount) {
            break;
        }
        const int each = std::max(1, left / (rounds - round) / aliveCount);
        for (int k = 0; k < each; ++k) {
            const std::array<RankCounts, 3> hands = dealer.next();
            for (const std::size_t c : alive) {
                const Move& move = candidates[c];
                std::array<RankCounts, 3> after = hands;
                subtract(after[static_cast<std::size_t>(view.seat)], move.cards);
                int winner = view.seat;
                if (cardCount(after[static_cast<std::size_t>(view.seat)]) != 0) {
                    const bool passes = move.pattern.type == PatternType::None;
                    winner = greedyPlayout(after, (view.seat + 1) % seats, passes ? view.lastSeat : view.seat,
                                           passes ? onTable : move.pattern);
                }
                tallies[c].wins += winner >= 0 && sameSide(view.seat, winner) ? 1 : 0;
                ++tallies[c].plays;
                ++playouts;
            }
        }
        // The better half goes on; ties keep the earlier candidate.
        std::stable_sort(alive.begin(), alive.end(),
                         [&tallies](std::size_t a, std::size_t b) { return tallies[a].rate() > tallies[b].rate(); });
        alive.resize((alive.size() + 1) / 2);
    }
    if (stats != nullptr) {
        stats->playouts = playouts;
    }
    std::size_t best = alive.front();
    for (const std::size_t c : alive) {
        if (tallies[c].rate() > tallies[best].rate() || (tallies[c].rate() == tallies[best].rate() && c < best)) {
            best = c;
        }
    }
    return candidates[best].cards;
}

StrongPlayer::StrongPlayer(std::string name, std::ostream& out, StrongSettings settings, bool asLandlord, bool asFarmer)
    : KavPlayer(std::move(name), out), settings(settings), asLandlord(asLandlord), asFarmer(asFarmer) {}

void StrongPlayer::observePlay(int seat, std::vector<Card> group) {
    record.add(seat, group);
    KavPlayer::observePlay(seat, std::move(group));
}

std::vector<Card> StrongPlayer::play() {
    RankCounts choice{};
    if (thinks()) {
        choice = strongChoice(viewOf(*this, record, turn++), settings, &stats);
    } else {
        const bool leading = leads();
        const CardPattern onTable = leading ? CardPattern{} : classifyCounts(countsOf(getLastPlay()));
        choice = countsOfSlots(greedyChoice(analysedTable(countsOf(getHand())), leading, onTable));
    }
    std::vector<Card> cards = cardsOf(choice);
    removeSorted(cards);  // cardsOf gives them strongest first
    return cards;
}
