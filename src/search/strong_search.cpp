#include "search/strong_search.h"

#include <algorithm>
#include <memory>
#include <random>
#include <tuple>
#include <utility>

#include "search/endgame.h"
#include "search/information_set_tree.h"
#include "search/packed_moves.h"
#include "search/planner.h"
#include "search/styles.h"

namespace {

using namespace packed;

// The seat two turns after `seat`.
int seatAfterNext(int seat) { return nextSeatAfter(nextSeatAfter(seat)); }

std::uint64_t mix(std::uint64_t value) {
    // splitmix64: spreads nearby deal numbers and turns over unrelated seeds.
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27U)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31U);
}

// One sampled deal: the hands of all three seats, and the style each seat
// plays in from there.
struct SampledDeal {
    std::array<PackedCounts, seatCount> hands{};
    std::array<Style, seatCount> styles{};  // all greedy unless the styles are mixed
};

// The sampler: deals the unseen cards to the other two seats, again and
// again, the same way for the same seed. Each deal is used once, by every
// candidate of a round, so none is kept: the memory of a decision is the same
// at any budget.
class HiddenHandSampler {
public:
    HiddenHandSampler(const SeatView& view, std::uint64_t seed) : view(view), engine(seed) {
        for (int rank = lowestRank; rank <= highestRank; ++rank) {
            for (int n = 0; n < view.unseen[static_cast<std::size_t>(rank)]; ++n) {
                unseen.push_back(rank);
            }
        }
    }

    bool consistent() const {
        const auto held = [this](int seat) { return view.held[static_cast<std::size_t>(seat)]; };
        return static_cast<int>(unseen.size()) == held(nextSeatAfter(view.seat)) + held(seatAfterNext(view.seat));
    }

    // The hands of all three seats in the next deal, and, when the styles
    // are mixed, a style for each seat drawn from the same engine.
    SampledDeal next(bool mixed) {
        SampledDeal deal{hands(), {}};
        if (mixed) {
            for (Style& style : deal.styles) {
                style = static_cast<Style>(engine() % static_cast<unsigned>(styleCount));
            }
        }
        return deal;
    }

private:
    std::array<PackedCounts, seatCount> hands() {
        for (std::size_t i = unseen.size(); i > 1; --i) {
            std::swap(unseen[i - 1], unseen[static_cast<std::size_t>(engine() % i)]);
        }
        std::array<PackedCounts, seatCount> hands{};
        hands[static_cast<std::size_t>(view.seat)] = packedOf(view.hand);
        const int toNext = view.held[static_cast<std::size_t>(nextSeatAfter(view.seat))];
        for (std::size_t i = 0; i < unseen.size(); ++i) {
            const int to = static_cast<int>(i) < toNext ? nextSeatAfter(view.seat) : seatAfterNext(view.seat);
            hands[static_cast<std::size_t>(to)] += one(unseen[i]);
        }
        return hands;
    }

    const SeatView& view;
    std::mt19937_64 engine;
    std::vector<int> unseen;
};

// Plays the deal out in the seats' drawn styles (all greedy unless mixed),
// the chooser as the planner when the model says so, except that once few
// enough cards are left the exact search tells the end, when there is one
// and it can within its nodes.
int modelPlayout(DealState deal, const SampledDeal& sampled, const PlayoutModel& model, int chooser,
                 EndgameSearch* endgame, PlannerRoom* planner) {
    const auto move = [&](const DealState& now) {
        const int seat = now.toMove();
        return model.chooserPlans && seat == chooser ? plannerMove(now, *planner)
                                                     : styleMove(sampled.styles[static_cast<std::size_t>(seat)], now);
    };
    if (endgame != nullptr) {
        const auto cardsLeft = [&deal] { return total(deal.hand(0) + deal.hand(1) + deal.hand(2)); };
        for (int turn = 0; turn < mostPlayoutTurns && deal.winner() < 0 && cardsLeft() > model.endgameCards; ++turn) {
            deal.apply(move(deal));
        }
        if (deal.winner() < 0) {
            const int landlordWins = endgame->landlordWins(deal, model.endgameNodes);
            if (landlordWins >= 0) {
                return landlordWins == 1 ? landlordSeat : nextSeatAfter(landlordSeat);
            }
        }
    }
    return playOut(deal, move);
}

