#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/rank_counts.h"
#include "search/beliefs.h"
#include "search/bid_chance.h"
#include "search/deal_state.h"
#include "search/packed_play.h"
#include "search/styles.h"

struct PlannerRoom;

// How the playouts play the deal out from a candidate.
enum class PlayoutStyles {
    Greedy,    // every seat greedily
    Mixed,     // each seat in a style drawn for the playout: greedy, partner, cautious
    ByRole,    // mixed when the chooser is a farmer; as the landlord, greedily
               // until the farmers are seen to play as partners
    Inferred,  // each other seat in a profile of the trait family, drawn by
               // the weights its plays so far give it (StyleBeliefs)
};

inline constexpr int farmersSeenAsPartners = 2;

// How the playouts judge a candidate.
struct PlayoutModel {
    PlayoutStyles styles = PlayoutStyles::Greedy;
    // A playout that reaches a position with at most this many cards in the
    // three hands ends in an exact search of it, every hand in view (0:
    // never), unless that takes more than `endgameNodes` positions.
    int endgameCards = 0;
    int endgameNodes = 0;
    // Whether the search grows a tree of the plays that follow the decision
    // (InformationSetTree) instead of judging each candidate by its own
    // playouts alone.
    bool growsTree = false;
    // Whether the chooser's own seat plays its playouts as the planner
    // (plannerMove), the others as the styles say: the chooser judges its
    // plays by how it will go on, not by how a weaker player would.
    bool chooserPlans = false;
    // Whether nothing is spent on what is decided: a decision in which one
    // candidate wins for certain (it empties the hand, or it leads what
    // nothing unseen beats and leaves one play) takes it at once, and a
    // candidate whose rate trails the best by more than both their
    // confidence margins stops receiving playouts, which are then not spent;
    // and the player keeps its planner's room from one decision to the next,
    // so that a hand and table reckoned once are not reckoned again.
    bool spendsOnlyOnDoubt = false;

    // Whether the chooser draws a style for each seat: always when mixed;
    // by role, as a farmer, and as the landlord once it has seen the farmers
    // let each other's plays stand `farmersSeenAsPartners` times and never
    // beat each other, as the greedy farmers of its playouts would.
    bool mixedFor(const SeatView& view) const;
};

// How hard the strong strategy thinks, and the deal it plays (its random
// choices are drawn from the deal number and the turn, so a deal replays).
struct StrongSettings {
    static constexpr int defaultPlayouts = 1200;
    // With the styles mixed (the arena's "mixed"): a median decision of a
    // few milliseconds.
    static constexpr int mixedDefaultPlayouts = 6000;
    // The expert search's tree gains from more playouts: a median decision
    // of a few milliseconds too.
    static constexpr int expertDefaultPlayouts = 4000;
    // The most playouts a decision is told to make; under a time limit
    // alone, the count that never binds.
    static constexpr int mostPlayouts = 1000000;

    std::uint64_t dealNumber = 0;
    int playouts = defaultPlayouts;  // the most playouts of one decision
    PlayoutModel model{};
    // The bid for the landlord's seat.
    BidModel bids{};

    // The most CPU time of the deciding thread one decision may take, in
    // milliseconds; 0 for no limit but the playouts. A decision under a time
    // limit depends on how fast the thread ran, so it may differ run to run.
    double thinkMs = 0;
};

// The CPU time the calling thread has used, in milliseconds: what a time
// limit on a decision counts, whatever else the machine runs.
double threadCpuMilliseconds();

// The playouts of the expert strategy: by role, the chooser as the planner,
// each ending in an exact search once ten cards or fewer are left.
inline constexpr PlayoutModel expertModel{PlayoutStyles::ByRole, 10, 2000, true, true};
// The reader's: the expert's, each other seat in the profile its play so
// far makes likely, spending nothing on what is decided (at 4,000 playouts,
// about half the expert's median time a decision).
inline constexpr PlayoutModel readerModel{PlayoutStyles::Inferred, 10, 2000, true, true, true};

// Statistics of one decision, for the arena.
struct SearchStats {
    int candidates = 0;
    int playouts = 0;
    bool forced = false;  // one candidate, or one that wins for certain: no playout was needed
};

// One sampled deal: the hands of all three seats, and the style each seat
// plays in from there.
struct SampledDeal {
    std::array<PackedCounts, seatCount> hands{};
    std::array<Style, seatCount> styles{};  // all greedy unless the styles are mixed
    // With inferred styles, each seat's profile of the trait family, which
    // it plays in instead of its style; -1 for none.
    std::array<std::int16_t, seatCount> profiles{-1, -1, -1};
};

