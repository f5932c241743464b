#pragma once
// Shared set-up for the console tests: a blank 64 x 24 grid with the cursor home
// and no scrollback, which the machine's reports go to, and the text of a grid row.
#include <string>
#include <vector>
#include "console/console.h"
#include "console/line_editor.h"
#include "text/report.h"

inline void reset_console_grid(int columns = 64, int rows = 24) {
    report_set_sink(console_print_report);
    console.row = 0;
    console.column = 0;
    console_set_geometry(columns, rows);
    console_clear();
    console.scrollback.clear();
    console.view_back = 0;
}

// A fresh editor as after start-up: empty line, empty history, the prompt at home.
inline void reset_console_editor() {
    reset_console_grid();
    console.line.clear();
    console_start();
}

inline std::string console_row_text(int row) {
    return std::string(console.buffer.begin() + row * console.columns,
                       console.buffer.begin() + (row + 1) * console.columns);
}

// The row with its trailing blanks removed.
inline std::string console_row_trimmed(int row) {
    std::string text = console_row_text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Every row from the oldest the scrollback keeps to the grid's last, trailing
// blanks dropped: all a long listing printed, though it scrolled.
inline std::vector<std::string> console_all_rows() {
    std::vector<std::string> rows;
    for (const std::vector<uint8_t> &kept : console.scrollback) {
        std::string text(kept.begin(), kept.end());
        rows.push_back(text.erase(text.find_last_not_of(' ') + 1));
    }
    for (int row = 0; row < console.rows; ++row) rows.push_back(console_row_trimmed(row));
    return rows;
}
