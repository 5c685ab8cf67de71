#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "io/bot_process.h"
#include "players/kav_player.h"

// Whether the rules check accepts the group from the player, as judgePlay
// says, on counts of its own rather than on the one table shared by the whole
// run: the arena judges on several threads.
bool acceptedOnCounts(const KavPlayer& player, const std::vector<Card>& cards);

// A seat played by a program from outside, through the arena's protocol:
//   deal N          a deal begins
//   seat S          the program's seat: 0 the landlord, 1 and 2 the farmers
//   hand F F ...    its cards, strongest first
//   played S F F    seat S played (every play, its own too), or
//   played S pass
//   go              its turn: it answers with one line of faces, empty to pass
//   end landlord    the deal is over (or: end farmers)
// A reply the rules refuse, a program that ends, and one that does not
// answer in time make the player leave the deal; `fault()` says why.
class ExternalPlayer : public KavPlayer {
public:
    ExternalPlayer(std::string name, std::ostream& out, BotProcess& bot, std::uint32_t deal,
                   std::chrono::milliseconds patience);

    void setSeat(int seat) override;
    void observePlay(int seat, std::vector<Card> group) override;
    std::vector<Card> play() override;

    // Tells the program the deal is over.
    void dealOver(bool landlordWon);

    // Why the player left the deal, as "made a refused play in deal 7: 3 3 4";
    // empty when it did not. A program that ended or did not answer is run
    // anew for the next deal.
    const std::string& fault() const { return why; }

private:
    void leave(const std::string& reason);

    BotProcess& bot;
    std::uint32_t deal;
    std::chrono::milliseconds patience;
    std::string why;
};
