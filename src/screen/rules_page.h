#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/card_pattern.h"

// A kind of combination as the rules page of the help shows it: its name and
// what it is, as the manual says them, an example, and a play that beats the
// example without being a bomb or the rocket (none for those two).
struct KindOnPage {
    PatternType type;
    std::string_view name;
    std::string_view what;
    std::string_view example;
    std::string_view beatenBy;  // "a higher pair"; for the rocket, "nothing"
    std::string_view beatingExample;
};

inline constexpr std::array<KindOnPage, patternTypeCount - 2> kindsOnPage{{
    {PatternType::Single, "Single", "one card", "7", "a higher single", "8"},
    {PatternType::Pair, "Pair", "two cards of one rank", "9 9", "a higher pair", "10 10"},
    {PatternType::Triple, "Triple", "three cards of one rank", "5 5 5", "a higher triple", "6 6 6"},
    {PatternType::TripleWithOne, "Triple with one",
     "a triple and one card of another rank, a joker too (the fourth card of the triple's rank makes a bomb)",
     "8 8 8 3", "a higher triple with one", "9 9 9 4"},
    {PatternType::TripleWithPair, "Triple with pair", "a triple and a pair of another rank; the two jokers are no pair",
     "8 8 8 4 4", "a higher triple with pair", "J J J 3 3"},
    {PatternType::Straight, "Straight", "five or more consecutive ranks, one card each, from 3 up to A", "3 4 5 6 7",
     "as many cards from a higher rank", "4 5 6 7 8"},
    {PatternType::PairStraight, "Pair straight", "three or more consecutive pairs, from 3 up to A", "5 5 6 6 7 7",
     "as many pairs from a higher rank", "6 6 7 7 8 8"},
    {PatternType::FourWithTwo, "Four with two",
     "four cards of one rank and any two other cards: two singles, a pair, or the two jokers", "6 6 6 6 3 9",
     "a higher four with two", "7 7 7 7 3 4"},
    {PatternType::FourWithTwoPairs, "Four with two pairs",
     "four cards of one rank and pairs of two other ranks; the jokers are no pair", "6 6 6 6 3 3 9 9",
     "a higher four with two pairs", "8 8 8 8 4 4 5 5"},
    {PatternType::Airplane, "Airplane", "two or more consecutive triples, from 3 up to A", "7 7 7 8 8 8",
     "as many triples from a higher rank", "8 8 8 9 9 9"},
    {PatternType::AirplaneWithOnes, "Airplane with singles", "an airplane and as many extra cards as it has triples",
     "3 3 3 4 4 4 7 9", "a higher one, of any length", "4 4 4 5 5 5 10 J"},
    {PatternType::AirplaneWithPairs, "Airplane with pairs", "an airplane and as many extra pairs as it has triples",
     "3 3 3 4 4 4 7 7 9 9", "a higher one, of any length", "5 5 5 6 6 6 3 3 4 4"},
    {PatternType::Bomb, "Bomb", "four cards of one rank", "4 4 4 4", "a higher bomb; and by the rocket", "5 5 5 5"},
    {PatternType::Rocket, "Rocket", "both jokers", "joker JOKER", "nothing", ""},
}};

// The rules page: every kind of combination with its example and what beats
// it, then how a combination is beaten, in lines of at most `width` columns.
std::vector<std::string> rulesPageLines(int width);
