#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "io/line_source.h"

// The most bytes of one line that the editor takes at a terminal; the rest of
// the line is dropped, and the first time it happens the person is told.
inline constexpr std::size_t longestTerminalLine = 4096;

// The person's lines read through the line editor: arrow keys and the usual
// editing keys, Up and Down through the earlier lines of this deal (kept in
// memory only), and Tab to complete a face of the hand. An empty prompt is given to the
// editor: the game prints its own.
class LineEditor : public LineSource {
public:
    // Whether the lines read from now on are kept for Up and Down.
    virtual void keepHistory(bool keep) = 0;
    // The faces Tab may complete, in the order it offers them (strongest
    // first, the hand's): asked anew at each Tab. Without it, none.
    virtual void offerFaces(std::function<std::vector<std::string_view>()> faces) = 0;
};

// The line editor when standard input and output are both terminals and the
// editor's library can be loaded now; otherwise nothing, and lines are read
// as from any other input. A run that is not interactive never loads it.
std::unique_ptr<LineEditor> openLineEditor();
