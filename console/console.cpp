// The console grid behaves like a teletype: the cursor wraps as soon as the last
// cell of a row is written, and running off the bottom scrolls the whole grid.
#include "console/console.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include "console/line_editor.h"
#include "text/cp866.h"

console_state console = {0, 0, {}, 0, 0, false, CONSOLE_INITIAL_ALPHA, {}, {}, 0};

namespace {

constexpr uint8_t BLANK = ' ';
constexpr int LINE_FEED = 0x0A;
constexpr int CARRIAGE_RETURN = 0x0D;
constexpr int BACKSPACE = 0x08;

uint8_t &cell(int column, int row) { return console.buffer[size_t(row) * console.columns + column]; }

void back_step() {
    if (--console.column >= 0) return;
    if (console.row > 0) {
        --console.row;
        console.column = console.columns - 1;
    } else {
        console.column = 0;
    }
}

std::vector<uint8_t> grid_row(int row) {
    return std::vector<uint8_t>(&cell(0, row), &cell(0, row) + console.columns);
}

// A view that is back stays on the text it shows while more arrives below.
void keep_row(std::vector<uint8_t> row) {
    console.scrollback.push_back(std::move(row));
    if (console.scrollback.size() > size_t(CONSOLE_SCROLLBACK_ROWS)) console.scrollback.pop_front();
    if (console.view_back > 0) console_scroll_view(1);
}

void scroll_up() {
    keep_row(grid_row(0));
    ++console.scrolls;
    console.row = console.rows - 1;
    std::copy(console.buffer.begin() + console.columns, console.buffer.end(), console.buffer.begin());
    std::fill(console.buffer.end() - console.columns, console.buffer.end(), BLANK);
}

}  // namespace

void console_set_geometry(int columns, int rows) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    if (columns != console.columns || rows != console.rows || console.buffer.empty()) {
        console.columns = columns;
        console.rows = rows;
        console.buffer.assign(size_t(columns) * rows, BLANK);
    }
    // The window never shrinks, but a smaller grid must not leave the cursor outside.
    console.column = std::clamp(console.column, 0, console.columns - 1);
    console.row = std::clamp(console.row, 0, console.rows - 1);
}

void console_put_char(int ch) {
    if (console.buffer.empty()) return;  // nothing to write into before the video start-up
    switch (ch) {
    case LINE_FEED:
        ++console.row;
        console.column = 0;
        break;
    case CARRIAGE_RETURN:
        console.column = 0;
        break;
    case BACKSPACE:
        back_step();
        cell(console.column, console.row) = BLANK;
        break;
    default:
        cell(console.column, console.row) = uint8_t(ch);
        ++console.column;
        break;
    }
    if (console.column >= console.columns) {
        console.column = 0;
        ++console.row;
    }
    if (console.row >= console.rows) scroll_up();
}

void console_print(const char *format, ...) {
    char text[CONSOLE_PRINT_BUFFER];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer output at the buffer and always terminates it.
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0) return;
    if (console.echo) std::fputs(cp866_to_utf8(text).c_str(), console.echo);
    if (console.capture) *console.capture += text;
    if (console.at_prompt) {
        console_output_at_prompt(text);
        return;
    }
    for (const char *p = text; *p; ++p) console_put_char(uint8_t(*p));
}

void console_print_report(const std::string &text) { console_print("%s", text.c_str()); }

void console_clear() {
    console.at_prompt = false;  // the prompt goes with the text
    if (console.buffer.empty()) return;
    for (int row = 0; row <= console.row; ++row) keep_row(grid_row(row));
    std::fill(console.buffer.begin(), console.buffer.end(), BLANK);
    console.row = 0;
    console.column = 0;
}

void console_clear_to_end_of_line() {
    if (console.buffer.empty()) return;
    std::fill(&cell(console.column, console.row), &cell(0, console.row) + console.columns, BLANK);
}

void console_scroll_view(int rows) {
    console.view_back = std::clamp(console.view_back + rows, 0, int(console.scrollback.size()));
}

uint8_t console_view_cell(int column, int row) {
    const int back = console.view_back;
    if (row >= back) return cell(column, row - back);
    const std::vector<uint8_t> &kept = console.scrollback[console.scrollback.size() - back + row];
    return size_t(column) < kept.size() ? kept[column] : BLANK;
}

void console_print_columns(const std::vector<std::string> &names) {
    if (names.empty()) return;
    size_t longest = 0;
    for (const std::string &name : names) longest = std::max(longest, name.size());

    const int field = int(longest) + 1;
    // A name wider than the console still gets a row of its own.
    const int per_row = std::max(console.columns / field, 1);
    // A row filled to the last column has already wrapped by itself.
    const bool row_wraps_itself = per_row * field == console.columns;
    int in_row = 0;
    for (const std::string &name : names) {
        console_print("%s%s", name.c_str(), std::string(field - name.size(), ' ').c_str());
        if (++in_row == per_row) {
            in_row = 0;
            if (!row_wraps_itself) console_print("\n");
        }
    }
    if (in_row != 0) console_print("\n");
}
