#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "players/kav_player.h"
#include "search/deal_state.h"
#include "search/strong_search.h"

// A chance in whole percent, rounded half up, and as the review writes it: "62 %".
int wholePercent(double chance);
std::string percent(double chance);

// How a review rated the decisions of a deal: how many there were, how many
// were the expert's play, the points of the chance to win they gave away in
// all, and how many of them it marked as costly.
struct ReviewRating {
    int decisions = 0;
    int expertsPlay = 0;
    int pointsGivenAway = 0;
    int costly = 0;
};

// "review: 12 decisions, 9 the expert's play, 14 points given away, 2 costly",
// as a record's comment keeps it, and the rating such a text holds.
std::string ratingText(const ReviewRating& rating);
std::optional<ReviewRating> ratingOfText(std::string_view text);

// The person's decisions of one deal, looked at again once it is over: for
// each, what they played and what the expert's search would have played,
// both plays' chance that the person's side wins, judged in that one search
// (the person's play kept among its candidates to the end, so that both
// meet the same deals of the cards the person could not see), and a mark on
// the decisions that cost most.
class Review final : public DealWatcher {
public:
    // The most playouts the search of one decision may make: the review of
    // a whole deal takes well under a second.
    static constexpr int mostStrongPlayouts = 20000;

    Review(std::array<const KavPlayer*, seatCount> players, const KavPlayer& person, const DealState& deal,
           StrongSettings strong);

    void landlordChosen(const KavPlayer& /*landlord*/, const std::vector<Card>& /*leftover*/) override {}
    void aboutToPlay(const KavPlayer& mover) override;
    void played(const KavPlayer& mover, const std::vector<Card>& cards) override;
    // The decisions of the plays taken back are no longer the person's.
    void takenBack(const KavPlayer& person, const std::vector<PlayMade>& kept) override;

    // The review, one line a decision; nothing when the person made none.
    // `rating`, when given, gets how it rated them.
    std::vector<std::string> lines(ReviewRating* rating = nullptr) const;

private:
    struct Decision {
        SeatView view;
        std::string table;  // what was on the table, in words; empty when leading
        RankCounts played{};
    };

    std::array<const KavPlayer*, seatCount> players;
    const KavPlayer& person;
    const DealState& deal;
    StrongSettings strong;
    std::vector<Decision> decisions;
    // The decision the person is asked for, kept once it is played: a deal
    // whose input ends at a turn has no decision there.
    std::optional<Decision> asked;
};
