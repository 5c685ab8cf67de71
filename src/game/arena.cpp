/*
 * Plays a run of numbered deals between computer strategies or outside programs and gathers wins,
 * points, decision times and forfeits. Worker threads draw deal indexes from one shared
 * RunControl. Each plays its deals through playArenaDeal, which seats three RolePlayers at a Game
 * and turns the way it ended into an outcome. A thread keeps its tallies, decision log and
 * programs to itself and merges the numbers into the result under a lock when it runs out of
 * deals. The deal number seeds the generator a game draws from, so a deal can be played again with
 * the same draws, which duels rely on.
 */
#include "game/arena.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "game/game.h"
#include "game/score.h"
#include "players/external_player.h"
#include "record/deal_recorder.h"

namespace {

// A player whose strategy is that of the role its seat gives it: once the
// seat is known, it plays through a player of that strategy, which sits at
// the same deal and is told everything it is told.
class RolePlayer : public KavPlayer {
public:
    // The player for a seat, and the same player when it is a program from outside.
    struct Made {
        // Owns the player; external, when set, points at this same object and is good only as long
        // as it lives.
        std::unique_ptr<KavPlayer> player;
        ExternalPlayer* external = nullptr;
    };
    using Maker = std::function<Made(int seat)>;

    RolePlayer(std::string name, std::ostream& out, Maker makeFor)
        : KavPlayer(std::move(name), out), makeFor(std::move(makeFor)) {}

    // The hand held at this moment is what the inner player starts from, so the cards must have
    // been dealt before the seat is given. A second call replaces the inner player and its program
    // pointer together.
    void setSeat(int seat) override {
        KavPlayer::setSeat(seat);
        Made made = makeFor(seat);
        player = std::move(made.player);
        external = made.external;
        player->takeCards(getHand());
        if (const DealState* deal = dealSatAt()) {
            player->sitAt(*deal);
        }
        player->setSeat(seat);
    }

    // The inner player exists only after setSeat, so this, doubles and play must not be called
    // before it.
    void observePlay(int seat, std::vector<Card> group) override { player->observePlay(seat, std::move(group)); }

    bool doubles(const std::vector<Card>& extra, int doubledSoFar) override {
        const bool made = player->doubles(extra, doubledSoFar);
        // The game holds only this outer player, so a departure of the inner one has to be
        // repeated here to be seen at all. The answer is still returned.
        if (player->hasLeft()) {
            leaveDeal();
        }
        return made;
    }

    // Bids through a player of its strategy made for the bid alone, which
    // is kept when it left the deal, for its fault.
    int bid(const BidsSoFar& bids) override {
        // Seat -1 tells the maker that no seat is known yet. The result goes into a member rather
        // than a local because program() must still reach its fault after the bid; the next bid
        // replaces it.
        bidder = makeFor(-1);
        bidder.player->takeCards(getHand());
        const int made = bidder.player->bid(bids);
        if (bidder.player->hasLeft()) {
            leaveDeal();
        }
        return made;
    }

    std::vector<Card> play() override {
        std::vector<Card> cards = player->play();
        // On a departure the hand stays as it was and no cards are returned.
        if (player->hasLeft()) {
            leaveDeal();
            return {};
        }
        // The inner player was given its cards in setSeat; this hand must shrink along with it,
        // since the game and the watchers look at this object.
        removeCards(cards);
        return cards;
    }

    // Leaves the deal when the player it plays through has left it after its last turn.
    void leaveWithInner() {
        // There is no inner player when the deal ended before the seats were given.
        if (player && player->hasLeft()) {
            leaveDeal();
        }
    }

