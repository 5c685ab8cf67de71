#include "search/packed_moves.h"

#include <algorithm>

namespace {

using namespace packed;

bool isAirplaneWithExtras(PatternType type) {
    return type == PatternType::AirplaneWithOnes || type == PatternType::AirplaneWithPairs;
}

// Writes every play of the hand kind by kind, each with what the rules make
// of it, so that nothing is sorted afterwards and almost nothing classified. The
// shapes are built so that no multiset of ranks comes twice and each one is
// read by the rules as the shape it was built as, with these exceptions,
// found where they arise:
//   - a triple with the fourth card of its own rank is the bomb, made once;
//   - four with two pairs of one rank (four plus four) is no combination;
//   - an airplane whose extra cards start with a lower rank that opens a
//     straight of five is read as that straight and refused;
//   - an airplane whose extra cards hold three or four of one rank is read
//     as another airplane, made from that one's own triples, or as none:
//     with single extra cards those are not made at all, with pairs (a four
//     as two of them) they are classified, and kept when read as built.
template <bool leading>
class PlayGenerator {
public:
    PlayGenerator(PackedCounts hand, const PackedPlay& onTable, std::vector<PackedPlay>& plays)
        : hand(hand), onTable(onTable), plays(plays) {}

    void all() {
        sameRank();
        runs(1, PatternType::Straight, shortestStraight);
        runs(2, PatternType::PairStraight, shortestPairStraight);
        runs(3, PatternType::Airplane, shortestAirplane);
        triplesAndFours();
        if ((atLeastOne(hand) & jokers) == jokers) {
            emit(PatternType::Rocket, -1, jokers);
        }
    }

private:
    // A main part and how its extra cards are added: at most `mostPerRank`
    // sets of one rank.
    struct Shape {
        PatternType kind;
        int rank;
        int length;
        int mostPerRank;
    };

    // A following turn wants the table's kind, bombs and the rocket; an
    // airplane with extra cards may be read as the other such airplane.
    bool wants(PatternType kind) const {
        return leading || kind == onTable.type || isBombOrRocket(kind) ||
               (isAirplaneWithExtras(kind) && isAirplaneWithExtras(onTable.type));
    }

    // Writes a play of its own shape (no extra cards to choose).
    void emit(PatternType type, int rank, PackedCounts cards, int length = -1) {
        play = PackedPlay{type, static_cast<std::int8_t>(rank), static_cast<std::int8_t>(length), 0};
        keep(cards);
    }

    void sameRank() {
        const PatternType kinds[] = {PatternType::Single, PatternType::Pair, PatternType::Triple, PatternType::Bomb};
        for (PackedCounts held = atLeastOne(hand); held != 0; held &= held - 1) {
            const int rank = lowestOf(held);
            for (int n = 1; n <= countOf(hand, rank); ++n) {
                if (wants(kinds[n - 1])) {
                    emit(kinds[n - 1], rank, one(rank) * static_cast<unsigned>(n));
                }
            }
        }
    }

    // Every run of `width` cards a rank, at least `shortest` ranks long; the
    // runs of triples also with every choice of extra cards.
    void runs(int width, PatternType kind, int shortest) {
        const bool extras = width == 3 && (leading || isAirplaneWithExtras(onTable.type));
        if (!wants(kind) && !extras) {
            return;
        }
        const PackedCounts held = (width == 1   ? atLeastOne(hand)
                                   : width == 2 ? atLeastTwo(hand)
                                                : atLeastThree(hand)) &
                                  sequenceRanks;
        for (PackedCounts starts = held; starts != 0; starts &= starts - 1) {
            const int start = lowestOf(starts);
            const int longest = runFrom(held, start);
            for (int length = shortest; length <= longest; ++length) {
                const PackedCounts main = sequence(start, length, width);
                if (wants(kind)) {
                    emit(kind, start, main, length);
                }
                if (extras) {
                    withExtras<1, true>({PatternType::AirplaneWithOnes, start, length, 2}, main, length);
                    withExtras<2, true>({PatternType::AirplaneWithPairs, start, length, length}, main, length);
                }
            }
        }
    }

