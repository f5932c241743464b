// The console grid behaves like a teletype: the cursor wraps as soon as the last
// cell of a row is written, and running off the bottom scrolls the whole grid.
#include "console/console.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include "console/console_render.h"

int console_columns;
int console_rows;
std::vector<uint8_t> console_buffer;
int console_row;
int console_column;

namespace {

constexpr uint8_t BLANK = ' ';
constexpr int LINE_FEED = 0x0A;
constexpr int CARRIAGE_RETURN = 0x0D;
constexpr int BACKSPACE = 0x08;

uint8_t &cell(int column, int row) { return console_buffer[size_t(row) * console_columns + column]; }

void back_step() {
    if (--console_column >= 0) return;
    if (console_row > 0) {
        --console_row;
        console_column = console_columns - 1;
    } else {
        console_column = 0;
    }
}

void scroll_up() {
    console_row = console_rows - 1;
    std::copy(console_buffer.begin() + console_columns, console_buffer.end(), console_buffer.begin());
    std::fill(console_buffer.end() - console_columns, console_buffer.end(), BLANK);
}

}  // namespace

void console_set_geometry(int columns, int rows) {
    console_columns = std::max(columns, 1);
    console_rows = std::max(rows, 1);
    console_buffer.assign(size_t(console_columns) * console_rows, BLANK);
    // The window never shrinks, but a smaller grid must not leave the cursor outside.
    console_column = std::clamp(console_column, 0, console_columns - 1);
    console_row = std::clamp(console_row, 0, console_rows - 1);
    console_load_font();
}

void console_put_char(int ch) {
    if (console_buffer.empty()) return;  // nothing to write into before the video start-up
    switch (ch) {
    case LINE_FEED:
        ++console_row;
        console_column = 0;
        break;
    case CARRIAGE_RETURN:
        console_column = 0;
        break;
    case BACKSPACE:
        back_step();
        cell(console_column, console_row) = BLANK;
        break;
    default:
        cell(console_column, console_row) = uint8_t(ch);
        ++console_column;
        break;
    }
    if (console_column >= console_columns) {
        console_column = 0;
        ++console_row;
    }
    if (console_row >= console_rows) scroll_up();
}

void console_print(const char *format, ...) {
    char text[CONSOLE_PRINT_BUFFER];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer output at the buffer and always terminates it.
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0) return;
    for (const char *p = text; *p; ++p) console_put_char(uint8_t(*p));
}

void console_print_report(const std::string &text) { console_print("%s", text.c_str()); }

void console_clear() {
    std::fill(console_buffer.begin(), console_buffer.end(), BLANK);
    console_row = 0;
    console_column = 0;
}

void console_clear_to_end_of_line() {
    if (console_buffer.empty()) return;
    std::fill(&cell(console_column, console_row), &cell(0, console_row) + console_columns, BLANK);
}
