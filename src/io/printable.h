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

// Text from outside as a line of a text file holds it: a backslash as "\\", and
// each control character, DEL and byte of malformed UTF-8 as "\xHH", so
// that a record stays one line of UTF-8 text per item.
std::string escapeText(std::string_view text);
// The text back, or false in `ok` for a backslash that starts no escape.
std::string unescapeText(std::string_view text, bool& ok);
