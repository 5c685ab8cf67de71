#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/duel.h"
#include "game/game.h"
#include "io/bot_process.h"
#include "players/external_player.h"
#include "players/strategy.h"
#include "players/strong_player.h"

struct ArenaSettings {
    int deals = 1000;
    std::uint32_t firstDeal = 1;  // deal numbers firstDeal, firstDeal + 1, ...
    StrategySpec landlord;
    StrategySpec farmers;
    // Playouts per decision of the searching strategies (--think, as in
    // climb); 0 for each one's default.
    int think = 0;
    // The most CPU time of a searching decision, in milliseconds; 0 for none.
    double thinkMs = 0;
    int threads = 2;
    // How long a program from outside may take to answer.
    std::chrono::milliseconds botPatience{std::chrono::seconds(10)};
    // Once it holds a signal number, no further deal is begun and the deals
    // being played are dropped; null when nothing can stop the run.
    const std::atomic<int>* stopSignal = nullptr;
    // A match: `landlord` names the strategy of one player and `farmers`
    // that of the other two, whatever their roles, and the deals are scored
    // in points (the landlord wins or loses twice the stake, each farmer the
    // stake). With bidding the roles are bid for and bombs double the
    // stake; without, the landlord is drawn and every stake is 1.
    bool match = false;
    bool bidding = false;
    // A duel: every deal played twice, `landlord` (A) as the landlord
    // against `farmers` (B), then B as the landlord against A's farmers.
    bool duel = false;
    // With bidding: each farmer may double the stake, and the landlord redouble it.
    bool doubling = false;
    // Takes the record of each deal played to its end (or forfeited), one
    // call at a time, in the order the deals end; null for no records.
    std::function<void(const std::string& record)> record;
};

// The times of many decisions in a summary of fixed size: their count, the
// slowest exactly, and the median to within half a percent.
class DecisionTimes {
public:
    void add(double milliseconds);
    void merge(const DecisionTimes& other);
    long long count() const { return decisions; }
    double slowest() const { return longest; }
    // The middle time in sorted order (the upper one of an even count).
    double median() const { return quantile(0.5); }
    // The time below which the share `q` of the decisions fall.
    double quantile(double q) const;

private:
    // Buckets each 1 % wider than the last, from a microsecond to past an hour.
    static constexpr double smallest = 0.001;
    static constexpr double growth = 1.01;
    static constexpr std::size_t bucketCount = 2200;
    std::array<long long, bucketCount> buckets{};
    long long decisions = 0;
    double longest = 0;
};

// What the searching decisions of one strategy took.
struct StrategyDecisions : DecisionSink {
    void decided(double milliseconds, int playouts, bool forced) override;
    void merge(const StrategyDecisions& other);

    DecisionTimes times;
    long long playouts = 0;
    long long forced = 0;
};

// What the searching decisions of one thread's deals took, by strategy.
struct DecisionLog {
    std::array<StrategyDecisions, builtInStrategyCount> byStrategy{};

    StrategyDecisions& of(Strategy strategy) { return byStrategy[static_cast<std::size_t>(strategy)]; }
};

// The playouts a decision of the strategy makes with these settings.
int playoutsOf(Strategy strategy, const ArenaSettings& settings);

// With bidding, the player of the strategy that plays alone, by deal: each
// player index in turn, so that each bids first as often.
int loneBidder(std::uint32_t deal);

// How a deal with bidding went, by player index.
struct BiddingDeal {
    std::array<int, playerCount> points{};
    int lone = 0;       // the player of the strategy that plays alone
    int landlord = -1;  // the player who became the landlord
    int winningBid = 0;
    int stake = 0;
    // Every bid made, passes first, by side: the lone strategy's, then the pair's.
    std::array<std::array<int, highestBid + 1>, 2> bids{};
    // Every call made, by side; and the landlord's passes, which a farmer's pass does not tell apart.
    std::array<std::array<int, callCount>, 2> calls{};
    std::array<int, 2> landlordPasses{};
};

// How one strategy fared in deals with bidding.
struct SideTally {
    int deals = 0;
    double points = 0;   // the sum over deals of its points a player
    double squares = 0;  // and of their squares, for the interval
    int landlordDeals = 0;
    int landlordWins = 0;
    std::array<long long, highestBid + 1> bids{};  // every bid made, passes first
    std::array<int, highestBid + 1> landlordAt{};  // deals it was the landlord at each winning bid
    std::array<int, highestBid + 1> wonAt{};       // and won
    std::array<long long, callCount> calls{};      // with doubling, every call made
    long long landlordPasses = 0;                  // of which passes of the landlord's redouble

