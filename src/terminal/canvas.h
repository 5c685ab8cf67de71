#pragma once

#include <cstddef>
#include <string_view>

#include "io/printable.h"

// How a piece of text is painted: the screen turns each into colours, or,
// on a terminal without them, into bold, underline and reverse video.
enum class Paint {
    Plain,
    Strong,     // names, the player to move
    Faint,      // what is only said in passing
    Heading,    // the title and the labels of each part
    Two,        // the 2s, the highest of the plain faces
    Joker,      // the lower joker, "joker"
    HighJoker,  // the higher joker, "JOKER": a colour of its own, not only a case
    Marked,     // cards marked to be played
    Cursor,     // the card the arrow keys stand on
    Warning,    // a refused play, a question
    count
};

inline constexpr std::size_t paintCount = static_cast<std::size_t>(Paint::count);

// Somewhere to draw text by row and column, counted from the top left;
// whatever falls outside is cut off.
class Canvas {
public:
    virtual int rows() const = 0;
    virtual int columns() const = 0;
    // UTF-8 text on one row, one column a character.
    virtual void put(int row, int column, std::string_view text, Paint paint = Paint::Plain) = 0;

protected:
    ~Canvas() = default;
};