    void triplesAndFours() {
        const bool withOne = wants(PatternType::TripleWithOne);
        const bool withPair = wants(PatternType::TripleWithPair);
        const bool fourWithTwo = wants(PatternType::FourWithTwo);
        const bool fourWithPairs = wants(PatternType::FourWithTwoPairs);
        for (PackedCounts triples = atLeastThree(hand) & plainRanks; triples != 0; triples &= triples - 1) {
            const int rank = lowestOf(triples);
            const PackedCounts triple = one(rank) * 3U;
            if (withOne) {
                withExtras<1, false>({PatternType::TripleWithOne, rank, -1, 1}, triple, 1);
            }
            if (withPair) {
                withExtras<2, false>({PatternType::TripleWithPair, rank, -1, 1}, triple, 1);
            }
            if (countOf(hand, rank) == 4) {
                const PackedCounts four = one(rank) * 4U;
                if (fourWithTwo) {
                    withExtras<1, false>({PatternType::FourWithTwo, rank, -1, 2}, four, 2);
                }
                if (fourWithPairs) {
                    withExtras<2, false>({PatternType::FourWithTwoPairs, rank, -1, 1}, four, 2);
                }
            }
        }
    }

    // The main part with `sets` sets of `size` equal extra cards from the
    // rest of the hand, in every way. A triple never takes the fourth card of
    // its own rank as its extra card: that is the bomb.
    template <int size, bool airplane>
    void withExtras(const Shape& shape, PackedCounts main, int sets) {
        current = shape;
        play = PackedPlay{shape.kind, static_cast<std::int8_t>(shape.rank), static_cast<std::int8_t>(shape.length), 0};
        pool = hand - main;
        PackedCounts usable = size == 1 ? atLeastOne(pool) : atLeastTwo(pool);
        if (shape.kind == PatternType::TripleWithOne) {
            usable &= ~one(shape.rank);
        }
        // A group of fewer than five ranks is no straight; nor is an airplane
        // with pairs (see readAsStraight).
        belowMain = size == 1 && 2 * shape.length >= shortestStraight ? one(shape.rank) - 1 : 0;
        addSets<size, airplane>(main, usable, sets, false);
    }

    // Adds `sets` more sets to `group` from the ranks of `usable`, in every
    // way, and writes each whole group. The last set is taken in one loop,
    // and a branch stops once the ranks left cannot hold the sets it needs.
    template <int size, bool airplane>
    void addSets(PackedCounts group, PackedCounts usable, int sets, bool unusual) {
        if (sets == 1) {
            lastSet<size, airplane>(group, usable, unusual);
            return;
        }
        int cardsLeft = total(pool & (usable * 0xFU));
        for (; usable != 0 && cardsLeft >= size * sets; usable &= usable - 1) {
            const PackedCounts bit = usable & (~usable + 1);
            const int count = static_cast<int>((pool >> static_cast<unsigned>(__builtin_ctzll(bit))) & 0xFU);
            cardsLeft -= count;
            const int most = std::min({sets, current.mostPerRank, count / size});
            PackedCounts more = group;
            for (int n = 1; n <= most; ++n) {
                more += bit * size;
                const bool unusualNow = unusual || (size == 2 && n >= 2);
                if (n == sets) {
                    finish<airplane>(more, unusualNow);
                } else if (n == sets - 1) {
                    lastSet<size, airplane>(more, usable & (usable - 1), unusualNow);
                } else {
                    addSets<size, airplane>(more, usable & (usable - 1), sets - n, unusualNow);
                }
            }
        }
    }

    // The last set: one from each rank of `usable`, but for those that would
    // make the group read as a straight.
    template <int size, bool airplane>
    [[gnu::always_inline]] void lastSet(PackedCounts group, PackedCounts usable, bool unusual) {
        if (airplane && !unusual) {
            for (usable &= ~straightMakers(group); usable != 0; usable &= usable - 1) {
                keep(group + (usable & (~usable + 1)) * size);
            }
            return;
        }
        for (; usable != 0; usable &= usable - 1) {
            finish<airplane>(group + (usable & (~usable + 1)) * size, unusual);
        }
    }

    template <bool airplane>
    void finish(PackedCounts group, bool unusual) {
        if (airplane && unusual) {
            const PackedPlay read = packedClassify(group);
            if (read.type == play.type && read.mainRank == play.mainRank && read.length == play.length) {
                keep(group);
            }
        } else if (!airplane || (group & belowMain) == 0 || !readAsStraight(group)) {
            keep(group);
        }
    }

