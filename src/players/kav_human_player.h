#pragma once

#include <functional>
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
    // With doubling: the person is asked whether to make the call (a double
    // or the landlord's redouble), and a line was refused for the reason given.
    virtual void callAsked(const KavPlayer& /*human*/, Call /*offered*/) {}
    virtual void callRefused(const KavPlayer& /*human*/, const TypedWords& /*typed*/, std::string_view /*reason*/) {}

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
    // deal and returns no cards; when the line source gives a takeback, it
    // returns no cards and asksTakeBack().
    std::vector<Card> play() override;
    // Reads lines until one is a bid the rules allow (1, 2 or 3) or empty, a
    // pass; leaves the deal, passing, when no further line can be read.
    int bid(const BidsSoFar& bids) override;
    // Reads lines until one is the call (double or d for a farmer, redouble
    // or r for the landlord) or empty, no call; leaves the deal, without the
    // call, when no further line can be read.
    bool doubles(const std::vector<Card>& extra, int doubledSoFar) override;

    // Each advisor added is told of every turn and refusal, in the order added.
    void addAdvisor(TurnAdvisor* helper) { advisors.push_back(helper); }

private:
    // Shows the hand and asks with `prompt` until a line is empty or
    // `refusal` finds nothing against it, telling `refused` why each other
    // line was refused: true with the line in `words`, false for an empty
    // line, or, having left the deal, when no further line can be read.
    bool answered(const std::string& prompt, const std::function<std::string(const TypedWords&)>& refusal,
                  const std::function<void(const std::string&)>& refused);

    LineSource* input;
    std::vector<TurnAdvisor*> advisors;
    TypedWords words;
};

// The cards named by the typed words, in the typed order.
std::vector<Card> typedCards(const TypedWords& words);
