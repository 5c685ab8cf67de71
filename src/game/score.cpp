/*
 * Turns the outcome of each deal into points that sum to zero, adds them to running totals by
 * player index, and words those totals as one line.
 */
#include "game/score.h"

std::array<int, playerCount> dealPoints(int landlord, bool landlordWon, int stake) {
    std::array<int, playerCount> points{};
    for (int k = 0; k < playerCount; ++k) {
        const bool isLandlord = k == landlord;
        const int won = isLandlord ? 2 * stake : stake;
        // A side wins when being the landlord agrees with the landlord having won: landlord 1
        // losing at stake 4 gives 4, -8, 4.
        points[static_cast<std::size_t>(k)] = isLandlord == landlordWon ? won : -won;
    }
    return points;
}

void Score::add(bool landlordWon, const std::array<const KavPlayer*, playerCount>& players, int stake) {
    int landlord = -1;
    for (int k = 0; k < playerCount; ++k) {
        // Seats are relative to the landlord, while points go by player index, so the index is
        // looked up for each deal.
        if (players[static_cast<std::size_t>(k)]->getSeat() == landlordSeat) {
            landlord = k;
        }
    }
    const std::array<int, playerCount> won = dealPoints(landlord, landlordWon, stake);
    for (std::size_t k = 0; k < points.size(); ++k) {
        points[k] += won[k];
    }
    ++deals;
}

std::string Score::line(const std::string& name) const { return line({"Alice", "Bob", name.empty() ? "you" : name}); }

std::string Score::line(const std::array<std::string, playerCount>& names) const {
    std::string text = "score after " + std::to_string(deals) + (deals == 1 ? " deal: " : " deals: ");
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Only the plus sign is added here; to_string brings the minus, and zero stays bare.
        text += (k == 0 ? "" : ", ") + names[k] + " " + (points[k] > 0 ? "+" : "") + std::to_string(points[k]);
    }
    return text;
}
