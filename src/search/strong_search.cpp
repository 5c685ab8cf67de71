#include "search/strong_search.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>
#include <tuple>
#include <utility>

#include "search/endgame.h"
#include "search/information_set_tree.h"
#include "search/packed_moves.h"
#include "search/planner.h"
#include "search/seeds.h"
#include "search/styles.h"
#include "search/traits.h"

namespace {

using namespace packed;

// The seat two turns after `seat`.
int seatAfterNext(int seat) { return nextSeatAfter(nextSeatAfter(seat)); }

// The sampler: deals the unseen cards to the other two seats, again and
// again, the same way for the same seed. Each deal is used once, by every
// candidate of a round, so none is kept: the memory of a decision is the same
// at any budget.
class HiddenHandSampler : public DealSampler {
public:
    // With `beliefs`, a mixed deal draws each seat's profile of the trait
    // family by them instead of a style.
    HiddenHandSampler(const SeatView& view, std::uint64_t seed, const StyleBeliefs* beliefs)
        : view(view), engine(seed) {
        if (beliefs != nullptr) {
            draws.emplace(*beliefs);
        }
        for (int rank = lowestRank; rank <= highestRank; ++rank) {
            for (int n = 0; n < view.unseen[static_cast<std::size_t>(rank)]; ++n) {
                unseen.push_back(rank);
            }
        }
    }

    bool consistent() const override {
        const auto held = [this](int seat) { return view.held[static_cast<std::size_t>(seat)]; };
        return static_cast<int>(unseen.size()) == held(nextSeatAfter(view.seat)) + held(seatAfterNext(view.seat));
    }

