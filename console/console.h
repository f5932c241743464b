#pragma once
// The console's text: a grid of CP866 cells with a teletype cursor that wraps and
// scrolls, and the rows that scrolled off its top, which the view can be moved back
// over. Every run-time report to the user goes through here. There are no per-cell
// attributes; the grid keeps its text while the console is hidden and across
// window-mode switches. Drawing it is display/console_layer.h.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

constexpr int CONSOLE_GLYPH_WIDTH = 8;    // console font cell, pixels
constexpr int CONSOLE_GLYPH_HEIGHT = 16;
constexpr int CONSOLE_PRINT_BUFFER = 10240;  // one console_print call, NUL included
constexpr int CONSOLE_INITIAL_ALPHA = 128;
constexpr int HISTORY_SIZE = 10;             // command lines kept for Up/Down
constexpr int CONSOLE_SCROLLBACK_ROWS = 256;  // rows kept once they leave the top of the grid

struct console_state {
    int columns, rows;                   // the grid, in cells
    std::vector<uint8_t> buffer;         // CP866 cells, row-major, columns x rows
    int row, column;                     // the teletype cursor
    bool visible;                        // shown over the window, taking the keys
    int alpha;                           // 0 transparent .. 255 opaque
    std::string line;                    // the command line typed so far
    std::string history[HISTORY_SIZE];   // the last lines run, a ring
    int history_index;                   // where the next line is stored and what Up/Down show
    std::deque<std::vector<uint8_t>> scrollback = {};  // rows that left the grid's top, oldest first
    int view_back = 0;                   // rows the view is moved back over them; 0 shows the grid
    long scrolls = 0;                    // times the grid has scrolled up since start-up
    size_t cursor = 0;                   // the line editor's cursor in line, 0 .. its length
    int prompt_row = 0, prompt_column = 0;  // the line's prompt, when the grid had scrolled
    long prompt_scrolls = 0;                // prompt_scrolls times
    int drawn_row = 0, drawn_column = 0;  // the cursor as the editor left it; elsewhere, output
    long drawn_scrolls = 0;               // came in between and the line starts again below it
    bool at_prompt = false;               // the editor waits at its prompt: output goes above the line
    FILE *echo = nullptr;                 // where printed text also goes, as UTF-8 (a headless run's stdout)
    std::string *capture = nullptr;       // when set, printed text is also appended here (CP866)
    std::string prompt = ">";             // drawn before the line (the line assembler shows its address)
    // While set, Return hands the line here instead of to the command interpreter.
    void (*line_taker)(const std::string &line) = nullptr;
};

extern console_state console;

// A grid of the given size, blank when the size is new; the same size keeps the
// text. The cursor stays, kept inside the grid.
void console_set_geometry(int columns, int rows);

// One character: 0Ah line feed, 0Dh carriage return, 08h erase back; any other
// byte is stored and the cursor advances.
void console_put_char(int ch);

// printf-style into a 10240-byte buffer, then console_put_char for each byte (and
// the text to console.echo when set). While the editor waits at its prompt the text
// goes on rows of its own where the prompt was, and the prompt with the line typed
// so far is drawn again below it (console_output_at_prompt). Output longer than the
// buffer is cut. Never pass outside text as the format.
void console_print(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A report of the machine (text/report.h) as console text: the program's sink.
void console_print_report(const std::string &text);

// Blank grid, cursor home, no prompt waiting; the rows down to the cursor go to the
// scrollback first.
void console_clear();

// Blanks from the cursor to the end of its row; the cursor stays.
void console_clear_to_end_of_line();

// Moves the view back over the scrollback (rows > 0) or forward towards the grid,
// as far as there is text.
void console_scroll_view(int rows);

// The cell the view shows at column, row (0 .. console.rows - 1): a scrollback row
// while the view is back, else the grid.
uint8_t console_view_cell(int column, int row);

// Names in columns as wide as the longest plus one, as many to a row as fit.
void console_print_columns(const std::vector<std::string> &names);
