// The 8275's reading of screen memory, one table lookup per byte: it runs once a
// frame over every cell, so the common byte (a character) takes the shortest road.
#include "display/crt_cells.h"
#include <algorithm>
#include <array>

namespace {

// Field attribute code bits (10URGGBH); the general purpose and highlight bits
// drive nothing on this machine.
constexpr uint8_t FIELD_UNDERLINE = 0x20;
constexpr uint8_t FIELD_REVERSE = 0x10;
constexpr uint8_t FIELD_BLINK = 0x02;

// Fourth reset parameter.
constexpr uint8_t LINE_COUNTER_OFFSET = 0x80;  // the line counter runs one line ahead of the picture
constexpr uint8_t NON_TRANSPARENT = 0x40;      // field attribute codes take a cell
constexpr uint8_t CURSOR_STEADY = 0x20;        // else blinking
constexpr uint8_t CURSOR_UNDERLINE = 0x10;     // else a reversed cell

// Third reset parameter.
constexpr int UNDERLINE_SHIFT = 4;
constexpr uint8_t LINES_MASK = 0x0F;  // lines per row - 1

constexpr int ROW_FIFO_CODES = 16;  // transparent codes one row can hold; later ones are lost

enum code_kind : uint8_t { CHARACTER, FIELD_CODE, BLANK, END_OF_ROW, END_OF_ROW_STOP, END_OF_SCREEN };

constexpr std::array<code_kind, 256> make_kinds() {
    std::array<code_kind, 256> kinds{};
    for (int code = 0; code < 256; ++code) {
        if (code < 0x80) kinds[code] = CHARACTER;
        else if (code < 0xC0) kinds[code] = FIELD_CODE;
        else if (code == 0xF0) kinds[code] = END_OF_ROW;
        else if (code == 0xF1) kinds[code] = END_OF_ROW_STOP;
        else if (code == 0xF2 || code == 0xF3) kinds[code] = END_OF_SCREEN;  // the rest is blank either way
        else kinds[code] = BLANK;
    }
    return kinds;
}

constexpr std::array<code_kind, 256> code_kinds = make_kinds();

constexpr crt_cell BLANKED = {0, 0};

// How a character in the field of code looks in this blink phase.
uint8_t field_look(uint8_t code, bool blink_on) {
    uint8_t look = LOOK_TEXT;
    if (code & FIELD_REVERSE) look |= LOOK_REVERSE;
    if (blink_on || !(code & FIELD_BLINK)) look |= LOOK_DOTS | ((code & FIELD_UNDERLINE) ? LOOK_UNDERLINE : 0);
    return look;
}

constexpr uint8_t blank_look(uint8_t look) { return uint8_t(look & ~(LOOK_TEXT | LOOK_DOTS)); }

void place_cursor(const screen_view &view, crt_cell *cells) {
    if (view.cursor_column < 0 || view.cursor_column >= view.columns || view.cursor_row < 0 ||
        view.cursor_row >= view.rows)
        return;
    const bool shown = (view.cursor_format & CURSOR_STEADY) || (view.frame / CURSOR_BLINK_FRAMES) % 2 == 0;
    if (!shown) return;
    crt_cell &cell = cells[view.cursor_row * view.columns + view.cursor_column];
    if (view.cursor_format & CURSOR_UNDERLINE)
        cell.look |= LOOK_UNDERLINE;
    else
        cell.look ^= LOOK_REVERSE;
}

}  // namespace

int crt_underline_row(uint8_t row_format, uint8_t cursor_format) {
    const int underline = row_format >> UNDERLINE_SHIFT;
    const int lines = (row_format & LINES_MASK) + 1;
    if (underline >= lines) return -1;  // the controller never reaches that line
    // Ahead by one, the counter says line u while the picture draws line u - 1.
    const int row = (cursor_format & LINE_COUNTER_OFFSET) ? (underline + lines - 1) % lines : underline;
    return row < CRT_CELL_LINES ? row : -1;
}

void crt_read_cells(const screen_view &view, crt_cell *cells) {
    const bool transparent = !(view.cursor_format & NON_TRANSPARENT);
    const bool blink_on = (view.frame / FIELD_BLINK_FRAMES) % 2 == 0;
    const int columns = view.columns;
    crt_cell *const end_of_frame = cells + columns * view.rows;
    uint16_t address = view.address;
    uint8_t look = field_look(0x80, blink_on);  // each frame starts with no attribute in force
    for (crt_cell *row = cells; row < end_of_frame; row += columns) {
        crt_cell *cell = row;
        crt_cell *const end_of_row = row + columns;
        bool row_ended = false;
        int fifo_codes = 0;
        while (cell < end_of_row) {
            const uint8_t code = view.memory[address++];
            if (code < 0x80 && !row_ended) {  // by far the most common byte
                *cell++ = crt_cell{code, look};
                continue;
            }
            switch (code_kinds[code]) {
            case CHARACTER: *cell++ = row_ended ? BLANKED : crt_cell{code, look}; break;
            case FIELD_CODE:
                if (transparent && fifo_codes == ROW_FIFO_CODES) {
                    *cell++ = row_ended ? BLANKED : crt_cell{0, blank_look(look)};
                    break;
                }
                look = field_look(code, blink_on);
                if (transparent) ++fifo_codes;
                else *cell++ = row_ended ? BLANKED : crt_cell{0, blank_look(look)};
                break;
            case BLANK: *cell++ = row_ended ? BLANKED : crt_cell{0, blank_look(look)}; break;
            case END_OF_ROW:
                row_ended = true;
                *cell++ = BLANKED;
                break;
            case END_OF_ROW_STOP: std::fill(cell, end_of_row, BLANKED); cell = end_of_row; break;
            case END_OF_SCREEN:
                std::fill(cell, end_of_frame, BLANKED);
                place_cursor(view, cells);
                return;
            }
        }
    }
    place_cursor(view, cells);
}