// The evaluator: whether the chooser's side wins when it makes a play in a
// sampled deal and every seat plays as the model says from there. With a
// tree, the walk down the tree picks the plays that follow first.
class Evaluator {
public:
    // `walks`: the most plays the evaluator is asked to judge.
    Evaluator(const SeatView& view, const PackedPlay& onTable, const PlayoutModel& model, int walks)
        : view(view),
          onTable(onTable),
          model(model),
          mixed(model.mixedFor(view)),
          endgame(model.endgameCards > 0 ? std::make_unique<EndgameSearch>() : nullptr),
          tree(model.growsTree ? std::make_unique<InformationSetTree>(view.seat, walks) : nullptr),
          planner(model.chooserPlans ? std::make_unique<PlannerRoom>() : nullptr) {}

    // Whether the playouts draw a style for each seat.
    bool mixedStyles() const { return mixed; }

    bool wins(const SampledDeal& sampled, const PackedPlay& play) {
        DealState deal(sampled.hands, view.seat, view.lastSeat, onTable);
        if (tree != nullptr) {
            tree->descend(deal, play);
        } else {
            deal.apply(play);
        }
        const int winner = deal.winner() >= 0 ? deal.winner() : playFrom(deal, sampled);
        if (tree != nullptr) {
            tree->record(winner);
        }
        return winner >= 0 && sameSide(view.seat, winner);
    }

private:
    // In the drawn styles when mixed, else greedily, the chooser as the
    // planner and the exact search ending the deal when the model says so.
    int playFrom(const DealState& deal, const SampledDeal& sampled) {
        if (endgame != nullptr || model.chooserPlans) {
            return modelPlayout(deal, sampled, model, view.seat, endgame.get(), planner.get());
        }
        return mixed ? stylePlayout(deal, sampled.styles) : greedyPlayout(deal);
    }

    const SeatView& view;
    PackedPlay onTable;
    PlayoutModel model;
    bool mixed;
    std::unique_ptr<EndgameSearch> endgame;
    std::unique_ptr<InformationSetTree> tree;
    std::unique_ptr<PlannerRoom> planner;
};

struct Tally {
    int wins = 0;
    int plays = 0;
    double rate() const { return plays == 0 ? 0.0 : static_cast<double>(wins) / plays; }
};

// The schedule: as many rounds as it takes to halve the candidates down to
// one, the playouts left spread evenly over the rounds left.
int roundsFor(std::size_t candidates) {
    int rounds = 1;
    while ((std::size_t{1} << static_cast<unsigned>(rounds)) < candidates) {
        ++rounds;
    }
    return rounds;
}

// The playouts each candidate left gets in this round; 0 when the budget left
// cannot give each one, which ends the search.
int playoutsThisRound(int left, int roundsLeft, int alive) {
    return left < alive ? 0 : std::max(1, left / roundsLeft / alive);
}

// The final pick: the best rate of those left, the earlier on a tie.
std::size_t bestCandidate(const std::vector<std::size_t>& alive, const std::vector<Tally>& tallies) {
    std::size_t best = alive.front();
    for (const std::size_t c : alive) {
        if (tallies[c].rate() > tallies[best].rate() || (tallies[c].rate() == tallies[best].rate() && c < best)) {
            best = c;
        }
    }
    return best;
}

}  // namespace

bool PlayoutModel::mixedFor(const SeatView& view) const {
    switch (styles) {
        case PlayoutStyles::Mixed:
            return true;
        case PlayoutStyles::ByRole:
            return view.seat != landlordSeat || (view.partnerBeats == 0 && view.partnerPasses >= farmersSeenAsPartners);
        default:
            return false;
    }
}

void searchCandidates(const std::vector<PackedPlay>& moves, PackedCounts greedy, std::vector<PackedPlay>& lightest,
                      std::vector<PackedPlay>& candidates) {
    keepLightestOfEachShape(moves, lightest);
    // By kind, then deciding rank, then length.
    sortPlaysStably(lightest, [](const PackedPlay& a, const PackedPlay& b) {
        return std::make_tuple(a.type, a.mainRank, a.length) < std::make_tuple(b.type, b.mainRank, b.length);
    });
    candidates.clear();
    for (const PackedPlay& move : moves) {
        if (move.cards == greedy) {
            candidates.push_back(move);
        }
    }
    for (const PackedPlay& play : lightest) {
        if (play.cards != greedy) {
            candidates.push_back(play);
        }
    }
}