    // The program from outside it plays through (or bid through, when it
    // left the deal bidding), or null.
    ExternalPlayer* program() const { return player || bidder.external == nullptr ? external : bidder.external; }

private:
    Maker makeFor;
    Made bidder;
    std::unique_ptr<KavPlayer> player;
    // Points into player, so the two are only ever changed together.
    ExternalPlayer* external = nullptr;
};

// Counts the bids of a deal by side, and scores it once it is over.
class BidCounter final : public DealWatcher {
public:
    // The array is in the order Alice, Bob, Cy, not in seat order, and lone is an index into it.
    // Sides are told apart by comparing addresses, so the same objects must be playing in the
    // game.
    BidCounter(std::array<const KavPlayer*, playerCount> players, int lone) : players(players), lone(lone) {}

    void landlordChosen(const KavPlayer& /*landlord*/, const std::vector<Card>& /*leftover*/) override {}
    void aboutToPlay(const KavPlayer& /*mover*/) override {}
    void played(const KavPlayer& /*mover*/, const std::vector<Card>& /*cards*/) override {}
    void bidMade(const KavPlayer& bidder, int bid) override {
        // The bid is used as an index unchecked, so it must lie within 0 to the highest bid.
        ++tally.bids[static_cast<std::size_t>(sideOf(bidder))][static_cast<std::size_t>(bid)];
    }
    void callMade(const KavPlayer& caller, Call call) override {
        const auto side = static_cast<std::size_t>(sideOf(caller));
        ++tally.calls[side][static_cast<std::size_t>(call)];
        if (call == Call::Pass && caller.getSeat() == landlordSeat) {
            ++tally.landlordPasses[side];
        }
    }

    // The deal's points and who won at what bid; a forfeit during the
    // bidding is lost by the player who failed, as a landlord at the lowest bid.
    BiddingDeal outcome(const Game& game, bool landlordWon, int forfeiter, bool bidding) {
        tally.lone = lone;
        tally.stake = game.seated() && bidding ? game.stake().value() : 1;
        // Covers a deal that ended before seating: the player who failed stands in as landlord.
        // Once seated, the loop below replaces it with the index of whoever holds the landlord's
        // seat.
        tally.landlord = forfeiter;
        for (std::size_t k = 0; k < players.size() && game.seated(); ++k) {
            if (players[k]->getSeat() == landlordSeat) {
                tally.landlord = static_cast<int>(k);
            }
        }
        tally.points = dealPoints(tally.landlord, landlordWon, tally.stake);
        tally.winningBid = game.seated() && bidding ? game.stake().bid : lowestBid;
        return tally;
    }

private:
    int sideOf(const KavPlayer& player) const { return &player == players[static_cast<std::size_t>(lone)] ? 0 : 1; }

    std::array<const KavPlayer*, playerCount> players;
    int lone;
    BiddingDeal tally;
};

}  // namespace

// Rotates the lone side over the players: deals 3, 4 and 5 give 0, 1 and 2, so any three deals in
// a row put it once in each place.
int loneBidder(std::uint32_t deal) { return static_cast<int>(deal % playerCount); }

// The C library keeps pointers into the state buffer inside data, so a member-by-member copy of a
// generator would go on drawing from the original's buffer. Having its own buffer keeps it apart
// from generators on other threads.
DealGenerator::DealGenerator(std::uint32_t seed) { initstate_r(seed, state.data(), state.size(), &data); }

// random_r gives a value that is not negative, so the result lies in 0 to n - 1. n must be above
// zero, as it is the divisor.
int DealGenerator::operator()(int n) {
    std::int32_t value = 0;
    random_r(&data, &value);
    return value % n;
}

// A think setting of 0 means that each strategy uses its own default.
int playoutsOf(Strategy strategy, const ArenaSettings& settings) {
    return settings.think > 0 ? settings.think : entryOf(strategy).defaultPlayouts;
}

namespace {

// ", 4000 playouts a decision" for a searching strategy, else nothing.
std::string strategyPlayouts(const StrategySpec& spec, const ArenaSettings& settings) {
    // The text brings its own leading space and parentheses, so it can be put straight after a
    // strategy's name.
    return searches(spec.strategy)
               ? " (" + thinkingText(playoutsOf(spec.strategy, settings), settings.think > 0, settings.thinkMs) + ")"
               : std::string();
}

}  // namespace

