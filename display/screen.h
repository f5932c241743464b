#pragma once
// The emulated text screen: the character codes the machine's DMA reads out of ram,
// shown as 6 x 10 pixel cells centred in the window, redrawn only where a cell
// changed. Two models:
// - plain: every byte is the glyph of its low 7 bits, the cursor a blinking
//   underline in pixel row 8 of its cell, blinking in host time (149 ms);
// - 8275: the bytes as the display controller reads them (display/crt_cells.h),
//   attributes, control codes, the programmed cursor and blinking in frames of
//   machine time; each cell is drawn whole, cursor included.
//
// Left out: timing. The picture follows the machine's video state
// (machine/video_ports.h) and machine time, taken once per frame; the setters only
// record state until a window exists.
#include <cstdint>
#include <vector>
#include "SDL.h"
#include "display/screen_view.h"
#include "machine/video_ports.h"

constexpr int CELL_WIDTH = 6;
constexpr int CELL_HEIGHT = 10;
constexpr int MAX_SCREEN_COLUMNS = 85;  // 512 / 6
constexpr int MAX_SCREEN_ROWS = 38;     // 384 / 10
constexpr int CURSOR_LINE = 8;            // pixel row of the cursor within its cell
constexpr uint32_t CURSOR_BLINK_MS = 149;  // the phase flips when more has passed
constexpr int STALE_CELL = -1;             // cell_cache: draw this cell next frame
constexpr int CRT_CELL_KEY = 0x1000;       // cell_cache in 8275 mode: this bit, the look << 8, the cell glyph

struct screen_renderer_state {
    int columns, rows;        // 1..85, 1..38
    int origin_x, origin_y;   // top left pixel of cell (0, 0)
    uint16_t video_memory;    // emulated address of the first screen byte
    int cursor_column, cursor_row;  // after the corrections of screen_set_cursor
    int given_cursor_column, given_cursor_row;  // as the machine wrote them
    SDL_Rect cursor_rect;     // 6 x 1 in pixel row 8 of the cursor's cell
    bool cursor_blink_phase;  // true: cursor shown
    uint32_t cursor_ticks;    // SDL_GetTicks of the last phase change
    std::vector<int> cell_cache;  // glyph (or 8275 cell key) last drawn per cell, or STALE_CELL; empty before video_init
    video_state followed;     // the machine's video state as last taken by screen_follow_machine
    screen_model model;       // as followed
    int underline_row;        // 8275: pixel row of the underline in a cell, -1 for none
    int64_t frame;            // 8275: the frame of machine time at the last follow
};

extern screen_renderer_state screen_renderer;

// Once per frame: whatever changed in the machine's video state since the last
// call (or screen_init) goes through the setters below, the address first, then
// the size, then the cursor; then the model and the controller's formats (a change
// redraws everything) and the frame of machine time.
void screen_follow_machine();

// The screen as the renderer holds it now, without following the machine first.
screen_view screen_renderer_view();

// The size the machine started its DMA channel with: clamps to 1..85 x 1..38 and,
// if that is a new size, clears the window and recentres the grid.
void screen_set_geometry(int columns, int rows);

// The cursor the machine loaded into the controller (bytes as written).
void screen_set_cursor(int column, int row);

// The emulated address of the first screen byte; cells past FFFFh wrap to 0000h,
// as the DMA address counter does.
void screen_set_video_memory(uint16_t address);

// The next frame draws every cell.
void screen_invalidate();

// Draws the cells whose code changed since they were last drawn.
void screen_draw_cells();

// Plain model: flips the cursor's blink phase when more than 149 ms passed since
// the last flip. The 8275 model's cursor is part of its cell.
void screen_blink_cursor(uint32_t now);

// video_init: a stale cell cache for the largest grid, then the initial state
// (78 x 30 at the given address, cursor at 0, 0 and shown), the machine's video
// state as it is now counting as followed. Draws nothing.
void screen_create_cache();
void screen_init(uint16_t video_memory);

// Quitting: the cell cache goes; later frames would redraw nothing.
void screen_release_cache();

int screen_columns();
int screen_rows();

// What the last screen_set_video_memory and screen_set_cursor were given.
uint16_t screen_video_memory();
int screen_cursor_column();
int screen_cursor_row();