// The seams of a search, which a caller may replace (a test, with a fixed
// deal or a fixed judgement).
//   DealSampler   deals the cards the chooser cannot see, deal after deal
//   PlayoutJudge  whether the chooser's side wins a sampled deal after a play
class DealSampler {
public:
    virtual ~DealSampler() = default;
    // Whether the view's counts can be dealt at all.
    virtual bool consistent() const = 0;
    // The next deal; with `mixedStyles`, a style drawn for each seat too.
    virtual SampledDeal next(bool mixedStyles) = 0;
};

class PlayoutJudge {
public:
    virtual ~PlayoutJudge() = default;
    virtual bool mixedStyles() const = 0;
    virtual bool wins(const SampledDeal& deal, const PackedPlay& play) = 0;
};

struct SearchParts {
    DealSampler* sampler = nullptr;  // null: the cards dealt at random, from the deal and the turn
    PlayoutJudge* judge = nullptr;   // null: the playouts of the settings' model
    // What the chooser believes of the others' styles, when the model infers
    // them; null: every profile of the family as likely.
    const StyleBeliefs* beliefs = nullptr;
    // Where the chooser's planner keeps what it has reckoned, when the caller
    // keeps it from one decision to the next (the planner's reckonings are of
    // the hand and the table alone, so a kept room changes no choice, only
    // what is reckoned again); null: a room of the search's own.
    PlannerRoom* planner = nullptr;
};

// A play the search judged, and how it fared.
struct JudgedPlay {
    RankCounts play{};
    int playouts = 0;
    int wins = 0;
    double chance() const { return playouts == 0 ? 0.0 : static_cast<double>(wins) / playouts; }
};

// What a search found: its choice, and every candidate it judged, in the
// order it judged them (the greedy choice first).
struct SearchResult {
    RankCounts choice{};
    std::vector<JudgedPlay> judged;
    int playouts = 0;
    bool forced = false;

    // The candidate that is this play, or null.
    const JudgedPlay* find(const RankCounts& play) const;
};

// The judged plays, best first as the search itself judged them: its choice,
// then the others by how long they stayed in the running (the more playouts,
// the longer), each round's by its rate, the earlier candidate on a tie.
std::vector<JudgedPlay> rankedPlays(const SearchResult& result);

// The strong choice, by determinized Monte Carlo search, in five parts:
//   candidates  the legal plays with the lowest extra cards for each kind,
//               deciding rank and length, and the pass; the greedy choice first
//   sampler     deals the unseen cards to the other two seats, consistently
//               with how many each holds, the same way for the same seed
//   evaluator   plays each candidate out from each sampled deal, the seats
//               playing as the model says (all greedy unless told
//               otherwise; with a tree, its walk first), and tells whether
//               the chooser's side won
//   schedule    successive halving: every candidate still in the running
//               meets the same deals in a round, the better half goes on
//   final pick  the best rate of those left, the earlier on a tie
// It makes at most `settings.playouts` playouts: a round starts only when the
// budget left gives each remaining candidate one, so with fewer playouts than
// candidates it plays the greedy choice.
// `planner`: a room the caller keeps for the chooser's planner (SearchParts).
RankCounts strongChoice(const SeatView& view, const StrongSettings& settings, SearchStats* stats = nullptr,
                        const StyleBeliefs* beliefs = nullptr, PlannerRoom* planner = nullptr);

// The same search, with every candidate's playouts and wins. `kept`, a play
// the chooser may make, joins the candidates when it is not one and is never
// dropped, so that it meets every deal the final choice meets: the choice's
// chance is never below its own.
SearchResult searchPlays(const SeatView& view, const StrongSettings& settings, const SearchParts& parts = {},
                         const std::optional<RankCounts>& kept = std::nullopt);

// The plays worth searching among the legal `moves`: for each kind, deciding
// rank and length, the one with the lowest extra cards; `greedy` first, so
// that it wins ties.
std::vector<PackedPlay> searchCandidates(const std::vector<PackedPlay>& moves, PackedCounts greedy);
// The same, written over `candidates` with `lightest` to work in: no
// allocation once both have room.
void searchCandidates(const std::vector<PackedPlay>& moves, PackedCounts greedy, std::vector<PackedPlay>& lightest,
                      std::vector<PackedPlay>& candidates);

// Plays out a deal from the given hands with the greedy strategy for all
// three seats: `toMove` is to play, `lastSeat` made the play `onTable` (-1
// for none). Returns the seat that empties its hand first.
int greedyPlayout(std::array<RankCounts, seatCount> hands, int toMove, int lastSeat, CardPattern onTable);
