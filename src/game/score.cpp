#include "game/score.h"

void Score::add(bool landlordWon, const std::array<const KavPlayer*, playerCount>& players) {
    for (std::size_t k = 0; k < points.size(); ++k) {
        const bool landlord = players[k]->getSeat() == landlordSeat;
        const int stake = landlord ? 2 : 1;
        points[k] += landlord == landlordWon ? stake : -stake;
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