std::vector<PackedPlay> searchCandidates(const std::vector<PackedPlay>& moves, PackedCounts greedy) {
    std::vector<PackedPlay> lightest;
    std::vector<PackedPlay> candidates;
    searchCandidates(moves, greedy, lightest, candidates);
    return candidates;
}

RankCounts strongChoice(const SeatView& view, const StrongSettings& settings, SearchStats* stats) {
    const bool leading = view.lastSeat == -1 || view.lastSeat == view.seat;
    const PackedCounts hand = packedOf(view.hand);
    const PackedPlay onTable = leading ? PackedPlay{} : packedClassify(packedOf(view.lastPlay));
    const PackedCounts greedy = packedGreedyChoice(hand, leading, onTable.type, onTable.mainRank, onTable.length).cards;
    const std::vector<PackedPlay> candidates = searchCandidates(packedLegalMoves(hand, leading, onTable), greedy);
    if (stats != nullptr) {
        *stats = SearchStats{static_cast<int>(candidates.size()), 0};
    }
    HiddenHandSampler sampler(view, mix(settings.dealNumber) ^ mix(static_cast<std::uint64_t>(view.seat) * 1000003U +
                                                                   static_cast<std::uint64_t>(view.turn)));
    if (candidates.size() <= 1 || settings.playouts <= 0 || !sampler.consistent()) {
        return slotCountsOf(candidates.empty() ? greedy : candidates.front().cards);
    }

    std::vector<std::size_t> alive(candidates.size());
    for (std::size_t i = 0; i < alive.size(); ++i) {
        alive[i] = i;
    }
    std::vector<Tally> tallies(candidates.size());
    Evaluator evaluator(view, onTable, settings.model, settings.playouts);
    const int rounds = roundsFor(candidates.size());
    int playouts = 0;
    for (int round = 0; round < rounds && alive.size() > 1; ++round) {
        const int each =
            playoutsThisRound(settings.playouts - playouts, rounds - round, static_cast<int>(alive.size()));
        if (each == 0) {
            break;
        }
        for (int k = 0; k < each; ++k) {
            const SampledDeal deal = sampler.next(evaluator.mixedStyles());
            for (const std::size_t c : alive) {
                tallies[c].wins += evaluator.wins(deal, candidates[c]) ? 1 : 0;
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
    return slotCountsOf(candidates[bestCandidate(alive, tallies)].cards);
}

std::vector<double> winChances(const SeatView& view, const std::vector<RankCounts>& plays, int playouts,
                               std::uint64_t seed, const PlayoutModel& model) {
    std::vector<double> chances(plays.size(), 0.0);
    HiddenHandSampler sampler(view, seed);
    if (!sampler.consistent() || playouts <= 0) {
        return chances;
    }
    const bool leading = view.lastSeat == -1 || view.lastSeat == view.seat;
    const PackedPlay onTable = leading ? PackedPlay{} : packedClassify(packedOf(view.lastPlay));
    std::vector<PackedPlay> moves;
    moves.reserve(plays.size());
    for (const RankCounts& play : plays) {
        moves.push_back(packedClassify(packedOf(play)));
    }
    std::vector<int> wins(plays.size(), 0);
    Evaluator evaluator(view, onTable, model, playouts * static_cast<int>(moves.size()));
    for (int k = 0; k < playouts; ++k) {
        const SampledDeal deal = sampler.next(evaluator.mixedStyles());
        for (std::size_t i = 0; i < moves.size(); ++i) {
            wins[i] += evaluator.wins(deal, moves[i]) ? 1 : 0;
        }
    }
    for (std::size_t i = 0; i < plays.size(); ++i) {
        chances[i] = static_cast<double>(wins[i]) / playouts;
    }
    return chances;
}

int greedyPlayout(std::array<RankCounts, seatCount> hands, int toMove, int lastSeat, CardPattern onTable) {
    std::array<PackedCounts, seatCount> packedHands{};
    for (std::size_t seat = 0; seat < packedHands.size(); ++seat) {
        packedHands[seat] = packedOf(hands[seat]);
    }
    return greedyPlayout(DealState(packedHands, toMove, lastSeat,
                                   PackedPlay{onTable.type, static_cast<std::int8_t>(onTable.mainRank),
                                              static_cast<std::int8_t>(onTable.length), 0}));
}
