// Plays one deal, the reader as the landlord against two farmers of a panel
// style, and prints after each farmer's play what the reader believes of that
// farmer: the weight of each trait's settings. For looking at the inference,
// not run by the tests.
//   climb_trait_trace STYLE [SEED [PLAYOUTS]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "players/panel_player.h"
#include "players/strategy.h"
#include "search/beliefs.h"
#include "search/strong_search.h"
#include "support/positions.h"

namespace {

using namespace packed;

// The weight of each setting of each trait, summed over the profiles.
void printTraits(int seat, const StyleBeliefs& beliefs, const std::string& what) {
    // The slots follow the order of partnerSettings and bombSettings, and the labels printed below
    // repeat that order in words. A change to either has to be made in both.
    std::array<double, 3> partner{}, bombs{}, lead{};
    double keepsBombs = 0, keepsSets = 0, holds = 0;
    for (int p = 0; p < profileCount; ++p) {
        // A profile is a whole set of traits, so its weight is added once under each trait. A
        // profile of weight 0.25 that keeps bombs whole and has `lead` 1 adds 0.25 to keepsBombs
        // and to lead[1].
        const double w = beliefs.weights[static_cast<std::size_t>(seat)][static_cast<std::size_t>(p)];
        const StyleTraits t = profileTraits(p);
        for (std::size_t k = 0; k < 3; ++k) {
            partner[k] += t.beatsPartnerWithin == partnerSettings[k] ? w : 0;
            bombs[k] += t.bombsWithin == bombSettings[k] ? w : 0;
        }
        // The trait's value serves as the index, so it has to stay within 0 to 2.
        lead[static_cast<std::size_t>(t.lead)] += w;
        keepsBombs += t.keepsBombsWhole ? w : 0;
        keepsSets += t.keepsSetsWhole ? w : 0;
        holds += t.holdsTopCards ? w : 0;
    }
    // `foretold` is a running sum, shown as a mean: 3.0 over 4 weighed gives 0.75. The divisor is
    // at least 1, so that a seat with nothing weighed yet does not divide by zero.
    std::printf(
        "seat %d foretold %.2f %-22s beats partner always/never/at 4: %.2f %.2f %.2f | bombs any/4/2: %.2f %.2f %.2f | "
        "keeps bombs %.2f sets %.2f top %.2f | leads elaborate/lowest/strongest %.2f %.2f %.2f\n",
        seat,
        beliefs.foretold[static_cast<std::size_t>(seat)] /
            static_cast<float>(std::max(1, beliefs.weighed[static_cast<std::size_t>(seat)])),
        what.c_str(), partner[0], partner[1], partner[2], bombs[0], bombs[1], bombs[2], keepsBombs, keepsSets, holds,
        lead[0], lead[1], lead[2]);
}

// Faces run from the highest rank down, one for each copy, with spaces between; an empty set of
// cards is a pass.
std::string facesOf(PackedCounts cards) {
    if (cards == 0) {
        return "pass";
    }
    std::string text;
    for (int rank = highestRank; rank >= lowestRank; --rank) {
        for (int n = 0; n < countOf(cards, rank); ++n) {
            text += std::string(text.empty() ? "" : " ") +
                    std::string(cardFaces[static_cast<std::size_t>(rank - lowestRank)]);
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || findStrategy(argv[1]) == nullptr) {
        std::fprintf(stderr, "usage: climb_trait_trace STYLE [SEED [PLAYOUTS]]\n");
        return 2;
    }
    const StrategyEntry& entry = *findStrategy(argv[1]);
    const Strategy style = entry.strategy;
    // One seed feeds the dealing, the searches, the panel's choices and the belief updates.
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    StrongSettings settings{seed, argc > 3 ? std::atoi(argv[3]) : StrongSettings::expertDefaultPlayouts, readerModel};
    std::mt19937 dealer(static_cast<std::mt19937::result_type>(seed));
    DealState deal(randomDeal(dealer));
    // Kept for the whole deal: observe updates it after each farmer's play, and the landlord's
    // next strongChoice receives it.
    StyleBeliefs beliefs;
    std::array<int, seatCount> turns{};
    int weighed = 0;
    while (deal.winner() < 0) {
        const int seat = deal.toMove();
        SeatView view = deal.view(seat);
        // Counts the seat's own earlier turns, passes included, so its third turn is number 2.
        view.turn = turns[static_cast<std::size_t>(seat)]++;
        // Only the landlord's search is given the beliefs. A farmer whose style searches uses that
        // strategy's own settings; the other styles go through panelChoice.
        const PackedCounts cards = seat == landlordSeat ? packedOf(strongChoice(view, settings, nullptr, &beliefs))
                                   : searches(style)
                                       ? packedOf(strongChoice(view, searchSettingsOf(entry, PlayerMaking{seed, 0})))
                                       : packedOf(panelChoice(style, view, seed));
        if (seat != landlordSeat) {
            // The view is the landlord's and is taken before the move is applied, so the play is
            // weighed in the position the farmer chose it in.
            SeatView seen = deal.view(landlordSeat);
            // Each observation gets a seed of its own: with seed 1 they run 7919, 7920, 7921 and
            // so on.
            beliefs.observe(seen, seat, cards, seed * 7919U + static_cast<std::uint64_t>(weighed++));
            printTraits(seat, beliefs, facesOf(cards));
        }
        PackedPlay move = packedClassify(cards);
        move.cards = cards;
        deal.apply(move);
    }
    std::printf("%s wins\n", deal.winner() == landlordSeat ? "the landlord" : "the farmers");
    return 0;
}
