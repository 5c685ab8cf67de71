#pragma once

#include <optional>
#include <string>
#include <vector>

#include "players/kav_player.h"
#include "players/strategy.h"
#include "search/traits.h"

// A computer player of one of the panel's styles, each written from its
// description alone, to judge the strong strategy against ways of playing
// that its playouts do not imitate:
//   partner   leads its lowest play that is no bomb and takes the most cards;
//             passes on its partner's play; answers with the lowest play
//             that is no bomb and beats; bombs (or plays the rocket) only
//             when the table's owner holds four cards or fewer
//   cautious  never breaks its bombs or its rocket, not even for extra
//             cards; leads and answers as partner does with the rest, and
//             plays a bomb or the rocket only when a player of the other side
//             holds two cards or fewer, or when nothing else is left
//   random    any play the rules accept, each as likely, drawn from the deal
//             number, the seat and the turn, so that a deal replays
// and three made of the searching players' traits (traitsOf), none of them
// used to tune how those players read the others:
//   hoarder   a profile of the family the search weighs
//   bomber    another
//   steady    a farmer that beats its partner from eight cards down and
//             bombs against six: settings the family does not have
class PanelPlayer : public KavPlayer {
public:
    PanelPlayer(std::string name, std::ostream& out, Strategy style, std::uint64_t deal);

    std::vector<Card> play() override;

private:
    Strategy style;
    std::uint64_t deal;
};

// A farmer of the steady style beats its partner's plays once it holds at
// most this many cards, and bombs once a hand of the other side holds this few.
inline constexpr int steadyBeatsPartnerWithin = 8;
inline constexpr int steadyBombsWithin = 6;

// The traits of a panel style made of them, or nothing.
std::optional<StyleTraits> traitsOf(Strategy style);

// The panel's style's play from what the seat may know.
RankCounts panelChoice(Strategy style, const SeatView& view, std::uint64_t deal);
