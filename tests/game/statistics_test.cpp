/*
 * Checks the person's statistics against deals whose results are known by other means. One test
 * plays computer players against each other, records each deal as text, reads the text back and
 * compares the statistics with what was counted during play. The other builds records by hand for
 * the cases such play does not produce: unfinished deals, deals without a person, and reviews. It
 * also covers the printed table, the JSON and the text form of a rating.
 */
#include "game/statistics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "game/game.h"
#include "game/score.h"
#include "players/strategy.h"
#include "record/deal_recorder.h"
#include "record/record_reader.h"

namespace {

// Deals played among two greedy players and a partner player taken for the
// person (its plays are always combinations), each recorded.
struct Played {
    // The recorder's lines are only appended to this, so the format's first line has to be there
    // before the first deal.
    std::string records = std::string(recordFirstLine) + "\n";
    Score score;
    // Stakes and personWon get one entry per deal, in the order of the records, so index k means
    // the same deal in both and in the deals read back.
    std::vector<int> stakes;
    std::vector<bool> personWon;
    int personLandlord = 0;
};

void playDeal(std::uint32_t seed, SeatGiven given, Played& played) {
    // Seeds std::rand for each deal, so that a deal does not depend on how many were played before
    // it.
    std::srand(seed);
    std::ostringstream out;
    const PlayerMaking making{seed, 0};
    const std::unique_ptr<KavPlayer> alice = makeComputerPlayer(entryOf(Strategy::Greedy), "Alice", out, making);
    const std::unique_ptr<KavPlayer> bob = makeComputerPlayer(entryOf(Strategy::Greedy), "Bob", out, making);
    const std::unique_ptr<KavPlayer> cy = makeComputerPlayer(entryOf(Strategy::Partner), "Cy", out, making);
    Game game(alice.get(), bob.get(), cy.get(), randomIndex, out);
    // The way the landlord is found has to be settled before run(); a Drawn deal needs neither
    // call.
    if (given == SeatGiven::Doubling) {
        game.doubleAfterBidding();
    } else if (given == SeatGiven::Bidding) {
        game.bidForLandlord();
    }
    DealRecord opening;
    opening.deal = seed;
    // The first test finds all its deals under the opponents "easy", the word that follows "play"
    // here.
    opening.comments = {"climb 1.0.0: Alice and Bob play easy (greedy)"};
    DealRecorder recorder(opening, {alice.get(), bob.get(), cy.get()}, cy.get(),
                          [&played](const std::string& lines) { played.records += lines; });
    // The recorder must be watching before run(), or it would miss the start of the deal. Its
    // ending is written afterwards, when the winner is known.
    game.addWatcher(&recorder);
    game.run();
    const std::array<const KavPlayer*, playerCount> players{alice.get(), bob.get(), cy.get()};
    const bool won = landlordWon(players);
    recorder.ended(won ? RecordEnd::Landlord : RecordEnd::Farmers);
    // A drawn landlord plays for a stake of 1; otherwise the game's own stake is taken, after bids
    // and doubling.
    const int stake = given == SeatGiven::Drawn ? 1 : game.stake().value();
    played.score.add(won, players, stake);
    played.stakes.push_back(stake);
    // Cy wins when both sides of the comparison agree: the landlord won and Cy is the landlord, or
    // the landlord lost and Cy is a farmer.
    played.personWon.push_back(won == (cy->getSeat() == landlordSeat));
    played.personLandlord += cy->getSeat() == landlordSeat ? 1 : 0;
}

}  // namespace

