/*
 * Filters the faces by prefix, then shortens the first match against each match in turn to find
 * what they share.
 */
#include "terminal/face_completion.h"

#include <utility>

FaceCompletion completeFace(std::string_view typed, const std::vector<std::string_view>& faces) {
    std::vector<std::string_view> matches;
    for (const std::string_view face : faces) {
        if (face.substr(0, typed.size()) == typed) {
            matches.push_back(face);
        }
    }
    if (matches.empty()) {
        return {std::string(typed), {}, false};
    }
    std::string_view common = matches.front();
    for (const std::string_view face : matches) {
        std::size_t same = 0;
        while (same < common.size() && same < face.size() && common[same] == face[same]) {
            ++same;
        }
        // Never shorter than the typed word, since every match begins with it.
        common = common.substr(0, same);
    }
    // With J typed, J and JOKER share only J, so both are listed.
    const bool list = matches.size() > 1 && common.size() == typed.size();
    return {std::string(common), std::move(matches), list};
}
