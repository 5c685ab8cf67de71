#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "players/kav_player.h"
#include "search/planner.h"

// A computer player that searches nothing and plans its whole hand: the
// planning policy (planningPolicyMove) on what its seat may know, the cards
// it cannot see taken as one heap.
class PlanningPlayer : public KavPlayer {
public:
    PlanningPlayer(std::string name, std::ostream& out);

    std::vector<Card> play() override;

private:
    PlannerRoom room;
};

// The planning policy's play from what the seat may know.
RankCounts planningChoice(const SeatView& view, PlannerRoom& room);
