#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/card_pattern.h"
#include "players/kav_human_player.h"
#include "players/kav_player.h"
#include "players/strong_player.h"
#include "search/deal_state.h"

// A combination named in words: "pair of 9", "straight of 5 from 8", "rocket".
std::string describePattern(const CardPattern& pattern);

// Help for the person at the console, written to its own stream (standard
// error), never to the game's: before each turn the other players' card
// counts, the landlord and what must be beaten, with the play the computer
// would make; after each refusal why, in plain words; and at the end whether
// the person's side won.
class Hints : public TurnAdvisor {
public:
    // The three players of the deal, the person among them. The suggestion
    // is the strong strategy's when `strong` is given, else the greedy one's.
    Hints(std::array<const KavPlayer*, 3> players, std::ostream& out, const StrongSettings* strong = nullptr);

    // The deal the person plays, read for the strong suggestion.
    void follow(const DealState& deal) { dealState = &deal; }

    void turnBegins(const KavPlayer& human) override;
    void refused(const KavPlayer& human, const std::vector<Card>& typed, PlayVerdict verdict) override;
    // "You win." or "You lose.", once the deal has been played to its end.
    void dealEnded(const KavPlayer& human);

private:
    const KavPlayer* playerAtSeat(int seat) const;

    std::vector<Card> suggestion(const KavPlayer& human);

    std::array<const KavPlayer*, 3> players;
    std::ostream& out;
    const StrongSettings* strong;
    const DealState* dealState = nullptr;
};

// Typed text as it may be shown on a terminal: every C0 and C1 control, DEL
// and each byte of malformed UTF-8 becomes '?', so nothing typed can drive
// the terminal; past twelve characters the text is cut and "..." follows.
std::string printable(std::string_view text);

// What to do in words about a refused group; the rules check's own reason
// lines stay as they are.
std::string explainRefusal(const KavPlayer& human, const std::vector<Card>& typed, PlayVerdict verdict);