    // The hands of all three seats in the next deal, and, when the styles
    // are mixed, a style for each seat drawn from the same engine.
    SampledDeal next(bool mixed) override {
        SampledDeal deal{hands(), {}};
        if (mixed && draws) {
            for (int seat = 0; seat < seatCount; ++seat) {
                const double uniform = static_cast<double>(engine() >> 11U) * 0x1.0p-53;
                deal.profiles[static_cast<std::size_t>(seat)] = static_cast<std::int16_t>(draws->draw(seat, uniform));
            }
        } else if (mixed) {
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
    std::optional<ProfileDraws> draws;  // with beliefs, their profiles drawn from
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
        if (model.chooserPlans && seat == chooser) {
            return plannerMove(now, *planner);
        }
        const int profile = sampled.profiles[static_cast<std::size_t>(seat)];
        return profile >= 0 ? traitMove(profileTraits(profile), now)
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
class Evaluator : public PlayoutJudge {
public:
    // `walks`: the most plays the evaluator is asked to judge.
    // `beliefs`: with inferred styles, whose profiles the tree trusts.
    // `keptPlanner`: the caller's room for the chooser's planner, or null.
    Evaluator(const SeatView& view, const PackedPlay& onTable, const PlayoutModel& model, int walks,
              const StyleBeliefs* beliefs, PlannerRoom* keptPlanner)
        : view(view),
          onTable(onTable),
          model(model),
          mixed(model.mixedFor(view)),
          endgame(model.endgameCards > 0 ? std::make_unique<EndgameSearch>() : nullptr),
          tree(model.growsTree ? std::make_unique<InformationSetTree>(view.seat, walks) : nullptr),
          ownPlanner(model.chooserPlans && keptPlanner == nullptr ? std::make_unique<PlannerRoom>() : nullptr),
          planner(keptPlanner != nullptr ? keptPlanner : ownPlanner.get()) {
        for (int seat = 0; seat < seatCount; ++seat) {
            // A partner's plays are its side's best answers, whatever the family foretells.
            trusted[static_cast<std::size_t>(seat)] =
                beliefs != nullptr && !sameSide(seat, view.seat) && beliefs->foretells(seat);
        }
    }

    // Whether the playouts draw a style for each seat.
    bool mixedStyles() const override { return mixed; }

    bool wins(const SampledDeal& sampled, const PackedPlay& play) override {
        DealState deal(sampled.hands, view.seat, view.lastSeat, onTable);
        if (tree != nullptr) {
            // The tree lets a seat the beliefs foretell well play its profile; the others pick as always.
            std::array<std::int16_t, seatCount> inTree = sampled.profiles;
            for (int seat = 0; seat < seatCount; ++seat) {
                inTree[static_cast<std::size_t>(seat)] =
                    trusted[static_cast<std::size_t>(seat)] ? inTree[static_cast<std::size_t>(seat)] : std::int16_t{-1};
            }
            tree->descend(deal, play, &inTree);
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
        if (endgame != nullptr || model.chooserPlans || model.styles == PlayoutStyles::Inferred) {
            return modelPlayout(deal, sampled, model, view.seat, endgame.get(), planner);
        }
        return mixed ? stylePlayout(deal, sampled.styles) : greedyPlayout(deal);
    }

    const SeatView& view;
    PackedPlay onTable;
    PlayoutModel model;
    bool mixed;
    std::unique_ptr<EndgameSearch> endgame;
    std::unique_ptr<InformationSetTree> tree;
    std::unique_ptr<PlannerRoom> ownPlanner;
    PlannerRoom* planner;
    std::array<bool, seatCount> trusted{};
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

// A limit on a decision's CPU time, when it has one: a first look at the
// playouts' speed, then as many playouts as the time left allows at that
// speed, and a stop once the time is spent.
class TimeLimit {
public:
    explicit TimeLimit(double milliseconds)
        : limit(milliseconds), start(milliseconds > 0 ? threadCpuMilliseconds() : 0) {}

    bool timed() const { return limit > 0; }
    double spent() const { return threadCpuMilliseconds() - start; }
    // The first look takes an eighth of the time.
    bool probed() const { return spent() >= limit / probeShare; }
    bool over() const { return timed() && spent() >= limit; }
    // The playouts the budget left allows, `made` having been made so far.
    int playoutsLeft(int budgetLeft, int made) const {
        if (!timed() || made == 0) {
            return budgetLeft;
        }
        const double used = std::max(spent(), minimumMeasured);
        const double more = static_cast<double>(made) * std::max(0.0, limit - used) / used;
        return static_cast<int>(std::min(static_cast<double>(budgetLeft), more));
    }

private:
    static constexpr double probeShare = 8;
    static constexpr double minimumMeasured = 0.001;  // the clock's resolution, in milliseconds, about
    double limit;
    double start;
};

// One sampled deal, played out after each candidate still in the running:
// the playouts it made.
int playRound(DealSampler& sampler, PlayoutJudge& judge, const std::vector<PackedPlay>& candidates,
              const std::vector<std::size_t>& alive, std::vector<JudgedPlay>& tallies) {
    const SampledDeal deal = sampler.next(judge.mixedStyles());
    for (const std::size_t c : alive) {
        tallies[c].wins += judge.wins(deal, candidates[c]) ? 1 : 0;
        ++tallies[c].playouts;
    }
    return static_cast<int>(alive.size());
}

// Drops the candidates whose rate trails the best one's by more than both
// their margins (about three standard errors each, once each candidate has
// had enough playouts for the margin to mean something). The candidates
// still in the running have all had the same deals.
void dropTrailing(std::vector<std::size_t>& alive, const std::vector<JudgedPlay>& tallies) {
    constexpr int fewestJudged = 32;
    constexpr double z = 3.0;
    const int n = tallies[alive.front()].playouts;
    if (n < fewestJudged || n % fewestJudged != 0) {
        return;
    }
    const auto margin = [n](double p) { return z * std::sqrt(std::max(p * (1 - p), 1.0 / n) / n); };
    double best = 0;
    for (const std::size_t c : alive) {
        best = std::max(best, tallies[c].chance());
    }
    const double floor = best - margin(best);
    alive.erase(std::remove_if(alive.begin(), alive.end(),
                               [&](std::size_t c) {
                                   const double p = tallies[c].chance();
                                   return p < best && p + margin(p) < floor;
                               }),
                alive.end());
}

// A candidate that wins the deal whatever the others hold: one that empties
// the hand, or, leading, one that nothing of the unseen cards beats and
// that leaves a hand the rules read as one play.
std::optional<PackedPlay> certainWin(const SeatView& view, const std::vector<PackedPlay>& candidates) {
    const PackedCounts hand = packedOf(view.hand);
    const PackedCounts unseen = packedOf(view.unseen);
    const bool leading = view.lastSeat == -1 || view.lastSeat == view.seat;
    for (const PackedPlay& c : candidates) {
        if (c.type != PatternType::None && c.cards == hand) {
            return c;
        }
    }
    if (!leading) {
        return std::nullopt;
    }
    for (const PackedPlay& c : candidates) {
        const PatternType restType = packedClassify(hand - c.cards).type;
        if (c.type != PatternType::None && restType != PatternType::None && restType != PatternType::Invalid &&
            packedGreedyChoice(unseen, false, c.type, c.mainRank, c.length).type == PatternType::None) {
            return c;
        }
    }
    return std::nullopt;
}

}  // namespace

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

bool PlayoutModel::mixedFor(const SeatView& view) const {
    switch (styles) {
        case PlayoutStyles::Mixed:
        case PlayoutStyles::Inferred:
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

const JudgedPlay* SearchResult::find(const RankCounts& play) const {
    const auto found =
        std::find_if(judged.begin(), judged.end(), [&play](const JudgedPlay& j) { return j.play == play; });
    return found == judged.end() ? nullptr : &*found;
}

std::vector<JudgedPlay> rankedPlays(const SearchResult& result) {
    std::vector<JudgedPlay> ranked = result.judged;
    const auto isChoice = [&result](const JudgedPlay& j) { return j.play == result.choice; };
    std::stable_sort(ranked.begin(), ranked.end(), [&isChoice](const JudgedPlay& a, const JudgedPlay& b) {
        if (isChoice(a) != isChoice(b)) {
            return isChoice(a);
        }
        return a.playouts != b.playouts ? a.playouts > b.playouts : a.chance() > b.chance();
    });
    return ranked;
}

SearchResult searchPlays(const SeatView& view, const StrongSettings& settings, const SearchParts& parts,
                         const std::optional<RankCounts>& kept) {
    const bool leading = view.lastSeat == -1 || view.lastSeat == view.seat;
    const PackedCounts hand = packedOf(view.hand);
    const PackedPlay onTable = leading ? PackedPlay{} : packedClassify(packedOf(view.lastPlay));
    const PackedCounts greedy = packedGreedyChoice(hand, leading, onTable.type, onTable.mainRank, onTable.length).cards;
    std::vector<PackedPlay> candidates = searchCandidates(packedLegalMoves(hand, leading, onTable), greedy);
    // The kept play's place among the candidates, added at their end when it is none of them.
    std::size_t keptAt = candidates.size();
    if (kept) {
        const PackedCounts keptCards = packedOf(*kept);
        keptAt =
            static_cast<std::size_t>(std::find_if(candidates.begin(), candidates.end(),
                                                  [keptCards](const PackedPlay& c) { return c.cards == keptCards; }) -
                                     candidates.begin());
        if (keptAt == candidates.size()) {
            candidates.push_back(packedClassify(keptCards));
        }
    }
    SearchResult result;
    result.choice = slotCountsOf(candidates.empty() ? greedy : candidates.front().cards);
    result.judged.reserve(candidates.size());
    for (const PackedPlay& candidate : candidates) {
        result.judged.push_back(JudgedPlay{slotCountsOf(candidate.cards)});
    }
    // Every profile as likely when the model infers styles and nobody tells what to believe.
    std::optional<StyleBeliefs> evenly;
    const StyleBeliefs* beliefs = parts.beliefs;
    if (settings.model.styles != PlayoutStyles::Inferred) {
        beliefs = nullptr;
    } else if (beliefs == nullptr) {
        beliefs = &evenly.emplace();
    }
    HiddenHandSampler ownSampler(
        view,
        mixSeed(settings.dealNumber) ^
            mixSeed(static_cast<std::uint64_t>(view.seat) * 1000003U + static_cast<std::uint64_t>(view.turn)),
        beliefs);
    DealSampler& sampler = parts.sampler != nullptr ? *parts.sampler : ownSampler;
    // A lone candidate needs no search, unless it is the kept play, whose chance is asked for.
    const bool judgeKept = keptAt < candidates.size();
    if (candidates.size() <= 1 && !judgeKept) {
        result.forced = true;
        return result;
    }
    if (settings.model.spendsOnlyOnDoubt && !judgeKept) {
        if (const std::optional<PackedPlay> sure = certainWin(view, candidates)) {
            result.choice = slotCountsOf(sure->cards);
            result.forced = true;
            return result;
        }
    }
    if (settings.playouts <= 0 || !sampler.consistent()) {
        return result;
    }

    std::vector<std::size_t> alive(candidates.size());
    for (std::size_t i = 0; i < alive.size(); ++i) {
        alive[i] = i;
    }
    std::unique_ptr<Evaluator> ownJudge;
    if (parts.judge == nullptr) {
        ownJudge =
            std::make_unique<Evaluator>(view, onTable, settings.model, settings.playouts, beliefs, parts.planner);
    }
    PlayoutJudge& judge = parts.judge != nullptr ? *parts.judge : *ownJudge;
    std::vector<JudgedPlay>& tallies = result.judged;
    const auto rate = [&tallies](std::size_t c) { return tallies[c].chance(); };
    const bool pruning = settings.model.spendsOnlyOnDoubt;
    TimeLimit limit(settings.thinkMs);
    const int rounds = roundsFor(candidates.size());
    // Without drops, the budget left is spread over those still in the
    // running; with them, over as many as halving alone would have left, so
    // that what a dropped candidate would have had is not spent.
    std::size_t inTheRunning = alive.size();
    int playouts = 0;
    for (int round = 0; round < rounds && (alive.size() > 1 || judgeKept) && !limit.over(); ++round) {
        int k = 0;
        if (round == 0 && limit.timed()) {
            // A first look at how fast the playouts go, within the round's share of the budget.
            const int most = playoutsThisRound(settings.playouts, rounds, static_cast<int>(alive.size()));
            for (; k < most && !limit.probed(); ++k) {
                playouts += playRound(sampler, judge, candidates, alive, tallies);
            }
        }
        const int left = limit.playoutsLeft(settings.playouts - playouts, playouts);
        const int each =
            k + playoutsThisRound(left, rounds - round, static_cast<int>(pruning ? inTheRunning : alive.size()));
        if (each == k && k == 0) {
            break;
        }
        for (; k < each && !limit.over(); ++k) {
            playouts += playRound(sampler, judge, candidates, alive, tallies);
            if (pruning && !judgeKept) {
                dropTrailing(alive, tallies);
                if (alive.size() <= 1) {
                    break;
                }
            }
        }
        // The better half goes on; ties keep the earlier candidate; the kept play goes on in any case.
        std::stable_sort(alive.begin(), alive.end(),
                         [&rate](std::size_t a, std::size_t b) { return rate(a) > rate(b); });
        inTheRunning = (inTheRunning + 1) / 2;
        alive.resize(std::min(alive.size(), (alive.size() + 1) / 2));
        if (judgeKept && std::find(alive.begin(), alive.end(), keptAt) == alive.end()) {
            alive.push_back(keptAt);
        }
    }
    result.playouts = playouts;
    // The final pick: the best rate of those left, the earlier on a tie.
    std::size_t best = alive.front();
    for (const std::size_t c : alive) {
        if (rate(c) > rate(best) || (rate(c) == rate(best) && c < best)) {
            best = c;
        }
    }
    result.choice = result.judged[best].play;
    return result;
}

RankCounts strongChoice(const SeatView& view, const StrongSettings& settings, SearchStats* stats,
                        const StyleBeliefs* beliefs, PlannerRoom* planner) {
    SearchParts parts;
    parts.beliefs = beliefs;
    parts.planner = planner;
    const SearchResult result = searchPlays(view, settings, parts);
    if (stats != nullptr) {
        *stats = SearchStats{static_cast<int>(result.judged.size()), result.playouts, result.forced};
    }
    return result.choice;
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
