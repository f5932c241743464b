#pragma once
// Shared set-up for the console tests: a blank 64 x 24 grid with the cursor home,
// which the machine's reports go to, and the text of a grid row.
#include <string>
#include "console/console.h"
#include "console/line_editor.h"
#include "text/report.h"

inline void reset_console_grid(int columns = 64, int rows = 24) {
    report_set_sink(console_print_report);
    console_row = 0;
    console_column = 0;
    console_set_geometry(columns, rows);
}

// A fresh editor as after start-up: empty line, empty history, the prompt at home.
inline void reset_console_editor() {
    reset_console_grid();
    console_line.clear();
    console_start();
}

inline std::string console_row_text(int row) {
    return std::string(console_buffer.begin() + row * console_columns,
                       console_buffer.begin() + (row + 1) * console_columns);
}

// The row with its trailing blanks removed.
inline std::string console_row_trimmed(int row) {
    std::string text = console_row_text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}