void StrategyDecisions::decided(double milliseconds, int playouts, bool forced) {
    times.add(milliseconds);
    // The parameters hide the members of the same name, hence this->.
    this->playouts += playouts;
    this->forced += forced ? 1 : 0;
}

void StrategyDecisions::merge(const StrategyDecisions& other) {
    times.merge(other.times);
    playouts += other.playouts;
    forced += other.forced;
}

// Plays one deal to its outcome. A failure or an interruption means the deal must not be counted;
// a forfeit is a valid result with a loser. The programs in bots outlive the call and serve the
// caller's next deal, so two threads must not share one bots.
ArenaDeal playArenaDeal(std::uint32_t deal, const ArenaSettings& settings, DecisionLog& decisions, SeatBots& bots,
                        const std::function<bool()>& cancelled, const DuelRoles* duel) {
    // Takes everything the game and the players print; nothing reads it.
    std::ostringstream table;
    // Each player takes the strategy of the role its seat gives it; with
    // bidding, the strategy of its side, whatever its seat.
    const int lone = loneBidder(deal);
    const auto makeFor = [&](const std::string& name, int index) {
        // name and index are copied because they are parameters that end with the outer call,
        // while the maker is kept by the RolePlayer. The rest are locals of this deal and can be
        // held by reference.
        return [&, name, index](int seat) -> RolePlayer::Made {
            // In a match the index alone decides, which is why a strategy can be chosen for a bid,
            // when the seat is still -1.
            const bool first = settings.match ? index == lone : seat == landlordSeat;
            const StrategySpec& spec = first ? settings.landlord : settings.farmers;
            if (spec.strategy == Strategy::External) {
                // With bidding, a program keeps its slot by side from deal to deal.
                const int slot = !settings.match ? seat
                                 : index == lone ? 0
                                                 : (index - lone + playerCount) % playerCount;
                // With lone 2, index 0 gets (0 - 2 + 3) % 3 = 1 and index 1 gets 2; with lone 1,
                // index 2 gets 1 and index 0 gets 2. Slot 0 thus stays with the lone side's
                // program while the players rotate.
                SeatBot& bot = bots[static_cast<std::size_t>(slot)];
                // Made at the first use of the slot and kept, so later deals on this thread reuse
                // it.
                if (!bot.process) {
                    bot.process = std::make_unique<BotProcess>(spec.command, cancelled);
                }
                auto external = std::make_unique<ExternalPlayer>(name, table, *bot.process, deal, settings.botPatience,
                                                                 settings.bidding ? &bot.bids : nullptr);
                // Taken before the move below empties external.
                ExternalPlayer* program = external.get();
                return {std::move(external), program};
            }
            if (seat < 0 && spec.countBids) {
                return {std::make_unique<KavPlayer>(name, table), nullptr};  // the count rule's bid
            }
            const PlayerMaking making{deal, settings.think, true, &decisions.of(spec.strategy), settings.thinkMs};
            return {makeComputerPlayer(entryOf(spec.strategy), name, table, making), nullptr};
        };
    };
    RolePlayer alice("Alice", table, makeFor("Alice", 0));
    RolePlayer bob("Bob", table, makeFor("Bob", 1));
    RolePlayer cy("Cy", table, makeFor("Cy", 2));
    // The game's random draws all come from here, so playing the same number again repeats them.
    DealGenerator generator(deal);
    Game game(
        &alice, &bob, &cy, [&generator](int n) { return generator(n); }, table);
    BidCounter bidCounter({&alice, &bob, &cy}, lone);
    if (settings.doubling) {
        game.doubleAfterBidding();
    } else if (settings.bidding) {
        game.bidForLandlord();
    }
    // Watchers must be added before the game runs, or they would miss the bids.
    if (settings.match) {
        game.addWatcher(&bidCounter);
    }
    // Declared before the recorder, whose callback appends to it by reference. The text is handed
    // out only if the deal counts.
    std::string recorded;
    std::optional<DealRecorder> recorder;
    if (settings.record) {
        DealRecord opening;
        opening.deal = deal;
        opening.comments = {"climb-arena: seat 0 " + settings.landlord.name() +
                            strategyPlayouts(settings.landlord, settings) + ", seats 1 and 2 " +
                            settings.farmers.name() + strategyPlayouts(settings.farmers, settings)};
        if (duel != nullptr) {
            for (std::string& line : duelComments(duel->a, duel->b, duel->aLandlord)) {
                opening.comments.push_back(std::move(line));
            }
        }
        recorder.emplace(std::move(opening), std::array<const KavPlayer*, seatCount>{&alice, &bob, &cy}, nullptr,
                         [&recorded](const std::string& lines) { recorded += lines; });
        game.addWatcher(&*recorder);
    }
    game.run();
    ArenaDeal outcome;
    // A fault of the game itself blames no player, so neither the programs nor the winner are
    // looked at.
    if (!game.fault().empty()) {
        outcome.failure = "deal " + std::to_string(deal) + " cannot go on: " + game.fault();
        return outcome;
    }
    const std::array<RolePlayer*, playerCount> players{&alice, &bob, &cy};
    // This pass finishes for all three before the next one looks for who has left: judging the
    // last words can still find a fault, and leaveWithInner then carries it to the outer player.
    for (RolePlayer* player : players) {
        if (ExternalPlayer* external = player->program()) {
            external->judgeLastWords();
            player->leaveWithInner();
        }
    }
    int forfeiter = -1;
    for (std::size_t index = 0; index < players.size(); ++index) {
        const RolePlayer* player = players[index];
        const ExternalPlayer* external = player->program();
        const bool landlord = player->getSeat() == landlordSeat;
        const int side = settings.match ? (static_cast<int>(index) == lone ? 0 : 1) : (landlord ? 0 : 1);
        const StrategySpec& spec = side == 0 ? settings.landlord : settings.farmers;
        if (external != nullptr) {
            // Two players can share a side, so answered and lost gather over both instead of being
            // overwritten.
            BotShowing& showing = outcome.bots[static_cast<std::size_t>(side)];
            showing.played = true;
            showing.answered = showing.answered || external->answeredATurn();
            showing.lost = showing.lost || external->faultKind() == BotFault::Program;
        }
        if (!player->hasLeft()) {
            continue;
        }
        // A player with no program behind it that left the deal counts as having failed by its own
        // fault.
        const BotFault fault = external != nullptr ? external->faultKind() : BotFault::Program;
        // Seats are not given out until the bidding is over, so until then only the name can
        // identify the player.
        const std::string who = game.seated() ? "seat " + std::to_string(player->getSeat()) : player->getName();
        const std::string why =
            who + " (" + spec.name() + ") " + (external != nullptr ? external->fault() : std::string("left the deal"));
        // An interruption or a system fault is not the player's doing and must not cost it the
        // deal. Of several players at fault, the first in index order forfeits and the later ones
        // are passed over.
        if (fault == BotFault::Interrupted) {
            outcome.interrupted = true;
        } else if (fault == BotFault::System) {
            outcome.failure = why;
        } else if (outcome.forfeit.empty()) {
            outcome.forfeit = why;
            forfeiter = static_cast<int>(index);
            // A program that fails while bidding loses as a landlord would.
            outcome.landlordWon = game.seated() && !landlord;
            if (recorder) {
                const std::string reason = external != nullptr ? external->fault() : "left the deal";
                if (game.seated()) {
                    recorder->forfeited(player->getSeat(), reason);
                } else {
                    recorder->forfeitedWhileBidding(*player, reason);
                }
            }
        }
    }
    // The hands decide only when nobody forfeited; after a forfeit the winner was set above.
    if (outcome.forfeit.empty()) {
        outcome.landlordWon = landlordWon({&alice, &bob, &cy});
    }
    if (settings.match) {
        outcome.bidding = bidCounter.outcome(game, outcome.landlordWon, forfeiter, settings.bidding);
    }
    outcome.stake = game.seated() ? duelStake(game.stake().bombs, game.stake().rocket) : 1;
    // ended has to come before the move, while the recorder can still add its lines to the string.
    // A deal that does not count leaves its record empty, which the caller takes as nothing to
    // keep.
    if (recorder && !outcome.interrupted && outcome.failure.empty()) {
        recorder->ended(outcome.landlordWon ? RecordEnd::Landlord : RecordEnd::Farmers);
        outcome.record = std::move(recorded);
    }
    // Comes last because the programs are told the final winner, forfeits included.
    for (RolePlayer* player : players) {
        if (ExternalPlayer* external = player->program()) {
            external->dealOver(outcome.landlordWon);
        }
    }
    return outcome;
}

