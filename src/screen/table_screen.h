#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "io/line_source.h"
#include "players/kav_human_player.h"
#include "players/kav_player.h"
#include "screen/table_view.h"
#include "search/deal_state.h"
#include "search/strong_search.h"
#include "terminal/full_screen.h"

// The most characters of the person's name that the screen shows.
inline constexpr int longestShownName = 20;

// What the table shows beside the deal itself.
struct TableSettings {
    bool suggestEachTurn = false;  // the expert's play shown at each of the person's turns
    bool opponentsThink = false;   // Alice and Bob search: a notice while they do
    bool takeBacks = false;        // u takes back the person's last play
};

// The deal about to be played, as the table needs it.
struct TableDeal {
    std::uint32_t number = 0;
    int index = 0;  // counted from 0 in a match
    int count = 1;  // deals in the match
    std::array<const KavPlayer*, seatCount> players{};
    const KavPlayer* person = nullptr;
    const DealState* state = nullptr;
    std::string score;             // the match's score before this deal; empty outside a match
    StrongSettings adviser;        // how a suggestion is searched
    const Stake* stake = nullptr;  // with bidding, the deal's stake as it grows
    bool doubling = false;         // the farmers may double after the bidding
};

// A deal once played to its end, as the table shows it.
struct TableEnd {
    bool landlordWon = false;
    std::string score;                // after this deal, in a match
    std::vector<std::string> review;  // the review's lines, when one was asked for
    bool last = true;                 // no deal follows
    std::string stake;                // with bidding, the stake and how it arose
};

// The game on the whole terminal: it follows the deal as a watcher, is the
// person's source of lines (each the faces typed, or the cards marked with
// the keys), and hears each refusal as the person's adviser. It draws the
// table again after every play, and at each of its own key presses.
class TableScreen final : public DealWatcher, public TurnAdvisor, public LineSource {
public:
    TableScreen(FullScreen& screen, TableSettings settings);

    // The person's name, typed on the screen; End when they leave instead.
    ReadResult askName(std::string& name);

    void beginDeal(const TableDeal& deal);

    void landlordChosen(const KavPlayer& landlord, const std::vector<Card>& leftover) override;
    void aboutToPlay(const KavPlayer& mover) override;
    void played(const KavPlayer& mover, const std::vector<Card>& cards) override;
    void takenBack(const KavPlayer& person, const std::vector<PlayMade>& kept) override;
    void bidMade(const KavPlayer& bidder, int bid) override;
    void dealtAgain() override;
    void callMade(const KavPlayer& caller, Call call) override;

    void turnBegins(const KavPlayer& human) override;
    void refused(const KavPlayer& human, const TypedWords& typed, PlayVerdict verdict) override;
    void bidAsked(const KavPlayer& human, const BidsSoFar& bids) override;
    void bidRefused(const KavPlayer& human, const TypedWords& typed, std::string_view reason) override;
    void callAsked(const KavPlayer& human, Call offered) override;
    void callRefused(const KavPlayer& human, const TypedWords& typed, std::string_view reason) override;

    // The person's play as a line of faces; End when they leave the deal or
    // the terminal goes away.
    ReadResult readLine(LineSink& sink) override;

    // Shows the end of the deal (and its review) until the person goes on:
    // true for the next deal, false to leave.
    bool dealOver(const TableEnd& end);

    // Whether the person chose to leave, rather than the terminal going away.
    bool leftOnPurpose() const { return leaving; }

private:
    enum class Answer { Yes, No, Closed };

    TableView view() const;
    void draw();
    void drawView(const TableView& shown);
    void waitUntilItFits();
    Answer ask(const std::string& question);
    void showHelp();
    void suggest();
    std::string hintText(std::size_t at, bool shortly) const;
    void complete();
    std::string markedFaces() const;
    void unmarkAll();
    std::vector<Card> shownHand() const;
    void startRound();
    void notePlay(const KavPlayer& mover, const std::vector<Card>& cards);

    FullScreen& screen;
    TableSettings settings;
    TableDeal deal;
    std::string landlordName;
    std::vector<Card> leftover;
    // Each seat's play in the round, by seat; whether it acted in it.
    std::array<std::vector<Card>, seatCount> roundPlays;
    std::array<bool, seatCount> actedInRound{};
    bool roundOver = false;
    RankCounts playedCounts{};
    std::vector<std::string> recent;
    std::string wentOut;               // "Alice went out with 9 9": the play that ended the deal
    std::size_t recentBeforePlay = 0;  // the bids' part of `recent`
    int yourPlays = 0;                 // the person's plays in the deal
    int moving = -1;                   // the seat to move
    bool thinking = false;
    bool yourTurn = false;
    bool yourBid = false;       // the person is asked for a bid or a call: the keys of a play do nothing
    Call offered = Call::Pass;  // the call the person is asked for, or Pass for a bid
    bool calling = false;       // the doubling's calls are being made
    int highestBid = passBid;
    std::vector<bool> marked;
    int cursor = 0;
    std::string typed;
    std::string message;
    std::string suggestion;
    // The expert's plays at this turn, best first, once asked for; the one
    // `s` marked last, -1 before the first.
    std::vector<JudgedPlay> hints;
    int hintShown = -1;
    bool leaving = false;
};