TEST(Statistics, TheRecordsGiveTheStakesAndThePointsTheGameCounted) {
    Played played;
    std::array<int, seatGivenCount> dealsOf{};
    for (std::uint32_t seed = 1; seed <= 240; ++seed) {
        // Goes round the ways of finding the landlord as the seed rises, so each gets its share of
        // the 240 deals.
        const auto given = static_cast<SeatGiven>(seed % seatGivenCount);
        playDeal(seed, given, played);
        ++dealsOf[static_cast<std::size_t>(given)];
    }
    const RecordRead read = readRecord(played.records, "played.rec");
    ASSERT_EQ(read.error, "");
    // Must hold before the loop, which uses the index of a deal read back to look up the stakes
    // and results counted in play.
    ASSERT_EQ(read.deals.size(), played.stakes.size());
    PersonStatistics statistics;
    int longest = 0;
    int run = 0;
    bool doubled = false;
    for (std::size_t k = 0; k < read.deals.size(); ++k) {
        EXPECT_EQ(stakeOfRecord(read.deals[k]).value(), played.stakes[k]) << read.deals[k].deal;
        // Remembers whether any deal was doubled; without one, the stake comparison would pass
        // without ever testing doubling.
        doubled = doubled || stakeOfRecord(read.deals[k]).doubled > 0;
        statistics.add(read.deals[k]);
        // A loss sets the run back to 0: win, win, loss, win gives a longest run of 2.
        run = played.personWon[k] ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_TRUE(doubled) << "some deal was doubled";
    EXPECT_EQ(statistics.deals, 240);
    // Cy is the third player handed to the score, hence index 2. In byRole below, index 0 is the
    // landlord and 1 the farmer.
    EXPECT_EQ(statistics.all.points, played.score.points[2]);
    EXPECT_EQ(statistics.all.wins, std::count(played.personWon.begin(), played.personWon.end(), true));
    EXPECT_EQ(statistics.byRole[0].deals, played.personLandlord);
    EXPECT_EQ(statistics.byRole[0].points + statistics.byRole[1].points, statistics.all.points);
    EXPECT_EQ(statistics.byOpponents.at("easy").deals, 240);
    for (std::size_t g = 0; g < dealsOf.size(); ++g) {
        EXPECT_EQ(statistics.bySeatGiven[g].deals, dealsOf[g]);
    }
    EXPECT_EQ(statistics.longestWinningRun, longest);
    EXPECT_EQ(statistics.reviewedDeals, 0);
}

// Three kinds of record go in: one with a person but no end, one with no person, and a finished,
// reviewed one added twice. The person's deals are therefore 3, one of them unfinished, and only
// the 2 finished ones count towards wins and points.
TEST(Statistics, UnfinishedDealsOthersDealsAndReviewsAreCountedApart) {
    DealRecord unfinished;
    unfinished.person = 2;
    DealRecord arena;
    DealRecord reviewed;
    reviewed.person = 1;
    reviewed.end = RecordEnd::Farmers;
    // The same rating is added twice, so the sums are 16 decisions, 10 expert's plays, 58 points
    // and 6 costly, and 10 of 16 is the table's 62.5 %. The comment after it is no rating and must
    // not disturb them.
    reviewed.comments = {"climb 1.0.0: Alice and Bob play partner", ratingText({8, 5, 29, 3}), "taken back: x"};
    PersonStatistics statistics;
    for (const DealRecord* deal : {&unfinished, &arena, &reviewed, &reviewed}) {
        statistics.add(*deal);
    }
    EXPECT_EQ(statistics.deals, 3);
    EXPECT_EQ(statistics.unfinished, 1);
    EXPECT_EQ(statistics.othersDeals, 1);
    EXPECT_EQ(statistics.all.deals, 2);
    EXPECT_EQ(statistics.all.points, 2) << "a farmer's win, the landlord drawn: 1 each";
    EXPECT_EQ(statistics.longestWinningRun, 2);
    EXPECT_EQ(statistics.reviewedDeals, 2);
    EXPECT_EQ(statistics.reviews.pointsGivenAway, 58);
    EXPECT_EQ(statistics.byOpponents.count("partner"), 1U);
    const std::string table = statisticsTable(statistics);
    EXPECT_NE(table.find("against partner               2      2   100.0       +2\n"), std::string::npos) << table;
    EXPECT_NE(table.find("reviews: 2 deals, 16 decisions, 10 the expert's play (62.5 %), 58 points"), std::string::npos)
        << table;
    const std::string json = statisticsJson(statistics);
    EXPECT_NE(json.find("\"opponents\": {\"partner\": {\"deals\": 2, \"wins\": 2, \"points\": 2}}"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"review\": {\"deals\": 2, \"decisions\": 16, \"expertsPlay\": 10, \"pointsGivenAway\": 58, "
                        "\"costly\": 6}}\n"),
              std::string::npos)
        << json;
    // A rating's text and back, and texts that are none.
    const ReviewRating rating{12, 9, 14, 2};
    EXPECT_EQ(ratingText(rating), "review: 12 decisions, 9 the expert's play, 14 points given away, 2 costly");
    const std::optional<ReviewRating> back = ratingOfText(ratingText(rating));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->expertsPlay, 9);
    // A text cut short, a letter in place of a number and one character too many: the whole text
    // has to match, not just its beginning.
    for (const char* none : {"review: 12 decisions",
                             "review: x decisions, 9 the expert's play, 14 points given away, 2 "
                             "costly",
                             "review: 12 decisions, 9 the expert's play, 14 points given away, 2 costly!"}) {
        EXPECT_FALSE(ratingOfText(none)) << none;
    }
}
