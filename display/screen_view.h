#pragma once
// What the machine's screen is made of, gathered for the readers that do not draw
// into the window: the screen picture and the screen text.
#include <cstdint>
#include "machine/video_ports.h"

struct screen_view {
    const uint8_t *memory;          // the 64 KB address space
    uint16_t address;               // emulated address of the first screen byte
    int columns, rows;              // the grid, 1..85 x 1..38
    int cursor_column, cursor_row;  // the cursor cell as the renderer draws it
    screen_model model;             // how the bytes are read
    uint8_t row_format, cursor_format;  // the controller's last two reset parameters in force
    int64_t frame;                  // the frame of machine time, for blinking
};

// The screen as the renderer shows it with the machine's video state taken now:
// its grid, address, cursor, and ram.
screen_view screen_current_view();