// The sums of the points and of their squares are enough to work out a mean and a variance later
// without keeping the deals. side picks the row of the deal's counts: 0 for the lone player, 1 for
// the other two.
void SideTally::add(double dealPoints, const BiddingDeal& deal, bool wasLandlord, int side) {
    ++deals;
    points += dealPoints;
    squares += dealPoints * dealPoints;
    for (int b = 0; b <= highestBid; ++b) {
        bids[static_cast<std::size_t>(b)] += deal.bids[static_cast<std::size_t>(side)][static_cast<std::size_t>(b)];
    }
    for (std::size_t c = 0; c < calls.size(); ++c) {
        calls[c] += deal.calls[static_cast<std::size_t>(side)][c];
    }
    landlordPasses += deal.landlordPasses[static_cast<std::size_t>(side)];
    if (!wasLandlord) {
        return;
    }
    // From here on only deals in which this side held the landlord are counted, by winning bid.
    // The win is read from the sign of the landlord's points.
    const auto bid = static_cast<std::size_t>(deal.winningBid);
    ++landlordDeals;
    ++landlordAt[bid];
    if (deal.points[static_cast<std::size_t>(deal.landlord)] > 0) {
        ++landlordWins;
        ++wonAt[bid];
    }
}

void SideTally::merge(const SideTally& other) {
    deals += other.deals;
    points += other.points;
    squares += other.squares;
    landlordDeals += other.landlordDeals;
    landlordWins += other.landlordWins;
    for (std::size_t b = 0; b < bids.size(); ++b) {
        bids[b] += other.bids[b];
        landlordAt[b] += other.landlordAt[b];
        wonAt[b] += other.wonAt[b];
    }
    for (std::size_t c = 0; c < calls.size(); ++c) {
        calls[c] += other.calls[c];
    }
    landlordPasses += other.landlordPasses;
}

