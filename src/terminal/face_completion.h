#pragma once

#include <string>
#include <string_view>
#include <vector>

// What Tab does to the word before the cursor, given the faces of the hand
// strongest first: one face that begins with it is put in whole; several put
// in what they have in common, or, once that is typed, are listed in the
// hand's order; none changes nothing.
struct FaceCompletion {
    std::string word;                       // the word as it becomes
    std::vector<std::string_view> matches;  // every face that begins with the typed word
    bool list = false;                      // several match and nothing can be added: show them
};

FaceCompletion completeFace(std::string_view typed, const std::vector<std::string_view>& faces);