    // Writes the play of the current shape with these cards, when it may be played.
    void keep(PackedCounts group) {
        play.cards = group;
        if (leading || playBeats(play, onTable)) {
            plays.push_back(play);
        }
    }

    // Whether the rules stop at a straight from the group's lowest rank, for
    // a group with cards below its airplane's triples: a run of five singles
    // from there, with no run of three pairs, makes it a straight of the wrong
    // size. An airplane with pairs has two cards of each rank it holds, so its
    // run of pairs is as long as its run of ranks, and it never stops there.
    static bool readAsStraight(PackedCounts group) {
        const PackedCounts held = atLeastOne(group) & sequenceRanks;
        const auto low = static_cast<unsigned>(__builtin_ctzll(held));
        return ((held >> low) & five) == five && (((atLeastTwo(group) & sequenceRanks) >> low) & three) != three;
    }

    // The ranks whose single card, added to the group as its last extra card,
    // makes it read as a straight. Extra cards come from the lowest rank up,
    // so the last one is above the others: it leaves the group's lowest rank
    // and its pairs as they are, and can only fill the one rank a run of five
    // from the lowest rank may still lack.
    PackedCounts straightMakers(PackedCounts group) const {
        if ((group & belowMain) == 0) {
            return 0;
        }
        const PackedCounts held = atLeastOne(group) & sequenceRanks;
        const auto low = static_cast<unsigned>(__builtin_ctzll(held));
        const PackedCounts run = five << low;
        if ((run & ~sequenceRanks) != 0 || (((atLeastTwo(group) & sequenceRanks) >> low) & three) == three) {
            return 0;
        }
        const PackedCounts lacking = run & ~held;
        return lacking == 0 ? ~PackedCounts{0} : (lacking & (lacking - 1)) == 0 ? lacking : 0;
    }

    static constexpr PackedCounts five = sequence(lowestRank, shortestStraight, 1);
    static constexpr PackedCounts three = sequence(lowestRank, shortestPairStraight, 1);

    PackedCounts hand;
    PackedPlay onTable;
    // The shape whose extra cards are being chosen, the play it makes, the
    // cards they are chosen from, the ranks below its main part.
    Shape current{};
    PackedPlay play;
    PackedCounts pool = 0;
    PackedCounts belowMain = 0;
    std::vector<PackedPlay>& plays;
};

}  // namespace

namespace {

int weight(PackedCounts cards) {
    int sum = 0;
    for (PackedCounts held = atLeastOne(cards); held != 0; held &= held - 1) {
        const int rank = lowestOf(held);
        sum += countOf(cards, rank) * rank;
    }
    return sum;
}

}  // namespace

bool lighterExtras(PackedCounts cards, PackedCounts other) {
    const int a = weight(cards);
    const int b = weight(other);
    return a != b ? a < b : lowestRankFirst(cards) < lowestRankFirst(other);
}

void keepLightestOfEachShape(const std::vector<PackedPlay>& plays, std::vector<PackedPlay>& kept) {
    kept.clear();
    for (const PackedPlay& play : plays) {
        const auto same =
            std::find_if(kept.begin(), kept.end(), [&play](const PackedPlay& other) { return sameShape(play, other); });
        if (same == kept.end()) {
            kept.push_back(play);
        } else if (lighterExtras(play.cards, same->cards)) {
            *same = play;
        }
    }
}

std::vector<PackedPlay> packedLegalMoves(PackedCounts hand, bool leading, const PackedPlay& onTable) {
    std::vector<PackedPlay> plays;
    plays.reserve(leading ? mostPlaysOfAHand : 64);
    packedLegalMoves(hand, leading, onTable, plays);
    return plays;
}

void packedLegalMoves(PackedCounts hand, bool leading, const PackedPlay& onTable, std::vector<PackedPlay>& plays) {
    plays.clear();
    if (leading) {
        PlayGenerator<true>(hand, onTable, plays).all();
    } else {
        PlayGenerator<false>(hand, onTable, plays).all();
    }
    if (!leading) {
        plays.push_back(PackedPlay{});
    }
}
