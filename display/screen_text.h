#pragma once
// The machine's screen as UTF-8 text: one line per row of the text area, trailing
// spaces dropped. Letters and signs become their Unicode characters, the Cyrillic
// set at 60h-7Eh Unicode Cyrillic capitals, the mosaic and line graphics the
// nearest block and box-drawing characters. In the plain model codes 80h-FFh read
// as their low seven bits, as the screen shows them; in the 8275 model only the
// characters the controller shows are text, in the cells it shows them in (its
// attribute and control codes, and what they blank, are spaces).
//
// The text area: on a grid of at least 78 x 30 (the monitor's buffer), the 64 x 25
// cells from row 3, column 8, which is what the monitor prints into and the
// picture tube shows; on a smaller grid, which a program has set up for itself,
// the whole grid.
#include <cstdint>
#include <string>
#include "display/screen_view.h"

constexpr int MONITOR_BUFFER_COLUMNS = 78;
constexpr int MONITOR_BUFFER_ROWS = 30;
constexpr int MONITOR_TEXT_COLUMN = 8;  // first visible cell of a buffer row
constexpr int MONITOR_TEXT_ROW = 3;     // first visible buffer row
constexpr int MONITOR_TEXT_COLUMNS = 64;
constexpr int MONITOR_TEXT_ROWS = 25;

struct text_area {
    int column, row;     // top left cell within the grid
    int columns, rows;
};

// The text area of a grid of that size.
text_area screen_text_area(int columns, int rows);

// The UTF-8 character that a screen code shows (codes 00h and 20h are a space).
const char *screen_code_utf8(uint8_t code);

// The text area's rows as UTF-8, each ending in a line feed.
std::string screen_text(const screen_view &view);
