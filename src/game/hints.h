#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/card_pattern.h"
#include "analysis/pattern_words.h"
#include "game/game.h"
#include "game/stake.h"
#include "game/thinking_notice.h"
#include "io/line_source.h"
#include "players/kav_human_player.h"
#include "players/kav_player.h"
#include "search/deal_state.h"
#include "search/strong_search.h"

// What the notes show: the table, the strong strategy's play before each of
// the person's turns, and, at a terminal, a line when the strong strategy
// thinks long.
struct NoteSettings {
    bool notes = true;  // all but the suggestion
    bool suggest = false;
    bool atTerminal = false;
    bool opponentsThink = false;  // Alice and Bob play the strong strategy
    StrongSettings strong;        // how the suggestion is searched
};

// Notes on the deal for the person at the console, written to their own
// stream (standard error), never to the game's: the three cards the landlord
// takes; before each of the person's turns the other players' card counts,
// the landlord and what must be beaten (and, when asked, the strong play); a
// line when a new round starts; after each refusal why, in plain words; and
// at the end whether the person's side won, with the hands that were left.
class Hints : public DealWatcher {
public:
    Hints(std::array<const KavPlayer*, seatCount> players, const KavPlayer& person, std::ostream& out,
          NoteSettings settings = {});

    // The deal the person plays, read for the suggestion and the rounds.
    void follow(const DealState& deal) { dealState = &deal; }
    // With bidding, the deal's stake: a bomb or the rocket that doubles it is noted.
    void followStake(const Stake& stake) {
        dealStake = &stake;
        stakeNoted = stake.value();
    }

    // What the person's player tells: a turn begins, a line was refused.
    TurnAdvisor& advisor() { return advice; }
    void turnBegins(const KavPlayer& human);
    void refused(const KavPlayer& human, const TypedWords& typed, PlayVerdict verdict);

    void landlordChosen(const KavPlayer& landlord, const std::vector<Card>& leftover) override;
    void aboutToPlay(const KavPlayer& mover) override;
    void played(const KavPlayer& mover, const std::vector<Card>& cards) override;
    void callMade(const KavPlayer& caller, Call call) override;

    // "You win." or "You lose.", and the cards left in hand, once the deal
    // has been played to its end.
    void dealEnded();

private:
    std::string nameOf(const KavPlayer& player) const;
    // With bidding: a line when the stake has doubled since it was last noted.
    void noteStakeChange();
    std::vector<Card> suggestion(const KavPlayer& human);

    std::array<const KavPlayer*, seatCount> players;
    const Stake* dealStake = nullptr;
    int stakeNoted = 0;
    const KavPlayer* person;
    std::ostream& out;
    NoteSettings settings;
    // The person's turns, passed on to the notes.
    class Advice : public TurnAdvisor {
    public:
        explicit Advice(Hints& hints) : hints(hints) {}
        void turnBegins(const KavPlayer& human) override { hints.turnBegins(human); }
        void refused(const KavPlayer& human, const TypedWords& typed, PlayVerdict verdict) override {
            hints.refused(human, typed, verdict);
        }

    private:
        Hints& hints;
    };

    const DealState* dealState = nullptr;
    std::optional<ThinkingNotice> thinking;
    Advice advice{*this};
};

// The plays the expert's search weighs at a seat's turn (for each kind,
// deciding rank and length the one with the lowest extra cards, and the pass
// when it may pass), best first as the search judged them (rankedPlays), each
// with its chance that the seat's side wins; when the seat leads, grouped by
// kind, each kind where its best play stands. The same view and settings give
// the same list.
std::vector<JudgedPlay> hintList(const SeatView& view, const StrongSettings& settings);

// What to do in words about a refused line; the rules check's own reason
// lines stay as they are.
std::string explainRefusal(const KavPlayer& human, const TypedWords& typed, PlayVerdict verdict);

// A count in words, "one" to "twenty", then in digits.
std::string countWord(int n);
