#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A table's join code: words a person can read out to a friend, drawn from
// a list of 256, so each word carries eight bits.
inline constexpr int joinCodeWords = 4;
inline constexpr int joinWordCount = 256;
inline constexpr std::size_t joinWordLength = 4;
// The k-th word of the list, for k from 0 to joinWordCount - 1.
std::string_view joinWord(int k);

// A code of joinCodeWords words, the `bytes` choosing them.
std::string joinCodeOf(const std::array<unsigned char, joinCodeWords>& bytes);

// A code as typed (any case, words apart by blanks or hyphens) in its plain
// form, lower case with one blank between words; nothing, with the reason,
// when it is not joinCodeWords words of the list.
std::optional<std::string> plainJoinCode(std::string_view typed, std::string& why);