namespace {

// Counts a deal with bidding into the tallies of the two sides.
void countBiddingDeal(const BiddingDeal& deal, std::array<SideTally, 2>& sides) {
    // Wraps around the table: with lone 2, indexes 3 and 4 mean players 0 and 1.
    const auto at = [&deal](int index) { return deal.points[static_cast<std::size_t>(index % playerCount)]; };
    const bool loneLandlord = deal.landlord == deal.lone;
    sides[0].add(at(deal.lone), deal, loneLandlord, 0);
    // The pair counts as one entry per deal with its average, so points of 3 and -6 add -1.5. A
    // landlord of -1 means there was none; without the check it would fall to the pair, being
    // different from lone.
    sides[1].add((at(deal.lone + 1) + at(deal.lone + 2)) / 2.0, deal, !loneLandlord && deal.landlord >= 0, 1);
}

}  // namespace

void DecisionTimes::add(double milliseconds) {
    // Bucket b spans smallest * growth^b up to the next power, so a time of smallest * growth^2.5
    // lands in bucket 2. Times at or below smallest go to bucket 0, which also keeps zero away
    // from the logarithm; the last bucket takes whatever is longer.
    const double steps = milliseconds <= smallest ? 0 : std::log(milliseconds / smallest) / std::log(growth);
    const auto bucket = static_cast<std::size_t>(std::min(steps, static_cast<double>(bucketCount - 1)));
    ++buckets[bucket];
    ++decisions;
    longest = std::max(longest, milliseconds);
}

