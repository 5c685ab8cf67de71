// For fitting a searching strategy's bids: plays each deal of the arena's
// bidding matches three times, each player in turn taking the landlord's seat
// (at a bid of 3, which ends the bidding), every seat played by the strategy,
// and prints a line a player and deal:
//   deal player first share points won factor plays hand chance
// `first` is the player who bids first, `share` the share of the strategy's
// bid playouts won for that player's 17 cards (as it bids, `player - first`
// bids before it), `points` the easy players' count of the hand, `won` whether
// that player won as the landlord, `factor` the stake over the bid (bombs,
// the rocket, a sweep, the calls), `plays` the planner's count of the plays
// the 17 cards need and `hand` their count of each rank, lowest first, a
// digit a rank, and `chance` the strategy's calibrated chance as it bids. A deal plays the same whoever bid what, so
// these lines tell how any rule of bidding would have fared on the first dealing. Not run by the tests.
//   climb_bid_calibration STRATEGY FIRST DEALS [THREADS]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/arena.h"
#include "game/game.h"
#include "players/bidding.h"
#include "players/strategy.h"
#include "players/strong_player.h"
#include "search/planner.h"

namespace {

// What a player noted when it bid: its share, its count, the bids before it.
struct Noted {
    double share = -1;
    int points = 0;
    int before = 0;
    int plays = 0;
    std::string hand;
    double chance = 0;
};

// The strategy's player, which bids 3 when it is to take the landlord's seat
// and passes otherwise, noting its share as it would bid.
class SeatTaker : public StrongPlayer {
public:
    SeatTaker(std::string name, std::ostream& out, const StrongSettings& settings, bool takes, Noted& noted)
        : StrongPlayer(std::move(name), out, settings), takes(takes), noted(noted) {}

    int bid(const BidsSoFar& bids) override {
        const PackedCounts cards = packed::packedOf(countsOf(getHand()));
        std::string hand;
        for (int rank = lowestRank; rank <= highestRank; ++rank) {
            hand += static_cast<char>('0' + packed::countOf(cards, rank));
        }
        noted = {playoutShareAsLandlord(bids.count), handStrength(getHand()), bids.count, playsLeft(cards), hand,
                 chanceAsLandlord(bids.count)};
        return takes ? highestBid : passBid;
    }

private:
    bool takes;
    Noted& noted;
};

struct PlayerLine {
    int first = 0;
    Noted noted;
    bool won = false;
    int factor = 1;
};

// The three lines of a deal, by player.
std::array<PlayerLine, playerCount> playDeal(const StrategyEntry& entry, std::uint32_t deal) {
    std::array<PlayerLine, playerCount> lines{};
    const StrongSettings settings = searchSettingsOf(entry, PlayerMaking{deal, 0, true, nullptr});
    for (int taker = 0; taker < playerCount; ++taker) {
        std::ostringstream table;
        std::array<Noted, playerCount> noted{};
        SeatTaker alice("Alice", table, settings, taker == 0, noted[0]);
        SeatTaker bob("Bob", table, settings, taker == 1, noted[1]);
        SeatTaker cy("Cy", table, settings, taker == 2, noted[2]);
        DealGenerator generator(deal);
        Game game(
            &alice, &bob, &cy, [&generator](int n) { return generator(n); }, table);
        game.bidForLandlord();
        game.run();
        PlayerLine& line = lines[static_cast<std::size_t>(taker)];
        line.noted = noted[static_cast<std::size_t>(taker)];
        line.first = (taker - line.noted.before + playerCount) % playerCount;
        line.won = landlordWon({&alice, &bob, &cy});
        line.factor = game.stake().value() / game.stake().bid;
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: climb_bid_calibration STRATEGY FIRST DEALS [THREADS]\n");
        return 2;
    }
    const StrategyEntry* entry = findStrategy(argv[1]);
    if (entry == nullptr || !searches(entry->strategy)) {
        std::fprintf(stderr, "not a searching strategy: %s\n", argv[1]);
        return 2;
    }
    const auto first = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const int deals = std::atoi(argv[3]);
    const int threads = argc > 4 ? std::atoi(argv[4]) : 2;
    std::vector<std::string> out(static_cast<std::size_t>(deals));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < deals; i = next++) {
            const std::uint32_t deal = first + static_cast<std::uint32_t>(i);
            const auto lines = playDeal(*entry, deal);
            std::string text;
            for (int k = 0; k < playerCount; ++k) {
                const PlayerLine& line = lines[static_cast<std::size_t>(k)];
                char row[160];
                std::snprintf(row, sizeof row, "%u %d %d %.4f %d %d %d %d %s %.4f\n", deal, k, line.first,
                              line.noted.share, line.noted.points, line.won ? 1 : 0, line.factor, line.noted.plays,
                              line.noted.hand.c_str(), line.noted.chance);
                text += row;
            }
            out[static_cast<std::size_t>(i)] = text;
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (const std::string& text : out) {
        std::fputs(text.c_str(), stdout);
    }
    return 0;
}
