#include <iostream>

#include "analysis/classify_pattern.h"
#include "players/kav_player.h"

bool KavPlayer::isValidPlay(const std::vector<Card>& group) const {
    if (!holdsAll(group)) {
        std::cout << "NOT CONTAIN" << std::endl;
        return false;
    }
    RankTable own;
    countCards(own, group);
    const CardPattern recv = classifyPattern(own);
    if (recv.type == PatternType::Invalid) {
        std::cout << "WRONG TYPE" << std::endl;
        return false;
    }
    if (recv.type == PatternType::None) {
        return !leads();
    }
    if (leads()) {
        return true;
    }
    const CardPattern tmp = classifyPattern(*tallyCards(lastPlay));
    if (recv.beats(tmp)) {
        return true;
    }
    std::cout << "Not Same TYPE OR Not BIG Enough" << std::endl;
    return false;
}
