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
    while (true) {
        showHand();
        output() << "Please input the cards you want to play." << std::endl;
        words.clear();
        // Nothing is read once the person can no longer see the prompt.
        if (!output() || input->readLine(words) != ReadResult::Line) {
            leaveDeal();
            return {};
        }
        cards = typedCards(words);
        const PlayVerdict verdict = judgePlay(cards);
        if (verdict == PlayVerdict::Accepted) {
            break;
        }
        const std::string_view reason = verdictReason(verdict);
        if (!reason.empty()) {
            output() << reason << std::endl;
        }
        output() << "Illegal cards. Input again." << std::endl;
        for (TurnAdvisor* advisor : advisors) {
            advisor->refused(*this, words, verdict);
        }
    }
    removeCards(cards);
    return cards;
}

namespace {

// The prompt for a bid, and why a line is no bid the rules allow (empty when it is one).
std::string bidPrompt(const BidsSoFar& bids) {
    if (bids.highest() == passBid) {
        return "Please bid 1, 2 or 3, or enter nothing to pass.";
    }
    return "Please bid higher than " + std::to_string(bids.highest()) + " (at most " + std::to_string(highestBid) +
           "), or enter nothing to pass.";
}

std::string bidRefusal(const TypedWords& words, const BidsSoFar& bids) {
    const int bid = words.size() == 1 ? bidOfWord(words.word(0)) : -1;
    if (bid > passBid) {
        return bids.allows(bid) ? std::string() : "A bid must be higher than " + std::to_string(bids.highest()) + ".";
    }
    return "A bid is 1, 2 or 3; an empty line passes.";
}

}  // namespace

int KavHumanPlayer::bid(const BidsSoFar& bids) {
    for (TurnAdvisor* advisor : advisors) {
        advisor->bidAsked(*this, bids);
    }
    showHand();
    while (true) {
        output() << bidPrompt(bids) << std::endl;
        words.clear();
        if (!output() || input->readLine(words) != ReadResult::Line) {
            leaveDeal();
            return passBid;
        }
        if (words.size() == 0) {
            return passBid;
        }
        const std::string refusal = bidRefusal(words, bids);
        if (refusal.empty()) {
            return bidOfWord(words.word(0));
        }
        output() << refusal << std::endl;
        for (TurnAdvisor* advisor : advisors) {
            advisor->bidRefused(*this, words, refusal);
        }
    }
}
