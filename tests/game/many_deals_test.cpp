// Plays thousands of whole deals against a scripted person who types a
// random mix of garbage, passes and real plays, and checks the table after
// every turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>

#include "analysis/classify_pattern.h"
#include "game/game.h"
#include "players/kav_human_player.h"
#include "support/notation.h"

namespace {

// Turns a deal may take before the typist is cut off. The 401st observed turn sets stopped, the
// next line asked for is the end of input, and the test reports the deal as having no result.
constexpr int turnLimit = 400;

// Counts cards by rank alone, so two groups compare equal whatever order their cards are in. A
// face with a negative rank goes into slot 0 instead of indexing before the array.
std::array<int, rankSlots> faceCounts(const std::vector<Card>& group) {
    std::array<int, rankSlots> counts{};
    for (const Card& card : group) {
        const int rank = rankOf(card.face);
        ++counts[rank < 0 ? 0 : rank];
    }
    return counts;
}

// Equal neighbours count as sorted, so pairs and triples pass; only a weaker card directly before
// a stronger one fails.
bool sortedStrongestFirst(const std::vector<Card>& group) {
    return std::is_sorted(group.begin(), group.end(), strongerFirst);
}

// Produces the person's lines on demand, from the state of the player it types for.
class Typist : public LineSource {
public:
    // Keeps a reference, not a copy, so each line is made from the hand as it stands when the line
    // is asked for.
    Typist(const KavPlayer& player, unsigned seed) : player(player), rng(seed) {}

    // Set from outside by CheckedHuman::observePlay; from then on readLine reports the end of
    // input.
    bool stopped = false;

    ReadResult readLine(LineSink& sink) override {
        if (stopped) {
            return ReadResult::End;
        }
        sink.take(nextLine());
        return ReadResult::Line;
    }

private:
    // Gives 0 to n - 1. n must be above zero, which is why nextLine checks for an empty hand
    // before picking from it.
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

    // Works on its own copy of the cards, so shuffling leaves the caller's order alone. The typed
    // order, the uneven gaps, a leading tab in one line of four and a trailing carriage return in
    // one of five must not change what the line means. No cards give a line with nothing but
    // blanks.
    std::string join(std::vector<Card> cards) {
        std::shuffle(cards.begin(), cards.end(), rng);
        static const char* const gaps[] = {" ", "  ", "\t", " \t "};
        std::string text = pick(4) == 0 ? "\t" : "";
        for (const Card& card : cards) {
            text += card.face;
            text += gaps[pick(4)];
        }
        return pick(5) == 0 ? text + "\r" : text;
    }

    // Strings together one to five pieces: a quarter are near-miss words, a quarter single bytes
    // of any value, NUL and newline included, and half real faces. A line may therefore turn out
    // to be a legal play by chance, which is why CheckedHuman judges the result and not the line.
    std::string garbage() {
        static const char* const words[] = {"j", "Joker", "11", "1", "0", "jOKER", "10JOKER", "q", "", "A2"};
        std::string text;
        for (int n = pick(5) + 1; n > 0; --n) {
            switch (pick(4)) {
                case 0:
                    text += words[pick(10)];
                    break;
                case 1:
                    text += std::string(1, static_cast<char>(pick(256)));
                    break;
                default:
                    text += std::string(cardFaces[pick(15)]);
            }
            text += ' ';
        }
        return text;
    }

    // Of ten choices, 0 and 1 give garbage, 2 a blank line, 3 and 4 a random part of the hand, and
    // 5 to 9 the strategy's play. With at least half the lines legal, a turn gets past its refused
    // lines and the deal moves on.
    std::string nextLine() {
        const int choice = pick(10);
        if (choice < 2) {
            return garbage();
        }
        if (choice < 3) {
            return pick(2) == 0 ? "" : " \t ";
        }
        if (choice < 5 && !player.getHand().empty()) {
            // Some cards of the hand, which may or may not be a combination.
            std::vector<Card> cards = player.getHand();
            std::shuffle(cards.begin(), cards.end(), rng);
            // The + 1 keeps at least one card and never steps past the end: with two cards left
            // pick gives 0 or 1, so one or two stay; with five or more, one to five stay.
            cards.erase(cards.begin() + pick(std::min<int>(5, static_cast<int>(cards.size()))) + 1, cards.end());
            return join(cards);
        }
        // What the computer strategy would play from this hand: always legal.
        KavPlayer twin = player;
        // The twin is a plain KavPlayer, so this runs the strategy's play() and not
        // CheckedHuman's, which would come back here for a line. The real hand is untouched until
        // the typed line is accepted.
        return join(twin.play());
    }

    const KavPlayer& player;
    std::mt19937 rng;
};

// All that one deal shares between the players, the checks and the test. Faults are gathered as
// text, so the checks inside the game's callbacks need not stop it.
struct Deal {
    KavPlayer alice{"Alice"};
    KavPlayer bob{"Bob"};
    std::vector<Card> played;
    int turns = 0;
    std::vector<std::string> faults;
    std::ostringstream screen;
};

class CheckedHuman : public KavHumanPlayer {
public:
    // The typist is only stored by the base until the first turn, by which time it is built.
    CheckedHuman(Deal& deal, unsigned seed)
        : KavHumanPlayer("Ann", typist, deal.screen), deal(deal), typist(*this, seed) {}

