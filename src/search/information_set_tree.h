#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "search/deal_state.h"

// A tree of the plays that may follow a decision, as the chooser sees them,
// grown over many sampled deals: one node per sequence of plays, whatever
// the hidden cards. At its later turns the chooser picks among its
// candidates (the strong search's: the lightest extras of each shape, and the
// pass); the other seats, whose hands differ from deal to deal, pick among
// what the playout styles would play in the sampled deal, the pass, and when
// they lead their lowest single, pair and triple. Each seat picks for its own
// side by the upper confidence bound of its plays' results, so the playouts
// meet the others' best answers found so far rather than one style's; but a
// seat given a profile of the trait family for the walk (a seat of the other
// side whose play the chooser has come to foretell) makes that profile's play.
class InformationSetTree {
public:
    // How far a seat looks past the plays that did best so far.
    static constexpr double exploration = 0.7;

    // The most nodes it grows to; past that, walks end where the tree does.
    static constexpr int mostNodes = 1 << 16;

    // `budget`: the most walks, for each adds at most one node.
    InformationSetTree(int chooser, int budget);

    // Walks down the tree in the sampled deal, the chooser's `first` play
    // first, until it adds a node or the deal ends; `deal` is left where the
    // walk stopped, to be played out.
    // With `profiles`, each other seat's profile of the trait family in the
    // sampled deal (-1: none), whose play is then that seat's only choice.
    void descend(DealState& deal, const PackedPlay& first,
                 const std::array<std::int16_t, seatCount>* profiles = nullptr);
    // Counts the outcome of the deal last walked, won by `winner`'s side (-1:
    // by neither), on every node of the walk.
    void record(int winner);

private:
    struct Node {
        PackedPlay play{};  // the play that led here
        int seat = -1;      // the seat that made it
        int visits = 0;     // walks through the node
        int wins = 0;       // of those, won by the seat's side
        int available = 0;  // walks that could have made the play here
        int firstChild = -1;
        int nextSibling = -1;
        int playsBegin = -1;  // the chooser's candidates here, once listed
        int playsCount = 0;
    };

    bool full() const { return nodes.size() >= static_cast<std::size_t>(mostNodes); }
    int childMaking(int node, PackedCounts cards) const;
    int addChild(int node, const PackedPlay& play, int seat);
    // The plays a seat other than the chooser may make here, into `here`.
    void listPlays(const DealState& deal);
    // The chooser's candidates of a node, listed once.
    void listChooserPlays(Node& at, const DealState& deal);
    // The child of the chooser's node to go to, as choose.
    std::pair<int, bool> chooseAmongCandidates(int node, const DealState& deal);
    // The upper confidence bound of the child, counting this walk as one that could make its play.
    double boundOf(Node& child) const;
    // The node to go to next (-1: one to add, in a full tree), and whether
    // it was just added.
    std::pair<int, bool> choose(int node, const DealState& deal);

    int chooser;
    const std::array<std::int16_t, seatCount>* walkProfiles = nullptr;
    std::vector<Node> nodes;               // the root first
    std::vector<PackedPlay> chooserPlays;  // the candidates of every chooser's node
    // The child each of those candidates leads to, -1 until it is added: a
    // chooser's node finds its children without a search.
    std::vector<int> chooserChildren;
    std::vector<int> path;
    // Working lists, kept so that a walk allocates nothing once they have room.
    std::vector<PackedPlay> here;
    std::vector<PackedPlay> generated;
    std::vector<PackedPlay> lightest;
};
