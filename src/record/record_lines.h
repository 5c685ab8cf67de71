#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The words a record is written in, for its writer and its reader alike.

// The first line of every record file: the format and its version.
inline constexpr std::string_view recordFirstLine = "climb-record 1";

// Every kind of line of a deal, in the order they stand in it; each begins
// with its keyword.
enum class RecordLine : std::uint8_t {
    Deal,
    Match,
    Seat,
    You,
    Hand,
    Extra,
    Bidding,
    Bid,
    RefusedBid,
    Redeal,
    Doubling,
    Call,
    RefusedCall,
    Played,
    Refused,
    Forfeit,
    End,
    Score,
    Count
};
inline constexpr auto recordLineCount = static_cast<std::size_t>(RecordLine::Count);

inline constexpr std::array<std::string_view, recordLineCount> recordKeywords{
    "deal",   "match",    "seat", "you",          "hand",   "extra",   "bidding", "bid", "refused-bid",
    "redeal", "doubling", "call", "refused-call", "played", "refused", "forfeit", "end", "score"};

constexpr std::string_view keyword(RecordLine line) { return recordKeywords[static_cast<std::size_t>(line)]; }

// Each kind has a keyword of its own: a table one short would leave the
// last kinds empty.
constexpr bool keywordsDistinct() {
    for (std::size_t k = 0; k < recordLineCount; ++k) {
        for (std::size_t j = 0; j < k; ++j) {
            if (recordKeywords[k].empty() || recordKeywords[j] == recordKeywords[k]) {
                return false;
            }
        }
    }
    return !recordKeywords[0].empty();
}
static_assert(keywordsDistinct(), "every kind of record line has a keyword of its own");

// The kind of line a keyword begins, or nothing for a word that is none.
constexpr std::optional<RecordLine> recordLineOf(std::string_view word) {
    for (std::size_t k = 0; k < recordLineCount; ++k) {
        if (recordKeywords[k] == word) {
            return static_cast<RecordLine>(k);
        }
    }
    return std::nullopt;
}

// Whether a line (without its line break) is a deal line, which begins a deal.
constexpr bool beginsDeal(std::string_view line) {
    const std::string_view deal = keyword(RecordLine::Deal);
    return line.substr(0, deal.size()) == deal && (line.size() == deal.size() || line[deal.size()] == ' ');
}

// How a recorded deal ended, and the word of its end line for each.
enum class RecordEnd : std::uint8_t { Landlord, Farmers, Unfinished, Count };
inline constexpr std::array<std::string_view, static_cast<std::size_t>(RecordEnd::Count)> endWords{
    "landlord", "farmers", "unfinished"};

constexpr std::string_view endWord(RecordEnd end) { return endWords[static_cast<std::size_t>(end)]; }

// A played line's word for a pass.
inline constexpr std::string_view passWord = "pass";

// A comment line begins with it; the blank after it is not part of the comment.
inline constexpr char commentMark = '#';
