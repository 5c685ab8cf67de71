#include "players/kav_player.h"

#include <algorithm>
#include <utility>

#include "analysis/rank_counts.h"

KavPlayer::KavPlayer(std::string name, std::ostream& out) : name(std::move(name)), out(&out) {}

void KavPlayer::takeCards(std::vector<Card> group) {
    hand.insert(hand.end(), group.begin(), group.end());
    sortCards(hand);
}

void KavPlayer::takeCard(Card card) {
    if (hand.capacity() == 0) {
        hand.reserve(fullHand);  // dealt one card at a time: grown once, not six times
    }
    // The hand is already sorted, so putting the card after every card that is
    // not weaker gives what appending and sorting would.
    // The new card's face is looked up once, not at every step of the search.
    const int key = faceIndex(card.face);
    const auto place = std::upper_bound(hand.begin(), hand.end(), key,
                                        [](int newKey, const Card& held) { return faceIndex(held.face) < newKey; });
    hand.insert(place, std::move(card));
}

void KavPlayer::setSeat(int seat) { this->seat = seat; }

void KavPlayer::startAgain(std::vector<Card> seatedHand) { hand = std::move(seatedHand); }

void KavPlayer::showHand() {
    *out << name << " holds: ";
    writeFaces(*out, hand);
    *out << std::endl;
}

std::vector<Card> KavPlayer::getLastPlay() const {
    if (getLastSeat() < 0) {
        return {};
    }
    return cardsOfCounts(packed::slotCountsOf(sittingAt->onTable().cards));
}

bool KavPlayer::holdsAll(const std::vector<Card>& group) const {
    if (group.empty()) {
        return true;
    }
    int out[rankSlots] = {};
    int possess[rankSlots] = {};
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
    for (int r = 0; r < rankSlots; ++r) {
        if (possess[r] < out[r]) {
            return false;
        }
    }
    return true;
}

void KavPlayer::removeCards(std::vector<Card> group) {
    sortCards(group);
    removeSorted(group);
}

void KavPlayer::removeSorted(const std::vector<Card>& group) {
    // The hand is always kept sorted, and the group is sorted the same way:
    // both are walked together. A group card that the hand lacks stops all
    // later matches, so such a group takes out only what precedes it.
    auto kept = hand.begin();
    auto wanted = group.begin();
    int wantedIndex = wanted != group.end() ? faceIndex(wanted->face) : 0;
    for (auto card = hand.begin(); card != hand.end(); ++card) {
        const bool match = wanted != group.end() &&
                           (wantedIndex >= 0 ? wantedIndex == faceIndex(card->face) : wanted->face == card->face);
        if (match) {
            if (++wanted != group.end()) {
                wantedIndex = faceIndex(wanted->face);
            }
        } else {
            if (kept != card) {
                *kept = std::move(*card);
            }
            ++kept;
        }
    }
    hand.erase(kept, hand.end());
}

namespace {

// The one table that tallyCards counts into, for the whole run; at namespace
// scope it is ready before main, with no guard on every call.
RankTable sharedTally;

}  // namespace

RankTable* KavPlayer::tallyCards(const std::vector<Card>& group) {
    countCards(sharedTally, group);
    return &sharedTally;
}
