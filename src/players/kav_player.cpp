#include "players/kav_player.h"

#include <algorithm>
#include <utility>

KavPlayer::KavPlayer(std::string name, std::ostream& out) : name(std::move(name)), out(&out) {}

void KavPlayer::takeCards(std::vector<Card> group) {
    hand.insert(hand.end(), group.begin(), group.end());
    sortCards(hand);
}

void KavPlayer::takeCard(Card card) {
    // The hand is already sorted, so putting the card after every card that is
    // not weaker gives what appending and sorting would.
    const auto place = std::upper_bound(hand.begin(), hand.end(), card, strongerFirst);
    hand.insert(place, std::move(card));
}

void KavPlayer::setSeat(int seat) { this->seat = seat; }

void KavPlayer::showHand() {
    // The line is built whole and written at once.
    std::string line = name;
    line += " holds: ";
    for (const Card& card : hand) {
        line += card.face;
        line += ' ';
    }
    *out << line << std::endl;
}

void KavPlayer::observePlay(int seat, std::vector<Card> group) {
    if (group.empty()) {
        return;
    }
    lastSeat = seat;
    lastPlay = std::move(group);
}

bool KavPlayer::holdsAll(const std::vector<Card>& group) const {
    if (group.empty()) {
        return true;
    }
    int out[18] = {};
    int possess[18] = {};
    for (const Card& card : group) {
        const int rank = rankOf(card.face);
        if (rank < 0) {
            return false;
        }
        ++out[rank];
    }
    for (const Card& card : hand) {
        const int rank = rankOf(card.face);
        if (rank > 0) {
            ++possess[rank];
        }
    }
    for (int r = 0; r < 18; ++r) {
        if (possess[r] < out[r]) {
            return false;
        }
    }
    return true;
}

void KavPlayer::removeCards(std::vector<Card> group) {
    sortCards(hand);
    sortCards(group);
    auto kept = hand.begin();
    auto wanted = group.begin();
    for (auto card = hand.begin(); card != hand.end(); ++card) {
        if (wanted != group.end() && wanted->face == card->face) {
            ++wanted;
        } else {
            if (kept != card) {
                *kept = std::move(*card);
            }
            ++kept;
        }
    }
    hand.erase(kept, hand.end());
}

RankTable* KavPlayer::tallyCards(const std::vector<Card>& group) {
    static RankTable shared;
    countCards(shared, group);
    return &shared;
}
