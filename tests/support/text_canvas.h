/*
 * Keeps in memory what is drawn through the Canvas interface, so that it can be read back. Drawing
 * fills two grids of the same size, characters and paints, at the same positions; a later draw
 * replaces an earlier one. Reading does not check its indexes, while drawing clips to the grid.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal/canvas.h"

// A canvas of plain text, each cell a character and its paint, as a screen
// would show them.
class TextCanvas : public Canvas {
public:
    TextCanvas(int rows, int columns)
        : height(rows),
          width(columns),
          cells(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(columns), " ")),
          paints(static_cast<std::size_t>(rows), std::vector<Paint>(static_cast<std::size_t>(columns), Paint::Plain)) {}

    int rows() const override { return height; }
    int columns() const override { return width; }

    void put(int row, int column, std::string_view text, Paint paint) override {
        // A row outside the grid is dropped whole and does not count as cut off.
        if (row < 0 || row >= height) {
            return;
        }
        std::size_t at = 0;
        for (int c = column; at < text.size(); ++c) {
            std::size_t length = 1;
            // UTF-8 continuation bytes (10xxxxxx) stay with their lead byte: "é", C3 A9, fills one
            // cell, not two.
            while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0U) == 0x80U) {
                ++length;
            }
            if (c >= 0 && c < width) {
                cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] =
                    std::string(text.substr(at, length));
                paints[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] = paint;
            } else if (c >= width) {
                // Only the right edge is recorded; characters left of column 0 vanish silently.
                overflowed = true;
            }
            at += length;
        }
    }

    // The row as text, without the blanks at its end.
    std::string row(int r) const {
        std::string text;
        for (const std::string& cell : cells[static_cast<std::size_t>(r)]) {
            text += cell;
        }
        // On an all-blank row the search gives npos, and npos + 1 wraps to 0: an empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    Paint paintAt(int r, int c) const { return paints[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; }
    // Whether anything was drawn past the right edge.
    bool cutOff() const { return overflowed; }

private:
    int height;
    int width;
    std::vector<std::vector<std::string>> cells;
    std::vector<std::vector<Paint>> paints;
    bool overflowed = false;
};
