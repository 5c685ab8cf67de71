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
