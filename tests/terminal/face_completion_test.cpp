#include "terminal/face_completion.h"

#include <gtest/gtest.h>

namespace {

TEST(FaceCompletion, PutsInOneFaceWholeTheCommonPartOfSeveralOrListsThem) {
    // A hand strongest first, as the game keeps it.
    const std::vector<std::string_view> hand{"JOKER", "joker", "2", "K", "J", "10", "3"};
    struct Case {
        std::string typed;
        std::string word;
        std::vector<std::string_view> matches;
        bool list;
    };
    const std::vector<Case> cases{
        {"1", "10", {"10"}, false},
        {"jo", "joker", {"joker"}, false},
        {"JO", "JOKER", {"JOKER"}, false},
        {"J", "J", {"JOKER", "J"}, true},  // "J" is a face and the start of "JOKER": listed
        {"", "", {"JOKER", "joker", "2", "K", "J", "10", "3"}, true},
        {"A", "A", {}, false},
        {"10", "10", {"10"}, false},
    };
    for (const Case& c : cases) {
        const FaceCompletion completion = completeFace(c.typed, hand);
        EXPECT_EQ(completion.word, c.word) << c.typed;
        EXPECT_EQ(completion.matches, c.matches) << c.typed;
        EXPECT_EQ(completion.list, c.list) << c.typed;
    }
    const FaceCompletion jokers = completeFace("j", {"JOKER", "joker", "jester"});
    EXPECT_EQ(jokers.word, "j");  // joker and jester share only the j
    EXPECT_TRUE(jokers.list);
}

}  // namespace
