/*
 * Plays one seat of one deal by exchanging lines with a bot process: tell() sends each event, and
 * ask() sends a request and reads its one-line answer. A failure ends in leave(), which keeps the
 * first reason, stops the program and leaves the deal. Lines sent through tell() are also kept in
 * `said`, so that a program that ended between deals can be started anew and told the deal so far.
 * With bidding, bid() comes before setSeat(), and the shared ProgramBids decides whether the
 * program itself is asked.
 */
#include "players/external_player.h"

#include <cstring>
#include <thread>
#include <utility>

#include "io/printable.h"

std::vector<Card> cardsOfReply(std::string_view reply) {
    std::vector<Card> cards;
    constexpr std::string_view blanks = " \t\n\v\f\r";
    for (std::size_t at = reply.find_first_not_of(blanks); at != std::string_view::npos;
         at = reply.find_first_not_of(blanks, at)) {
        // The last word has no blank after it: find_first_of gives npos, which min turns into the
        // reply's length.
        const std::size_t end = std::min(reply.find_first_of(blanks, at), reply.size());
        cards.emplace_back(std::string(reply.substr(at, end - at)));
        at = end;
    }
    return cards;
}

namespace {

// Whether the program has ended, given a moment: one that closes its output
// as it exits is seen as ending, not as closing its output alone.
bool hasEndedSoon(BotProcess& bot) {
    // Ten checks 10 ms apart wait about a tenth of a second before the program is taken to be
    // still running.
    constexpr int checks = 10;
    for (int i = 0; i < checks; ++i) {
        if (bot.hasEnded()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

ExternalPlayer::ExternalPlayer(std::string name, std::ostream& out, BotProcess& bot, std::uint32_t deal,
                               std::chrono::milliseconds patience, ProgramBids* bids)
    : KavPlayer(std::move(name), out), bot(bot), deal(deal), patience(patience), bids(bids) {}

void ExternalPlayer::leave(BotFault fault, const std::string& reason, std::optional<std::string_view> reply) {
    // Only the first fault is recorded; a later one, perhaps a mere consequence of it, does not
    // replace the reason.
    if (kind == BotFault::None) {
        kind = fault;
        why = reason + " in deal " + std::to_string(deal);
        if (reply) {
            why += ": " + printable(reply->empty() ? std::string_view("pass") : *reply, false, longestReplyShown);
        }
    }
    // Nothing of a failed deal may carry over into the next: the program starts anew.
    bot.stop();
    leaveDeal();
}

std::chrono::milliseconds ExternalPlayer::allowance() const {
    return bot.answeredSinceStart() ? patience : 2 * patience;
}

void ExternalPlayer::fail(BotProcess::Exchange exchange, Step step) {
    // Whole seconds, rounded down: 1500 ms is shown as "1 s".
    const auto seconds = [](std::chrono::milliseconds wait) { return std::to_string(wait.count() / 1000) + " s"; };
    switch (exchange) {
        case BotProcess::Exchange::Done:
            return;
        case BotProcess::Exchange::Cancelled:
            leave(BotFault::Interrupted, "was stopped with the run");
            return;
        case BotProcess::Exchange::Ended:
            leave(BotFault::Program, hasEndedSoon(bot)         ? "ended"
                                     : step == Step::Answering ? "closed its output"
                                                               : "closed its input");
            return;
        case BotProcess::Exchange::TimedOut:
            // The message, with its allowance(), is built before leave() stops the program, so it
            // names the wait as it stood while the program ran.
            leave(BotFault::Program, step == Step::Answering ? "did not answer within " + seconds(allowance())
                                                             : "did not read its input within " + seconds(patience));
            return;
        case BotProcess::Exchange::TooLong:
            leave(BotFault::Program,
                  "answered with a line longer than " + std::to_string(ReplyLines::longestReply) + " bytes");
            return;
    }
}

bool ExternalPlayer::started() {
    const bool wasRunning = bot.running();
    if (const int refused = bot.start()) {
        leave(BotFault::System, std::string("could not be started: ") + std::strerror(refused));
        return false;
    }
    // The protocol line goes out once for each start, and only with bidding; a program already
    // running is past this point.
    if (wasRunning || bids == nullptr) {
        return true;
    }
    bids->declarationDue = true;
    // Sent directly, not through tell(), so it stays out of `said`: a restart sends it here again,
    // ahead of the replayed lines.
    const BotProcess::Exchange sent = bot.send(protocolLine, patience);
    if (sent != BotProcess::Exchange::Done) {
        fail(sent, Step::Reading);
        return false;
    }
    return true;
}

bool ExternalPlayer::tookDeclaration(const std::string& line) {
    if (bids == nullptr || !bids->declarationDue) {
        return false;
    }
    // Whatever the first line says, it settles the question for this start; on a false return the
    // caller still has to judge the line itself.
    bids->declarationDue = false;
    if (line == bidsDeclaration) {
        bids->answers = ProgramBids::Answers::Yes;
        return true;
    }
    // A Yes from an earlier start stands even if this start did not declare it; only an open
    // question becomes No.
    if (bids->answers == ProgramBids::Answers::NotYetKnown) {
        bids->answers = ProgramBids::Answers::No;
    }
    return false;
}

bool ExternalPlayer::leftForUnaskedLine() {
    if (!bot.wroteUnasked()) {
        return false;
    }
    if (bids != nullptr && bids->declarationDue) {
        std::string line;
        // With no wait, this takes a line only if it is already complete.
        if (bot.receive(line, std::chrono::milliseconds(0)) != BotProcess::Exchange::Done) {
            return false;  // the answer to the protocol line may be on its way: judged once whole
        }
        if (tookDeclaration(line)) {
            // Looks again for text behind the declaration. The declaration is no longer due, so
            // this second call cannot come back here.
            return leftForUnaskedLine();
        }
        leave(BotFault::Program, "wrote a line when no answer was due", line);
        return true;
    }
    leave(BotFault::Program, "wrote a line when no answer was due", bot.unaskedText());
    return true;
}

BotProcess::Exchange ExternalPlayer::startAnew() {
    // Cleared first, so that mayStartAnew() is false and a failure during the replay does not lead
    // to another restart.
    carriedOver = false;
    bot.stop();
    if (!started()) {
        // The deal has already been left with its reason here, which is why callers check
        // hasLeft() before they call fail().
        return BotProcess::Exchange::Ended;
    }
    for (const std::string& line : said) {
        // Uses bot.send and not tell(), which would append to `said` while this loop walks through
        // it.
        const BotProcess::Exchange sent = bot.send(line, patience);
        if (sent != BotProcess::Exchange::Done) {
            return sent;
        }
    }
    return BotProcess::Exchange::Done;
}

bool ExternalPlayer::tell(const std::string& line) {
    // Recorded before it is sent, so that a restart caused by this very line replays it too.
    said.push_back(line);
    BotProcess::Exchange sent = bot.send(line, patience);
    // A program kept from an earlier deal may have left after its end: it
    // did nothing wrong in this deal, so it is started again and told the deal so far.
    if (sent == BotProcess::Exchange::Ended && mayStartAnew()) {
        sent = startAnew();
    }
    if (sent != BotProcess::Exchange::Done && !hasLeft()) {
        fail(sent, Step::Reading);
    }
    return !hasLeft();
}

bool ExternalPlayer::readyForTheDeal() {
    carriedOver = bot.running();
    // Stray output is judged before started(), while the old process still holds it; a program
    // that was not running has none to judge.
    return !(carriedOver && leftForUnaskedLine()) && started();
}

void ExternalPlayer::setSeat(int seat) {
    KavPlayer::setSeat(seat);
    // The hand is whole once the seats are given: the deal can begin.
    if (!readyForTheDeal()) {
        return;
    }
    // Each line is sent only if the one before it went through, so nothing follows once the deal
    // has been left.
    if (tell("deal " + std::to_string(deal)) && tell("seat " + std::to_string(seat))) {
        tell("hand " + joinFaces(getHand()));
    }
}

void ExternalPlayer::observePlay(int seat, std::vector<Card> group) {
    if (!hasLeft()) {
        sortCards(group);
        tell("played " + std::to_string(seat) + " " + (group.empty() ? "pass" : joinFaces(group)));
    }
}

bool ExternalPlayer::ask(const std::string& request, std::string& line) {
    // Leftover output must be judged before the request goes out, or an old line would be read as
    // the answer to it.
    if (hasLeft() || leftForUnaskedLine() || !tell(request)) {
        return false;
    }
    BotProcess::Exchange reply = bot.receive(line, allowance());
    if (reply == BotProcess::Exchange::Ended && mayStartAnew()) {
        // tell() has already put the request in `said`, so the replay ends with it and only the
        // answer has to be awaited again.
        reply = startAnew();
        if (reply == BotProcess::Exchange::Done) {
            reply = bot.receive(line, allowance());
        }
    }
    // The declaration may arrive ahead of the answer; then one more line is read. Any other first
    // line is the answer itself.
    if (reply == BotProcess::Exchange::Done && tookDeclaration(line)) {
        reply = bot.receive(line, allowance());
    }
    if (reply == BotProcess::Exchange::TooLong) {
        // An overlong line still counts as an answer, though the deal is lost by it.
        answered = true;
    }
    if (reply != BotProcess::Exchange::Done) {
        if (!hasLeft()) {
            fail(reply, Step::Answering);
        }
        return false;
    }
    answered = true;
    if (bot.wroteUnasked()) {
        leave(BotFault::Program, "answered with more than one line", line);
        return false;
    }
    return true;
}

std::vector<Card> ExternalPlayer::play() {
    std::string line;
    if (!ask("go", line)) {
        // An accepted pass is empty as well; hasLeft() tells a failure from it.
        return {};
    }
    std::vector<Card> cards = cardsOfReply(line);
    if (judgePlay(cards) != PlayVerdict::Accepted) {
        leave(BotFault::Program, "made a refused play", line);
        return {};
    }
    removeCards(cards);
    return cards;
}

int ExternalPlayer::bid(const BidsSoFar& soFar) {
    if (!readyForTheDeal()) {
        return passBid;
    }
    // Checked after readyForTheDeal(), which may just have read the declaration. While the answer
    // is unknown or No, the base class bids and nothing is sent for it.
    if (bids != nullptr && bids->answers != ProgramBids::Answers::Yes) {
        return KavPlayer::bid(soFar);
    }
    std::string request = "bid";
    for (int k = 0; k < soFar.count; ++k) {
        // After a pass and a bid of 1 the request reads "bid pass 1"; for the first bidder it is
        // just "bid".
        request += " " + std::string(bidWord(soFar.bids[static_cast<std::size_t>(k)]));
    }
    std::string line;
    if (!tell("deal " + std::to_string(deal)) || !tell("hand " + joinFaces(getHand())) || !ask(request, line)) {
        return passBid;
    }
    const std::vector<Card> words = cardsOfReply(line);
    // cardsOfReply serves here only to split words. An empty reply has none and gives -1, so a
    // pass must be written out, unlike in play().
    const int bid = words.size() == 1 ? bidOfWord(words[0].face) : -1;
    if (bid < 0 || !soFar.allows(bid)) {
        // Says "nothing" for an empty line, because leave() would show it as "pass".
        leave(BotFault::Program, "made a refused bid", line.empty() ? std::string_view("nothing") : line);
        return passBid;
    }
    return bid;
}

void ExternalPlayer::judgeLastWords() {
    if (!hasLeft()) {
        leftForUnaskedLine();
    }
}

void ExternalPlayer::dealOver(bool landlordWon) {
    // A failure here records no fault, since the plays are over; the stopped program is started
    // again by the next readyForTheDeal().
    if (bot.running() &&
        bot.send(landlordWon ? "end landlord" : "end farmers", patience) != BotProcess::Exchange::Done) {
        bot.stop();
    }
}
