#pragma once
// The emulated text screen: character codes in ram shown as 6 x 10 pixel cells
// centred in the window, redrawn only where the code changed, with a blinking
// underline cursor in pixel row 8 of its cell.
#include <cstdint>

constexpr int CELL_WIDTH = 6;
constexpr int CELL_HEIGHT = 10;
constexpr int MAX_SCREEN_COLUMNS = 85;  // 512 / 6
constexpr int MAX_SCREEN_ROWS = 38;     // 384 / 10

// Called when the machine starts its DMA channel: clamps to 1..85 x 1..38 and,
// if that is a new size, clears the window and recentres the grid.
void screen_set_geometry(int columns, int rows);

// Called when the machine loads the controller's cursor (bytes as written).
void screen_set_cursor(int column, int row);

// The emulated address of the first screen byte; cells past FFFFh wrap to 0000h.
void screen_set_video_memory(uint16_t address);

// The next frame draws every cell.
void screen_invalidate();

// Draws the cells whose code changed since they were last drawn.
void screen_draw_cells();

// Flips the cursor's blink phase when more than 149 ms passed since the last flip.
void screen_blink_cursor(uint32_t now);

int screen_columns();
int screen_rows();

// What the last screen_set_video_memory and screen_set_cursor were given.
uint16_t screen_video_memory();
int screen_cursor_column();
int screen_cursor_row();
