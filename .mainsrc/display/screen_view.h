#pragma once
// What the machine's screen is made of, gathered for the readers that do not draw
// into the window: the screen picture and the screen text.
#include <cstdint>

struct screen_view {
    const uint8_t *memory;          // the 64 KB address space
    uint16_t address;               // emulated address of the first screen byte
    int columns, rows;              // the grid, 1..85 x 1..38
    int cursor_column, cursor_row;  // the cursor cell as the renderer draws it
};

// The screen as the renderer shows it now: its grid, address, cursor, and ram.
screen_view screen_current_view();
