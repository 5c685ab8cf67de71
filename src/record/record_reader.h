#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/line_source.h"
#include "record/deal_record.h"

// The reader of records checks every line against the rules as it reads it,
// from the cards each seat was dealt: whose turn it is, that the cards are
// held, that they beat the table, that a refused line is one the rules
// refuse (its words split as the game splits them), and that the end says
// who went out. A computer seat is judged as the game judges a computer: a
// group that the rules read as no combination (the greedy players' four
// plus four) is accepted from it, and so is the greedy strategy's own
// answer where that does not beat the table; the person's plays must be
// what the rules accept.

// The longest line a record may hold, and the most bytes of lines a deal
// may hold: far more than the game writes (a name keeps 1,024 bytes, a
// refused line 21 words of 32), so that reading stays bounded whatever the
// file holds.
inline constexpr std::size_t longestRecordLine = 8192;
inline constexpr std::size_t mostBytesOfADeal = std::size_t{1} << 24U;

// A deal as read, or a stretch of the file that could not be: `error` names
// the file and the first line not accepted ("deals.rec:14: Bob's 9 9 does
// not beat Alice's pair of 10"), and `deal` holds what was read of it.
struct DealRead {
    DealRecord deal;
    std::string error;  // empty when every line of the deal was accepted
};

// Reads a record deal by deal, holding one deal and at most
// `longestRecordLine` bytes of a line at a time. A deal that holds a line
// that cannot be accepted is reported at that line, and the reading goes on
// at the next deal line, as if the deal were not there. A first line that
// is no record's, or a file that cannot be read, ends the reading with its
// error.
class RecordReader {
public:
    RecordReader(LineSource& lines, std::string_view fileName);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;
    RecordReader(RecordReader&&) = delete;
    RecordReader& operator=(RecordReader&&) = delete;

    // The next deal or unreadable stretch, in the order of the file; false
    // once the file is over.
    bool next(DealRead& read);

    // The checks of the lines, one at a time, whatever gives them.
    struct Reader;

private:
    LineSource& lines;
    std::unique_ptr<Reader> reader;
};

// Every deal of a record held in a text, and the errors in their order.
struct RecordRead {
    std::vector<DealRecord> deals;
    std::string error;                // the first error, or empty when every line was accepted
    std::vector<std::string> errors;  // every error
};

RecordRead readRecord(std::string_view text, std::string_view fileName);

// How to mend the end of a record whose writer was stopped at any point:
// keep the first `keep` bytes of `tail` (the end of the file, from the start
// of a line) and write `add` after them. The last deal is kept as far as its
// lines are accepted, with its end: "end unfinished", or who won when the
// last play went out; a deal with no play, refused line or forfeit yet is
// dropped, as its opening lines may not be whole; a last line without its
// line break is kept when it is accepted whole.
struct RecordMend {
    std::size_t keep = 0;
    std::string add;
};

RecordMend mendRecordEnd(std::string_view tail);
