#include "game/score.h"

void Score::add(bool landlordWon, const std::array<const KavPlayer*, playerCount>& players, int stake) {
    for (std::size_t k = 0; k < points.size(); ++k) {
        const bool landlord = players[k]->getSeat() == landlordSeat;
        const int won = landlord ? 2 * stake : stake;
        points[k] += landlord == landlordWon ? won : -won;
    }
    ++deals;
}

std::string Score::line(const std::string& name) const {
    const std::array<std::string, playerCount> names{"Alice", "Bob", name.empty() ? "you" : name};
    std::string text = "score after " + std::to_string(deals) + (deals == 1 ? " deal: " : " deals: ");
    for (std::size_t k = 0; k < points.size(); ++k) {
        text += (k == 0 ? "" : ", ") + names[k] + " " + (points[k] > 0 ? "+" : "") + std::to_string(points[k]);
    }
    return text;
}
