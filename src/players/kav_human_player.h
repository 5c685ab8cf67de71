#pragma once

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "io/line_source.h"
#include "players/kav_player.h"

// Help for the person at the console: told when a turn begins and of every
// refused attempt. It writes where it likes, never to the game's own stream.
class TurnAdvisor {
public:
    virtual void turnBegins(const KavPlayer& human) = 0;
    virtual void refused(const KavPlayer& human, const TypedWords& typed, PlayVerdict verdict) = 0;
    // When the landlord's seat is bid for: the person is asked for a bid,
    // and a line was refused for the reason given.
    virtual void bidAsked(const KavPlayer& /*human*/, const BidsSoFar& /*bids*/) {}
    virtual void bidRefused(const KavPlayer& /*human*/, const TypedWords& /*typed*/, std::string_view /*reason*/) {}

protected:
    ~TurnAdvisor() = default;
};

// The person at the console: each turn reads typed lines from its line
// source until the rules accept one.
class KavHumanPlayer : public KavPlayer {
public:
    explicit KavHumanPlayer(std::string name, LineSource& input = standardInput(), std::ostream& out = std::cout);

    // Returns the accepted cards in the typed order. When no further line can
    // be read, or the output can no longer be written, the player leaves the
    // deal and returns no cards.
    std::vector<Card> play() override;
    // Reads lines until one is a bid the rules allow (1, 2 or 3) or empty, a
    // pass; leaves the deal, passing, when no further line can be read.
    int bid(const BidsSoFar& bids) override;

    // Each advisor added is told of every turn and refusal, in the order added.
    void addAdvisor(TurnAdvisor* helper) { advisors.push_back(helper); }

private:
    LineSource* input;
    std::vector<TurnAdvisor*> advisors;
    TypedWords words;
};

// The cards named by the typed words, in the typed order.
std::vector<Card> typedCards(const TypedWords& words);
