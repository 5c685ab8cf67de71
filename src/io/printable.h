#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The number of characters of UTF-8 text, as columns.
int columnsOf(std::string_view text);

// Cuts text into lines of at most `width` columns at blanks; what carries
// on is set in by two blanks.
std::vector<std::string> wrapText(const std::string& text, int width);

// What stands for a character whose bytes are no UTF-8.
inline constexpr char32_t replacementCharacter = 0xFFFD;

// The length of the well-formed UTF-8 character at the start of `text`, or 0
// when its first byte begins none.
std::size_t characterLength(std::string_view text);

// The character, sent as UTF-8, that begins with the byte `first`, the rest
// of its bytes asked of `more` (which answers -1 when none comes in time):
// its code point, or the replacement character for a byte that begins none
// or a character cut short. A byte that does not continue the character is
// left in `held` to begin the next one; otherwise `held` is -1. So a key
// never waits for bytes that are not coming, whatever the locale says.
char32_t readCharacter(unsigned char first, const std::function<int()>& more, int& held);

// The UTF-8 bytes of a code point, appended to `text`.
void appendCharacter(std::string& text, char32_t c);