void DecisionTimes::merge(const DecisionTimes& other) {
    for (std::size_t b = 0; b < bucketCount; ++b) {
        buckets[b] += other.buckets[b];
    }
    decisions += other.decisions;
    longest = std::max(longest, other.longest);
}

double DecisionTimes::quantile(double q) const {
    // With 10 decisions and q 0.5 this is 5, and the answer is the first bucket where the running
    // count passes 5, the one holding the sixth fastest. q must stay below 1; with no decisions
    // the result is 0.
    const auto below = static_cast<long long>(q * static_cast<double>(decisions));
    long long seen = 0;
    for (std::size_t b = 0; b < bucketCount; ++b) {
        seen += buckets[b];
        if (seen > below) {
            // The middle of the bucket on a logarithmic scale, never past the slowest.
            const double middle = smallest * std::pow(growth, static_cast<double>(b) + 0.5);
            return std::min(middle, longest);
        }
    }
    return 0;
}

std::string timeLeft(std::uint64_t done, std::uint64_t deals, double seconds) {
    if (done == 0 || done >= deals) {
        return "";
    }
    // Assumes the remaining deals take as long as those done: 25 of 100 in 50 seconds leaves 50 *
    // 75 / 25 = 150, shown as "2:30 left"; 3725 seconds show as "1:02:05 left". The check above
    // keeps done from being a zero divisor.
    const auto left = static_cast<std::uint64_t>(
        std::llround(seconds * static_cast<double>(deals - done) / static_cast<double>(done)));
    char text[64];
    if (left >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu left", static_cast<unsigned long long>(left / 3600),
                      static_cast<unsigned long long>(left / 60 % 60), static_cast<unsigned long long>(left % 60));
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu left", static_cast<unsigned long long>(left / 60),
                      static_cast<unsigned long long>(left % 60));
    }
    return text;
}

std::string progressLine(std::uint64_t done, std::uint64_t deals, int width) {
    // For 30 of 120 deals at width 20, 30 * 20 / 120 fills 5 cells and leaves 15 dots. The cap at
    // cells keeps the subtraction for the dots from wrapping, and a run of no deals shows a full
    // bar.
    const auto cells = static_cast<std::uint64_t>(width);
    // done * cells would overflow only past 2^57 deals; the options stop far below.
    const std::uint64_t filled = deals == 0 ? cells : std::min(cells, done * cells / deals);
    return "[" + std::string(filled, '#') + std::string(cells - filled, '.') + "] " + std::to_string(done) + "/" +
           std::to_string(deals);
}

namespace {

// What the threads of a run share: the next deal, the counts, and why the
// run stops early.
class RunControl {
public:
    // Keeps a reference, so the settings must outlive the control.
    explicit RunControl(const ArenaSettings& settings) : settings(settings) {}

    // Takes no lock, since every thread polls it between deals and the programs are given it as
    // their test for cancelling.
    bool stopping() const { return failed || (settings.stopSignal != nullptr && settings.stopSignal->load() != 0); }

    // The first reason wins; threads failing later only find the flag set already. The text is
    // written before the flag, both under the lock.
    void fail(const std::string& why) {
        const std::lock_guard<std::mutex> lock(guard);
        if (failure.empty()) {
            failure = why;
        }
        failed = true;
    }

