#include "players/kav_human_player.h"

#include <iostream>
#include <sstream>
#include <utility>

KavHumanPlayer::KavHumanPlayer(std::string name) : KavPlayer(std::move(name)) {}

std::vector<Card> KavHumanPlayer::play() {
    std::vector<Card> cards;
    std::string s;
    std::string c;
    while (true) {
        showHand();
        std::cout << "Please input the cards you want to play." << std::endl;
        if (!std::getline(std::cin, s)) {
            leaveDeal();
            return {};
        }
        std::istringstream iss(s);
        while (iss >> c) {
            cards.emplace_back(c);
        }
        if (isValidPlay(cards)) {
            break;
        }
        std::cout << "Illegal cards. Input again." << std::endl;
        cards.clear();
    }
    removeCards(cards);
    return cards;
}
