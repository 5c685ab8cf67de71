#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/bot_process.h"
#include "players/kav_player.h"

// The cards a program's reply names, one for each word, faces unknown to the
// deck included (the rules check refuses those).
std::vector<Card> cardsOfReply(std::string_view reply);

// The most characters of a program's reply that a message shows.
inline constexpr int longestReplyShown = 80;

// Why a program from outside left a deal.
enum class BotFault {
    None,
    Program,      // it broke the protocol or the rules: the deal is lost for its side
    Interrupted,  // the run was stopped while it played: the deal does not count
    System,       // the system refused to start it: the arena cannot go on
};

// What the arena knows of whether a program bids, kept with the program from
// deal to deal and from one start of it to the next. With bidding the arena
// starts a program with `protocol 2`; a program that bids answers it with
// `bids` before anything else. Until its first line has come the program is
// not asked to bid, and one whose first line is something else never is:
// the easy players' count rule bids for it, and it plays on.
struct ProgramBids {
    enum class Answers { NotYetKnown, Yes, No };
    Answers answers = Answers::NotYetKnown;
    bool declarationDue = false;  // told `protocol 2` since its start, no line read since
};

inline constexpr std::string_view protocolLine = "protocol 2";
inline constexpr std::string_view bidsDeclaration = "bids";

// A seat played by a program from outside, through the arena's protocol:
//   protocol 2      with bidding, the first line after a start; a program
//                   that bids answers `bids`, others need not answer
//   deal N          a deal begins
//   seat S          the program's seat: 0 the landlord, 1 and 2 the farmers
//   hand F F ...    its cards, strongest first
//   played S F F    seat S played (every play, its own too), or
//   played S pass
//   bid B B ...     with bidding, to a program that answered `bids`, after
//                   `deal` and a `hand` of 17 cards and before the seats: the
//                   bids so far (1, 2, 3 or pass); it answers 1, 2, 3 or
//                   pass, a bid above those made
//   go              its turn: it answers with one line of faces, empty to pass
//   end landlord    the deal is over (or: end farmers)
// Every line is bounded in time: a program must take each line the player
// sends, and answer each `go`, within `patience` (the first answer after a
// start within twice that, for its start-up). A program that does not, that
// ends, writes a line when no answer is due or a line too long, or makes a
// play the rules refuse, leaves the deal and is stopped; `fault()` says why.
// A program that ended between two deals is simply started again.
class ExternalPlayer : public KavPlayer {
public:
    // `bids` is null without bidding.
    ExternalPlayer(std::string name, std::ostream& out, BotProcess& bot, std::uint32_t deal,
                   std::chrono::milliseconds patience, ProgramBids* bids = nullptr);

    void setSeat(int seat) override;
    void observePlay(int seat, std::vector<Card> group) override;
    std::vector<Card> play() override;
    // With bidding, before the seats: `deal N`, `hand` with the 17 cards,
    // then `bid` with the bids so far, answered by 1, 2, 3 or pass; for a
    // program not known to bid, the count rule's bid, and nothing is sent.
    int bid(const BidsSoFar& soFar) override;
    // With doubling, the program is not asked: its seat never doubles.
    bool doubles(const std::vector<Card>& /*extra*/, int /*doubledSoFar*/) override { return false; }

    // Judges what the program wrote since its last answer, once the deal's
    // plays are over: a line no one asked for loses this deal, so that it
    // cannot be taken for an answer in the next.
    void judgeLastWords();

    // Tells the program the deal is over.
    void dealOver(bool landlordWon);

    // Why the player left the deal, as "made a refused play in deal 7: 3 3 4";
    // empty when it did not.
    const std::string& fault() const { return why; }
    BotFault faultKind() const { return kind; }
    // Whether the program answered a turn of this deal (a refused play counts).
    bool answeredATurn() const { return answered; }

private:
    bool tell(const std::string& line);
    // Sends the request and reads the one line that answers it; false,
    // having left the deal, when the program failed.
    bool ask(const std::string& request, std::string& line);
    // Starts the program when it is not running; false, having left the
    // deal, when the system refuses.
    bool started();
    // A program kept from the deal before must not have written since, and
    // one not running is started; false, having left the deal, when either fails.
    bool readyForTheDeal();
    // Leaves the deal when the program wrote a line no one asked for; the
    // answer to `protocol 2` is taken, when it is due.
    bool leftForUnaskedLine();
    // Takes the program's first line after `protocol 2` for what it says of
    // its bids: true when it was the answer `bids`, which answers nothing else.
    bool tookDeclaration(const std::string& line);
    // A program kept from an earlier deal that has not answered in this one
    // may have left after that deal's end: it may be started again.
    bool mayStartAnew() const { return carriedOver && !answered; }
    BotProcess::Exchange startAnew();
    std::chrono::milliseconds allowance() const;
    enum class Step { Reading, Answering };
    void fail(BotProcess::Exchange exchange, Step step);
    // Leaves with the reason; a reply given is shown after it, made printable.
    void leave(BotFault fault, const std::string& reason, std::optional<std::string_view> reply = {});

    BotProcess& bot;
    std::uint32_t deal;
    std::chrono::milliseconds patience;
    std::vector<std::string> said;  // the lines of this deal sent so far
    ProgramBids* bids;
    bool carriedOver = false;  // the program was running before this deal
    bool answered = false;
    BotFault kind = BotFault::None;
    std::string why;
};