    // Judges what the programs from outside of each role showed in a deal: one
    // that has lost its first deals without a single answer cannot play at all.
    void judgeBots(const ArenaDeal& deal) {
        for (std::size_t role = 0; role < deal.bots.size(); ++role) {
            const BotShowing& showing = deal.bots[role];
            if (showing.answered) {
                everAnswered[role] = true;
            }
            // One answer, in any deal on any thread, exempts the role for the rest of the run;
            // until then each lost deal without an answer counts towards the limit.
            if (!showing.lost || showing.answered || everAnswered[role]) {
                continue;
            }
            // everAnswered is read again after counting because another thread may have set it in
            // the meantime.
            if (++silentLosses[role] >= silentDealsAllowed && !everAnswered[role]) {
                const StrategySpec& spec = role == 0 ? settings.landlord : settings.farmers;
                fail(spec.name() + " answered no turn in its first " + std::to_string(silentDealsAllowed) +
                     " deals; the last: " + deal.forfeit);
            }
        }
    }

    std::string failureText() const {
        const std::lock_guard<std::mutex> lock(guard);
        return failure;
    }

    // Handed out by increment, so no index goes to two threads. It runs past the number of deals:
    // with 3 deals and 2 threads it ends at 5.
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> landlordWins{0};
    std::atomic<int> forfeits{0};
    // Whether the run said that a program of the side does not bid.
    std::array<std::atomic<bool>, 2> toldNotBidding{};

private:
    const ArenaSettings& settings;
    std::atomic<bool> failed{false};
    std::array<std::atomic<bool>, 2> everAnswered{};
    std::array<std::atomic<int>, 2> silentLosses{};
    mutable std::mutex guard;
    std::string failure;
};

}  // namespace

