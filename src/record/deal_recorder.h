#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/line_source.h"
#include "players/deal_watcher.h"
#include "players/kav_human_player.h"
#include "players/kav_player.h"
#include "record/deal_record.h"

// Writes the record of a deal as it is played to a sink that takes whole
// lines, each ended by its line break: the opening lines at once when the
// landlord has taken the extra cards, a line for each play, pass and refused
// line, and the closing lines when told how the deal ended. A deal stopped
// half way is kept as far as it went.
class DealRecorder final : public DealWatcher, public TurnAdvisor {
public:
    using Sink = std::function<void(const std::string& lines)>;
    // Cuts the last `lines` lines the sink took off the record.
    using Cut = std::function<void(int lines)>;

    // `record` holds what the deal itself does not tell: its number, its
    // place in a match, the comments, whether the calls follow the bidding.
    // `person` is null when no person plays.
    DealRecorder(DealRecord record, std::array<const KavPlayer*, seatCount> players, const KavPlayer* person,
                 Sink sink);

    void landlordChosen(const KavPlayer& landlord, const std::vector<Card>& leftover) override;
    void aboutToPlay(const KavPlayer& /*mover*/) override {}
    void played(const KavPlayer& mover, const std::vector<Card>& cards) override;
    void bidMade(const KavPlayer& bidder, int bid) override;
    void dealtAgain() override;
    // With `cut` given (allowTakeBacks): the lines from the first play taken
    // back on are cut off, and written again as comments, "# taken back:"
    // and the line, so that the record plays the deal as it stands and still
    // shows what was taken back.
    void takenBack(const KavPlayer& person, const std::vector<PlayMade>& kept) override;
    void allowTakeBacks(Cut cut) { cutLines = std::move(cut); }
    // Told each time closingLine() changes while nothing of the deal is
    // written (the person asked for a bid, a refused bid line, the bid
    // made), so that a signal's handler can be given it at once.
    void onUnwrittenClosing(std::function<void()> told) { unwrittenClosing = std::move(told); }
    void callMade(const KavPlayer& caller, Call call) override;

    void turnBegins(const KavPlayer& /*human*/) override {}
    void refused(const KavPlayer& human, const TypedWords& typed, PlayVerdict verdict) override;
    void bidAsked(const KavPlayer& human, const BidsSoFar& bids) override;
    void bidRefused(const KavPlayer& human, const TypedWords& typed, std::string_view reason) override;
    void callRefused(const KavPlayer& human, const TypedWords& typed, std::string_view reason) override;

    // A program from outside lost the deal for its side.
    void forfeited(int seat, const std::string& why);
    // A comment line of the deal ("# " and the text), while it is open.
    void comment(const std::string& text);
    // A program lost the deal while the seats were still bid for: it is
    // seated as the landlord that lost (seat 0), the others in turn after
    // it, with the cards as dealt and the bids so far.
    void forfeitedWhileBidding(const KavPlayer& forfeiter, const std::string& why);
    // The closing lines. A deal stopped while the person was asked for a
    // bid is written as far as it went, the person seated as seat 0 and
    // the others after it in turn, and closed; nothing is written of a deal
    // stopped before that.
    void ended(RecordEnd end, const std::string& score = {});

    // Whether the opening lines are written and the closing ones are not.
    bool open() const { return begun && !closed; }
    // The line, with its line break, that closes what the sink has been
    // given if the run stops now (for a signal's handler): empty when no
    // deal is open, otherwise "end unfinished", or who won once the last
    // card or a forfeit has decided it. While the person is asked for a
    // bid it is the whole deal as far as it went, as ended() would write it.
    std::string_view closingLine() const { return closing; }

private:
    DealRecord record;
    std::array<const KavPlayer*, seatCount> players;
    const KavPlayer* person;
    Sink sink;
    // The bids until the seats are known: who made each, null for a redeal.
    std::vector<std::pair<const KavPlayer*, RecordStep>> bids;
    const KavPlayer* bidDue = nullptr;  // the person, while asked for a bid
    bool callWritten = false;           // a call or refused call line
    bool begun = false;
    bool closed = false;
    RecordEnd decided = RecordEnd::Unfinished;  // once a play or a forfeit has decided the deal
    Cut cutLines;
    std::function<void()> unwrittenClosing;
    // With takebacks: the lines after the opening ones, and where each play's stands.
    std::vector<std::string> stepLines;
    std::vector<std::size_t> playLines;
    std::string closing;  // closingLine()'s
    void write(const std::string& line);
    // The opening lines of a deal whose seats are still bid for, `due`
    // seated as seat 0 (the landlord) and the others after it in turn.
    DealRecord openWhileBidding(const KavPlayer& due) const;
    // The whole text ended() writes of a deal stopped at the person's bid.
    std::string stoppedAtBid() const;
    // Keeps closingLine() to the person's bid prompt, and says so.
    void followBidding();
    // Keeps closingLine() to what the sink has been given.
    void followClosing();
    // With doubling, before any call line: the doubling line that says the
    // calls were due, for a deal that ends there; empty otherwise.
    std::string doublingUnsaid() const;
};

// The typed words of a refused line, a blank between each.
std::string typedText(const TypedWords& typed);
