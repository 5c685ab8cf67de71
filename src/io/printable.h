#pragma once

#include <string>
#include <string_view>

// The most characters printable() shows unless told otherwise.
inline constexpr int shortestCut = 32;

// Text from outside (typed by a person or written by a program) as it may be
// shown on a terminal: every C0 and C1 control, DEL and each byte of
// malformed UTF-8 becomes '?', so nothing in it can drive the terminal; past
// `longest` characters, or when `cut`, "…" follows.
std::string printable(std::string_view text, bool cut = false, int longest = shortestCut);
