#pragma once

#include <vector>

#include "cards/card.h"
#include "players/doubling.h"
#include "players/kav_player.h"

// A play of the deal: who made it, and its cards (none for a pass).
struct PlayMade {
    const KavPlayer* mover = nullptr;
    std::vector<Card> cards;
};

// Told of a deal as it goes, to show it somewhere other than the game's own
// stream; it changes nothing in the deal.
class DealWatcher {
public:
    // When the landlord's seat is bid for: a player bid (passBid for a pass),
    // and, when everyone passed, the cards are about to be dealt again.
    virtual void bidMade(const KavPlayer& /*bidder*/, int /*bid*/) {}
    virtual void dealtAgain() {}
    // With doubling, once the landlord has taken the extra cards: a call made.
    virtual void callMade(const KavPlayer& /*caller*/, Call /*call*/) {}
    // The landlord is drawn and has taken the cards left over.
    virtual void landlordChosen(const KavPlayer& landlord, const std::vector<Card>& leftover) = 0;
    // The player is about to choose a play.
    virtual void aboutToPlay(const KavPlayer& mover) = 0;
    // The play (empty for a pass) has been shown and seen by everyone.
    virtual void played(const KavPlayer& mover, const std::vector<Card>& cards) = 0;
    // The person took back their last play and the plays after it: the deal
    // stands as after the plays `kept`, the first of the deal first, and it is
    // the person's turn again.
    virtual void takenBack(const KavPlayer& /*person*/, const std::vector<PlayMade>& /*kept*/) {}

protected:
    ~DealWatcher() = default;
};
