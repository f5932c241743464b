// Screen codes to UTF-8, one table for the 128 glyphs of the character generator.
#include "display/screen_text.h"
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>
#include "display/crt_cells.h"

namespace {

constexpr uint8_t GLYPH_MASK = 0x7F;
constexpr size_t MAX_CELL_BYTES = 3;  // the longest UTF-8 text of a code

// Glyph by glyph as firmware/rk_font.txt draws them.
const char *const code_text[128] = {
    // 00h-0Fh: the 2 x 2 mosaic, bit 0 upper left, 1 upper right, 2 lower left, 3 lower right
    " ", "▘", "▝", "▀", "▖", "▌", "▞", "▛", "▗", "▚", "▐", "▜", "▄", "▙", "▟", "█",
    // 10h-1Fh: lines through the cell centre, the 50% half-tone, the four triangles
    "─", "│", "┌", "┐", "└", "┘", "├", "┤", "┬", "┴", "┼", "▒", "▲", "▼", "◄", "►",
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",
    // 60h-7Eh: the Cyrillic capitals in the machine's order; 7Fh the solid block
    "Ю", "А", "Б", "Ц", "Д", "Е", "Ф", "Г", "Х", "И", "Й", "К", "Л", "М", "Н", "О",
    "П", "Я", "Р", "С", "Т", "У", "Ж", "В", "Ь", "Ы", "З", "Ш", "Э", "Щ", "Ч", "█",
};

}  // namespace

text_area screen_text_area(int columns, int rows) {
    if (columns >= MONITOR_BUFFER_COLUMNS && rows >= MONITOR_BUFFER_ROWS)
        return {MONITOR_TEXT_COLUMN, MONITOR_TEXT_ROW, MONITOR_TEXT_COLUMNS, MONITOR_TEXT_ROWS};
    return {0, 0, columns, rows};
}

const char *screen_code_utf8(uint8_t code) { return code_text[code & GLYPH_MASK]; }

std::string screen_text(const screen_view &view) {
    // Scripts look at the screen many times a second of machine time: each code's
    // text and length are looked up once, and the text is written in place.
    static const std::vector<std::string_view> texts(std::begin(code_text), std::end(code_text));
    const text_area area = screen_text_area(view.columns, view.rows);
    // The 8275 model reads the codes out: only characters are text.
    std::vector<crt_cell> cells;
    if (view.model == SCREEN_8275) {
        cells.resize(size_t(view.columns) * view.rows);
        crt_read_cells(view, cells.data());
    }
    std::string text(size_t(area.rows) * (size_t(area.columns) * MAX_CELL_BYTES + 1), '\0');
    char *out = &text[0];
    for (int row = area.row; row < area.row + area.rows; ++row) {
        char *kept = out;  // the row up to its last character that is not a space
        for (int column = area.column; column < area.column + area.columns; ++column) {
            // The screen wraps at FFFFh as the DMA address counter does.
            uint8_t code = view.memory[uint16_t(view.address + row * view.columns + column)];
            if (!cells.empty()) {
                const crt_cell cell = cells[size_t(row) * view.columns + column];
                code = (cell.look & LOOK_TEXT) ? cell.glyph : ' ';
            }
            const std::string_view shown = texts[code & GLYPH_MASK];
            std::memcpy(out, shown.data(), shown.size());
            out += shown.size();
            if (shown != " ") kept = out;
        }
        out = kept;
        *out++ = '\n';
    }
    text.resize(size_t(out - text.data()));
    return text;
}