// The calling thread plays deals too, and the call returns after all threads have ended. progress
// is called from a thread of its own, then once more from the caller's; forfeit and
// settings.record are called from whichever thread played the deal, but never two at once.
ArenaResult runArena(const ArenaSettings& settings, const std::function<void(int)>& progress,
                     const std::function<void(const std::string&)>& forfeit) {
    ArenaResult result;
    RunControl control(settings);
    const std::function<bool()> cancelled = [&control] { return control.stopping(); };
    // joined guards the merging into result, told the calls to forfeit and settings.record.
    std::mutex joined;
    std::mutex told;
    const auto start = std::chrono::steady_clock::now();
    const auto work = [&] {
        DecisionLog log;
        SeatBots bots;
        std::array<SideTally, 2> sides{};
        DuelTally duel;
        // In a duel, the second game of each deal: B the landlord against A's farmers.
        ArenaSettings swapped = settings;
        // playArenaDeal gives the landlord's seat to settings.landlord, so exchanging the two
        // specs is all the second game needs. The names in the roles below keep their order and
        // only the flag changes.
        std::swap(swapped.landlord, swapped.farmers);
        const DuelRoles firstRoles{settings.landlord.name(), settings.farmers.name(), true};
        const DuelRoles secondRoles{settings.landlord.name(), settings.farmers.name(), false};
        // Kept apart from bots because a slot holds the program of a role, and the roles run each
        // other's commands in the second game.
        SeatBots swappedBots;
        for (int i = control.next++; i < settings.deals && !control.stopping(); i = control.next++) {
            const std::uint32_t number = settings.firstDeal + static_cast<std::uint32_t>(i);
            ArenaDeal deal =
                playArenaDeal(number, settings, log, bots, cancelled, settings.duel ? &firstRoles : nullptr);
            std::optional<ArenaDeal> second;
            if (settings.duel && deal.failure.empty() && !deal.interrupted) {
                // The programs of the second game play the other roles, each its own seat's.
                second = playArenaDeal(number, swapped, log, swappedBots, cancelled, &secondRoles);
                // Carried over to the first game, so the check below drops both: a duel counts a
                // deal with its two games or not at all.
                if (!second->failure.empty() || second->interrupted) {
                    deal.failure = second->failure;
                    deal.interrupted = second->interrupted;
                }
            }
            if (!deal.failure.empty()) {
                control.fail(deal.failure);
            }
            // Leaves before anything is counted, so a deal cut short appears in no tally and not
            // in done.
            if (deal.interrupted || !deal.failure.empty()) {
                break;
            }
            // In a duel this counts the first game only; the second enters through the duel tally.
            control.landlordWins += deal.landlordWon ? 1 : 0;
            if (settings.match) {
                countBiddingDeal(deal.bidding, sides);
            }
            if (second) {
                duel.addDeal(DuelGame{true, deal.landlordWon, deal.stake},
                             DuelGame{false, second->landlordWon, second->stake});
            }
            for (const ArenaDeal* game : {&deal, second ? &*second : nullptr}) {
                if (game == nullptr) {
                    continue;
                }
                if (settings.record && !game->record.empty()) {
                    // Held for one record at a time, so whole records never mix, though another
                    // thread's may come between the two games of a deal.
                    const std::lock_guard<std::mutex> lock(told);
                    settings.record(game->record);
                }
                if (!game->forfeit.empty()) {
                    ++control.forfeits;
                    if (forfeit) {
                        const std::lock_guard<std::mutex> lock(told);
                        forfeit(game->forfeit);
                    }
                }
            }
            control.judgeBots(deal);
            for (std::size_t slot = 0; slot < bots.size(); ++slot) {
                if (bots[slot].bids.answers == ProgramBids::Answers::No && forfeit) {
                    const int side = slot == 0 ? 0 : 1;
                    // exchange returns the old value, so of all the threads and slots of a side
                    // just one gives the message.
                    if (!control.toldNotBidding[static_cast<std::size_t>(side)].exchange(true)) {
                        const std::lock_guard<std::mutex> lock(told);
                        forfeit((side == 0 ? settings.landlord : settings.farmers).name() + " did not answer '" +
                                std::string(protocolLine) + "' with '" + std::string(bidsDeclaration) +
                                "': the easy players' count rule bids for it");
                    }
                }
            }
            ++control.done;
        }
        // Done before taking the lock below, so no thread waits while another's programs stop.
        for (SeatBot& bot : bots) {
            bot.process.reset();  // stopped here, on the thread's own time
        }
        for (SeatBot& bot : swappedBots) {
            bot.process.reset();
        }
        const std::lock_guard<std::mutex> lock(joined);
        for (std::size_t k = 0; k < log.byStrategy.size(); ++k) {
            const StrategyDecisions& own = log.byStrategy[k];
            result.decisions.merge(own.times);
            result.playouts += own.playouts;
            result.byStrategy.byStrategy[k].merge(own);
        }
        for (std::size_t side = 0; side < sides.size(); ++side) {
            result.sides[side].merge(sides[side]);
        }
        result.duel.merge(duel);
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread is the first worker; a setting of 0 or 1 starts no
    // other.
    for (int t = 1; t < std::max(1, settings.threads); ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the threads already started share the deals
        }
    }
    // Counts the threads that really started, which can be fewer than asked for.
    result.threads = static_cast<int>(workers.size()) + 1;
    std::thread reporter;
    std::atomic<bool> finished{false};
    if (progress) {
        try {
            reporter = std::thread([&] {
                while (!finished) {
                    progress(control.done);
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
            });
        } catch (const std::system_error&) {
            // No bar then; the deals are what matters.
        }
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Must come before the join, as the reporter loops until it sees this; it can take up to one
    // sleep of 200 ms to notice.
    finished = true;
    if (reporter.joinable()) {
        reporter.join();
        // The reporter may have slept through the last deals, so the final count is shown once it
        // has ended and cannot call at the same time.
        progress(control.done);
    }
    result.deals = control.done;
    result.landlordWins = control.landlordWins;
    result.forfeits = control.forfeits;
    result.failure = control.failureText();
    // A failure takes precedence: the signal is reported only for a run that did not fail.
    if (result.failure.empty() && settings.stopSignal != nullptr) {
        result.stoppedBy = settings.stopSignal->load();
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}
