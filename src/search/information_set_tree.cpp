#include "search/information_set_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "search/packed_moves.h"
#include "search/strong_search.h"
#include "search/styles.h"
#include "search/traits.h"

namespace {

// Room made beforehand: a walk is as long as a deal, a few dozen turns.
constexpr std::size_t longestWalk = 128;

// The natural logarithm of a count of at least one, to five digits or so:
// the exponent of its double and a short series in its mantissa. A
// confidence bound needs no more, and so the search does without the maths
// library, which every run of the game would otherwise load.
double logOfCount(int count) {
    constexpr int mantissaBits = 52;
    constexpr std::uint64_t mantissaMask = (std::uint64_t{1} << mantissaBits) - 1;
    constexpr int exponentBias = 1023;
    constexpr double ln2 = 0.6931471805599453;
    const double value = count;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int exponent = static_cast<int>(bits >> mantissaBits) - exponentBias;  // the sign bit is clear
    const std::uint64_t mantissaBitsOfOne = (bits & mantissaMask) | (std::uint64_t{exponentBias} << mantissaBits);
    double mantissa = 0.0;  // from 1 to 2
    std::memcpy(&mantissa, &mantissaBitsOfOne, sizeof mantissa);
    // ln m = 2 artanh t with t = (m - 1) / (m + 1), below a third.
    const double t = (mantissa - 1.0) / (mantissa + 1.0);
    const double t2 = t * t;
    const double series = t * (1.0 + t2 * (1.0 / 3.0 + t2 * (1.0 / 5.0 + t2 * (1.0 / 7.0 + t2 / 9.0))));
    return exponent * ln2 + 2.0 * series;
}

}  // namespace

InformationSetTree::InformationSetTree(int chooser, int budget) : chooser(chooser) {
    nodes.reserve(static_cast<std::size_t>(std::min(budget, mostNodes - 1)) + 1);
    nodes.emplace_back();
    path.reserve(longestWalk);
    here.reserve(mostPlaysOfAHand);
    generated.reserve(mostPlaysOfAHand);
    lightest.reserve(mostPlaysOfAHand);
}

void InformationSetTree::descend(DealState& deal, const PackedPlay& first,
                                 const std::array<std::int16_t, seatCount>* profiles) {
    walkProfiles = profiles;
    path.clear();
    path.push_back(0);
    int node = childMaking(0, first.cards);
    bool added = node < 0;
    if (added && !full()) {
        node = addChild(0, first, chooser);
    }
    deal.apply(first);
    if (node < 0) {
        return;  // the tree is full: counted on the root alone
    }
    path.push_back(node);
    while (!added && deal.winner() < 0) {
        std::tie(node, added) = choose(node, deal);
        if (node < 0) {
            return;  // the tree is full, and its edge is reached
        }
        deal.apply(nodes[static_cast<std::size_t>(node)].play);
        path.push_back(node);
    }
}

void InformationSetTree::record(int winner) {
    for (const int at : path) {
        Node& node = nodes[static_cast<std::size_t>(at)];
        ++node.visits;
        node.wins += node.seat >= 0 && winner >= 0 && sameSide(node.seat, winner) ? 1 : 0;
    }
}

int InformationSetTree::childMaking(int node, PackedCounts cards) const {
    for (int c = nodes[static_cast<std::size_t>(node)].firstChild; c >= 0;
         c = nodes[static_cast<std::size_t>(c)].nextSibling) {
        if (nodes[static_cast<std::size_t>(c)].play.cards == cards) {
            return c;
        }
    }
    return -1;
}

int InformationSetTree::addChild(int node, const PackedPlay& play, int seat) {
    Node child;
    child.play = play;
    child.seat = seat;
    child.available = 1;
    child.nextSibling = nodes[static_cast<std::size_t>(node)].firstChild;
    const int at = static_cast<int>(nodes.size());
    nodes.push_back(child);
    nodes[static_cast<std::size_t>(node)].firstChild = at;
    return at;
}

void InformationSetTree::listChooserPlays(Node& at, const DealState& deal) {
    // The chooser's hand and the table follow from the plays that lead
    // here, so its candidates are the same in every sampled deal.
    if (at.playsBegin >= 0) {
        return;
    }
    here.clear();
    packedLegalMoves(deal.hand(chooser), deal.leading(), deal.onTable(), generated);
    searchCandidates(generated, greedyMove(deal).cards, lightest, here);
    at.playsBegin = static_cast<int>(chooserPlays.size());
    at.playsCount = static_cast<int>(here.size());
    chooserPlays.insert(chooserPlays.end(), here.begin(), here.end());
    chooserChildren.insert(chooserChildren.end(), here.size(), -1);
}

void InformationSetTree::listPlays(const DealState& deal) {
    here.clear();
    const auto add = [this](const PackedPlay& play) {
        for (const PackedPlay& listed : here) {
            if (listed.cards == play.cards) {
                return;
            }
        }
        here.push_back(play);
    };
    const int profile = walkProfiles != nullptr ? (*walkProfiles)[static_cast<std::size_t>(deal.toMove())] : -1;
    if (profile >= 0) {
        here.push_back(traitMove(profileTraits(profile), deal));
        return;
    }
    for (const PackedPlay& play : everyStyleMove(deal)) {
        add(play);
    }
    if (!deal.leading()) {
        add(PackedPlay{});
        return;
    }
    // The lowest of each of the plainest kinds, found as when beating
    // nothing of that kind; a bomb found instead is no such lead.
    for (const PatternType kind : {PatternType::Single, PatternType::Pair, PatternType::Triple}) {
        const PackedPlay play = packedGreedyChoice(deal.hand(deal.toMove()), false, kind, belowEveryRank, 1);
        if (play.type == kind) {
            add(play);
        }
    }
}

double InformationSetTree::boundOf(Node& child) const {
    ++child.available;
    return static_cast<double>(child.wins) / child.visits +
           exploration * std::sqrt(logOfCount(child.available) / child.visits);
}

std::pair<int, bool> InformationSetTree::chooseAmongCandidates(int node, const DealState& deal) {
    listChooserPlays(nodes[static_cast<std::size_t>(node)], deal);
    const Node& at = nodes[static_cast<std::size_t>(node)];
    const auto begin = static_cast<std::size_t>(at.playsBegin);
    const auto count = static_cast<std::size_t>(at.playsCount);
    int best = -1;
    double bestBound = -1.0;
    for (std::size_t k = begin; k < begin + count; ++k) {
        const int child = chooserChildren[k];
        if (child < 0) {
            if (full()) {
                return {-1, true};
            }
            const int added = addChild(node, chooserPlays[k], chooser);
            chooserChildren[k] = added;
            return {added, true};
        }
        const double bound = boundOf(nodes[static_cast<std::size_t>(child)]);
        if (bound > bestBound) {
            bestBound = bound;
            best = child;
        }
    }
    return {best, false};
}

std::pair<int, bool> InformationSetTree::choose(int node, const DealState& deal) {
    if (deal.toMove() == chooser) {
        return chooseAmongCandidates(node, deal);
    }
    listPlays(deal);
    int best = -1;
    double bestBound = -1.0;
    for (const PackedPlay& play : here) {
        const int child = childMaking(node, play.cards);
        if (child < 0) {
            return full() ? std::make_pair(-1, true) : std::make_pair(addChild(node, play, deal.toMove()), true);
        }
        const double bound = boundOf(nodes[static_cast<std::size_t>(child)]);
        if (bound > bestBound) {
            bestBound = bound;
            best = child;
        }
    }
    return {best, false};
}