    // A deal's points a player of the side, whether one of its players was the landlord.
    void add(double dealPoints, const BiddingDeal& deal, bool wasLandlord, int side);
    void merge(const SideTally& other);
};

struct ArenaResult {
    int deals = 0;  // the deals played to their end
    int landlordWins = 0;
    int forfeits = 0;  // deals lost by a program from outside that failed
    double seconds = 0;
    int threads = 0;          // the threads that played, those the system gave
    DecisionTimes decisions;  // every searching decision
    long long playouts = 0;   // deals played out by those decisions
    DecisionLog byStrategy;   // the same, each searching strategy apart
    int stoppedBy = 0;        // the signal that stopped the run early, or 0
    std::string failure;      // why the arena itself could not go on, or empty
    // With bidding: the lone strategy's and the pair's.
    std::array<SideTally, 2> sides{};
    DuelTally duel;  // in a duel
};

// The C library's generator with a state of its own, so that deals can be
// played side by side: seeded like srand, it gives the numbers that rand
// then gives, and n-ary choices as randomIndex makes them.
class DealGenerator {
public:
    explicit DealGenerator(std::uint32_t seed);
    int operator()(int n);

private:
    std::array<char, 128> state{};
    random_data data{};
};

// Plays the deals among three computer players, each deal exactly as the game
// deals it (the C library's generator seeded with the deal number, the same
// shuffle and landlord draw), on `threads` threads. `progress` is told how
// many deals are done, now and then; `forfeit` is told, one line at a time,
// of each deal that a program from outside lost by failing
// ("seat 1 (exec:...) made a refused play in deal 7: 3 3 4"). When the
// system refuses another thread the deals are played on those it gave. A
// program from outside runs once per seat and per thread, for all the deals
// it plays, and anew after a deal it failed. The run stops early, with the
// deals finished so far, on the stop signal, when the system refuses to
// start a program, and when a program has lost its first deals without
// answering a single turn (`failure` says which). `forfeit` is also told,
// once a run for each side, of a program found not to bid, which the count
// rule then bids for.
ArenaResult runArena(const ArenaSettings& settings, const std::function<void(int)>& progress = {},
                     const std::function<void(const std::string&)>& forfeit = {});

// The progress line drawn on a terminal, "[####....] done/deals", with the
// bar `width` cells wide; counts of any size the options allow.
std::string progressLine(std::uint64_t done, std::uint64_t deals, int width = 40);

// The deals a program from outside may lose at the start of a run without
// answering a single turn before the run is judged failed.
inline constexpr int silentDealsAllowed = 5;

// A program from outside of one thread and seat (with bidding, of one
// player's slot), started when first needed, and what is known of its bids.
struct SeatBot {
    std::unique_ptr<BotProcess> process;
    ProgramBids bids;
};
using SeatBots = std::array<SeatBot, seatCount>;

// How a program from outside of one role (the landlord's or the farmers')
// took part in a deal.
struct BotShowing {
    bool played = false;    // a program of the role had a seat
    bool answered = false;  // one of them answered a turn
    bool lost = false;      // one of them lost the deal by failing
};

// How one deal ended.
struct ArenaDeal {
    bool landlordWon = false;
    std::string forfeit;               // why a program from outside lost it, or empty
    bool interrupted = false;          // the run was stopped during it: it does not count
    std::string failure;               // why the system could not play it, or empty
    std::array<BotShowing, 2> bots{};  // the landlord's, then the farmers'
    std::string record;                // its record, when the settings ask for one
    BiddingDeal bidding;               // with bidding
    int stake = 1;                     // 1, doubled for each bomb and the rocket
};

// Which strategy of a duel is A, which is B, and whether A is the landlord
// in this game: what its record's comments say.
struct DuelRoles {
    std::string a;
    std::string b;
    bool aLandlord = true;
};

// Plays one deal with the given strategies. The time and playouts of each
// searching decision go to `decisions`; `cancelled` stops the waits for
// programs from outside; `duel`, in a duel, marks its record.
ArenaDeal playArenaDeal(std::uint32_t deal, const ArenaSettings& settings, DecisionLog& decisions, SeatBots& bots,
                        const std::function<bool()>& cancelled = {}, const DuelRoles* duel = nullptr);

// The time left of a run, from what the deals done so far took: "1:05 left",
// "2:03:00 left", or empty before the first deal is done.
std::string timeLeft(std::uint64_t done, std::uint64_t deals, double seconds);
