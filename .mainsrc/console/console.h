#pragma once
// The console's text: a grid of CP866 cells with a teletype cursor that wraps and
// scrolls (no scroll-back). Every run-time report to the user goes through here.
// There are no per-cell attributes; the grid keeps its text while the console is
// hidden.
#include <cstdint>
#include <string>
#include <vector>

constexpr int CONSOLE_GLYPH_WIDTH = 8;    // console font cell, pixels
constexpr int CONSOLE_GLYPH_HEIGHT = 16;
constexpr int CONSOLE_PRINT_BUFFER = 10240;  // one console_print call, NUL included

extern int console_columns;
extern int console_rows;
extern std::vector<uint8_t> console_buffer;  // row-major, columns x rows
extern int console_row;
extern int console_column;

// A blank grid of the given size (the cursor stays, kept inside the grid); then the
// console font and transparency are loaded again.
void console_set_geometry(int columns, int rows);

// One character: 0Ah line feed, 0Dh carriage return, 08h erase back; any other
// byte is stored and the cursor advances.
void console_put_char(int ch);

// printf-style into a 10240-byte buffer, then console_put_char for each byte.
// Output longer than the buffer is cut. Never pass outside text as the format.
void console_print(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A report of the machine (text/report.h) as console text: the program's sink.
void console_print_report(const std::string &text);

// Blank grid, cursor home.
void console_clear();

// Blanks from the cursor to the end of its row; the cursor stays.
void console_clear_to_end_of_line();
