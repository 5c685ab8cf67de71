/*
 * Turns the lines a person types into plays, bids and doubling calls, asking again until one is
 * acceptable. play() has its own loop, because it judges cards by the rules and handles takebacks;
 * bid() and doubles() share answered(), handing it a prompt, a check and a callback for refusals.
 * The line last read stays in `words`, which advisors are shown on a refusal and bid() reads after
 * success. When input or output ends, the player leaves the deal.
 */
#include "players/kav_human_player.h"

#include <utility>

KavHumanPlayer::KavHumanPlayer(std::string name, LineSource& input, std::ostream& out)
    : KavPlayer(std::move(name), out), input(&input) {}

std::vector<Card> typedCards(const TypedWords& words) {
    std::vector<Card> cards;
    cards.reserve(static_cast<std::size_t>(words.size()));
    for (int i = 0; i < words.size(); ++i) {
        cards.emplace_back(std::string(words.word(i)));
    }
    return cards;
}

std::vector<Card> KavHumanPlayer::play() {
    for (TurnAdvisor* advisor : advisors) {
        advisor->turnBegins(*this);
    }
    std::vector<Card> cards;
    // Drops a takeback asked for on an earlier turn, so that the flag speaks for this turn alone.
    askTakeBack(false);
    while (true) {
        showHand();
        output() << "Please input the cards you want to play." << std::endl;
        words.clear();
        // Nothing is read once the person can no longer see the prompt.
        const ReadResult read = output() ? input->readLine(words) : ReadResult::End;
        if (read == ReadResult::TakeBack) {
            askTakeBack(true);
            return {};
        }
        if (read != ReadResult::Line) {
            leaveDeal();
            return {};
        }
        // An empty line gives no cards and is judged like any other, so judgePlay decides whether
        // a pass is allowed now.
        cards = typedCards(words);
        const PlayVerdict verdict = judgePlay(cards);
        if (verdict == PlayVerdict::Accepted) {
            break;
        }
        const std::string_view reason = verdictReason(verdict);
        // Some verdicts may have no explanation; the person then sees only the general line below.
        if (!reason.empty()) {
            output() << reason << std::endl;
        }
        output() << "Illegal cards. Input again." << std::endl;
        for (TurnAdvisor* advisor : advisors) {
            advisor->refused(*this, words, verdict);
        }
    }
    // The hand changes only after acceptance, so a refused attempt leaves it whole for the next
    // try.
    removeCards(cards);
    return cards;
}

namespace {

// The prompt for a bid, and why a line is no bid the rules allow (empty when it is one).
std::string bidPrompt(const BidsSoFar& bids) {
    // A highest bid equal to passBid means that nobody has bid yet, so all three bids are open.
    if (bids.highest() == passBid) {
        return "Please bid 1, 2 or 3, or enter nothing to pass.";
    }
    return "Please bid higher than " + std::to_string(bids.highest()) + " (at most " + std::to_string(highestBid) +
           "), or enter nothing to pass.";
}

std::string bidRefusal(const TypedWords& words, const BidsSoFar& bids) {
    const int bid = words.size() == 1 ? bidOfWord(words.word(0)) : -1;
    // The typed word "pass" names passBid and so fails this test: at the prompt only an empty line
    // passes. A 1 typed after a bid of 2 gets past it but is refused as not higher than 2.
    if (bid > passBid) {
        return bids.allows(bid) ? std::string() : "A bid must be higher than " + std::to_string(bids.highest()) + ".";
    }
    return "A bid is 1, 2 or 3; an empty line passes.";
}

// The prompt for a call, and why a line is not the call or empty (empty when it is).
std::string callPrompt(Call offered) {
    return offered == Call::Double ? "Please enter double (or d) to double the stake, or nothing not to."
                                   : "Please enter redouble (or r) to redouble the stake, or nothing not to.";
}

std::string callRefusal(const TypedWords& words, Call offered) {
    // Only the call on offer is accepted, so a farmer typing "r" is refused.
    if (words.size() == 1 && isCallWord(words.word(0), offered)) {
        return {};
    }
    return offered == Call::Double ? "The call is double (or d); an empty line does not double."
                                   : "The call is redouble (or r); an empty line does not redouble.";
}

}  // namespace

bool KavHumanPlayer::answered(const std::string& prompt, const std::function<std::string(const TypedWords&)>& refusal,
                              const std::function<void(const std::string&)>& refused) {
    showHand();
    while (true) {
        output() << prompt << std::endl;
        words.clear();
        if (!output() || input->readLine(words) != ReadResult::Line) {
            // False here means the same to the caller as an empty line, no bid or call; hasLeft()
            // shows the difference.
            leaveDeal();
            return false;
        }
        // Handled before the check, so the refusal functions never see an empty line.
        if (words.size() == 0) {
            return false;
        }
        const std::string why = refusal(words);
        if (why.empty()) {
            return true;
        }
        output() << why << std::endl;
        // Must run before the next words.clear(), since the callbacks pass the refused line on to
        // the advisors from `words`.
        refused(why);
    }
}

bool KavHumanPlayer::doubles(const std::vector<Card>& /*extra*/, int /*doubledSoFar*/) {
    // The offer depends on the seat, so the seats must be set before this is called.
    const Call offered = callOfSeat(getSeat());
    for (TurnAdvisor* advisor : advisors) {
        advisor->callAsked(*this, offered);
    }
    return answered(
        callPrompt(offered), [offered](const TypedWords& typed) { return callRefusal(typed, offered); },
        [this](const std::string& why) {
            for (TurnAdvisor* advisor : advisors) {
                advisor->callRefused(*this, words, why);
            }
        });
}

int KavHumanPlayer::bid(const BidsSoFar& bids) {
    for (TurnAdvisor* advisor : advisors) {
        advisor->bidAsked(*this, bids);
    }
    const bool bidding = answered(
        bidPrompt(bids), [&bids](const TypedWords& typed) { return bidRefusal(typed, bids); },
        [this](const std::string& why) {
            for (TurnAdvisor* advisor : advisors) {
                advisor->bidRefused(*this, words, why);
            }
        });
    // `words` still holds the accepted line, and bidRefusal has already found it to be a single
    // allowed bid, so no -1 can come out here.
    return bidding ? bidOfWord(words.word(0)) : passBid;
}