    // Takes the hand, the lead and the group on the table before the base class plays, since they
    // are what the accepted group has to be judged against.
    std::vector<Card> play() override {
        const std::vector<Card> handBefore = getHand();
        const bool leading = leads();
        const CardPattern onTable = patternOf(getLastPlay());
        std::vector<Card> group = KavHumanPlayer::play();
        // Once the input has ended there is no play to judge, but the hand must be just what it
        // was.
        if (hasLeft()) {
            if (textOf(getHand()) != textOf(handBefore)) {
                deal.faults.emplace_back("the hand changed without a play");
            }
            return group;
        }
        const CardPattern pattern = patternOf(group);
        // An invalid group is never legal. A leader must play something; a follower may pass,
        // which is the pattern None, or must beat the table.
        const bool legal =
            pattern.type != PatternType::Invalid &&
            (leading ? pattern.type != PatternType::None : pattern.type == PatternType::None || pattern.beats(onTable));
        if (!legal) {
            deal.faults.push_back("accepted an illegal group [" + textOf(group) + "]");
        }
        // One card is taken out for each card played, so a pair must cost the hand exactly two
        // cards.
        std::vector<Card> expectedHand = handBefore;
        for (const Card& card : group) {
            expectedHand.erase(std::find(expectedHand.begin(), expectedHand.end(), card));
        }
        if (textOf(expectedHand) != textOf(getHand())) {
            deal.faults.push_back("the hand lost other cards than [" + textOf(group) + "]");
        }
        return group;
    }

    // Every player is told of every turn; this one checks the table then.
    void observePlay(int seat, std::vector<Card> group) override {
        // The cards are copied into the played pile before the group is moved on to the base
        // class, which leaves it unspecified.
        deal.played.insert(deal.played.end(), group.begin(), group.end());
        KavHumanPlayer::observePlay(seat, std::move(group));
        checkTable();
        if (++deal.turns > turnLimit) {
            typist.stopped = true;
        }
    }

private:
    // The played pile and the three hands together must always make up one deck: playing "3 3"
    // moves two cards from a hand to the pile and leaves the count for that rank as it was.
    void checkTable() {
        std::vector<Card> all = deal.played;
        for (const KavPlayer* player :
             {static_cast<const KavPlayer*>(&deal.alice), static_cast<const KavPlayer*>(&deal.bob),
              static_cast<const KavPlayer*>(this)}) {
            all.insert(all.end(), player->getHand().begin(), player->getHand().end());
            if (!sortedStrongestFirst(player->getHand())) {
                deal.faults.push_back(player->getName() + "'s hand is out of order");
            }
        }
        if (faceCounts(all) != faceCounts(makeDeck())) {
            deal.faults.push_back("cards lost or made up after turn " + std::to_string(deal.turns));
        }
    }

    Deal& deal;
    Typist typist;
};

void checkPlayLines(const std::string& transcript, std::vector<std::string>& faults) {
    std::istringstream lines(transcript);
    std::string line;
    std::string last;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(" plays:");
        if (colon != std::string::npos) {
            // " plays:" is seven characters long, so the rest starts right at the cards or at the
            // words for a pass, which are not cards and are not checked for order.
            const std::string rest = line.substr(colon + 7);
            if (rest != "YAO BU QI" && !sortedStrongestFirst(cardsOf(rest))) {
                faults.push_back("play line out of order: " + line);
            }
        }
        if (!line.empty()) {
            last = line;
        }
    }
    if (last != "Landlord wins!" && last != "Farmers win!") {
        faults.push_back("the deal ended without a result: " + last);
    }
}

}  // namespace

TEST(ManyDeals, EveryDealKeepsItsCardsAndEndsWithAResult) {
    constexpr unsigned deals = 3000;
    unsigned clean = 0;
    for (unsigned seed = 1; seed <= deals; ++seed) {
        Deal deal;
        // The typing and the dealing have separate generators, both derived from the deal number:
        // deal 1 types from seed 7936 and deals from seed 1. The number in a failure message is
        // thus enough to set up both again.
        CheckedHuman human(deal, seed * 7919u + 17u);
        std::mt19937 dealer(seed);
        std::ostringstream table;
        Game game(
            &deal.alice, &deal.bob, &human,
            [&dealer](int n) { return static_cast<int>(dealer() % static_cast<unsigned>(n)); }, table);
        game.run();
        checkPlayLines(table.str(), deal.faults);
        if (human.hasLeft()) {
            deal.faults.push_back("no result within " + std::to_string(turnLimit) + " turns");
        }
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(deal.faults.empty()) << "deal " << seed << ": " << deal.faults.front();
        clean += deal.faults.empty();
        if (!deal.faults.empty()) {
            break;
        }
    }
    EXPECT_EQ(clean, deals);
}
