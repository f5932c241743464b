// The screen renderer. Every drawing step checks for the window and its surfaces,
// because the machine programs its display controller whether or not one is open.
#include "display/screen.h"
#include <algorithm>
#include "bus/bus.h"
#include "console/console_render.h"
#include "display/fonts.h"
#include "display/rect_copy.h"
#include "display/video.h"

screen_renderer_state screen_renderer = {
    INITIAL_SCREEN_COLUMNS, INITIAL_SCREEN_ROWS, 22, 42, SCREEN_32K, 0, 0, 0, 0, {22, 50, CELL_WIDTH, 1}, true, 0, {}, {}};

namespace {

constexpr int GLYPH_LEFT = 2;  // the 6 shown columns of an 8-pixel font row

bool can_draw() { return display_surface != nullptr && screen_font != nullptr && cursor_surface != nullptr; }

void place_cursor_rect() {
    screen_renderer_state &s = screen_renderer;
    s.cursor_rect = {Sint16(s.origin_x + CELL_WIDTH * s.cursor_column),
                     Sint16(s.origin_y + CELL_HEIGHT * s.cursor_row + CURSOR_LINE), CELL_WIDTH, 1};
}

// Row 0 of the cursor surface is the lit line, row 1 the dark one.
void copy_cursor_line(bool lit) {
    if (!can_draw()) return;
    SDL_Rect source = {0, Sint16(lit ? 0 : 1), CELL_WIDTH, 1};
    copy_rect(cursor_surface, source, display_surface, screen_renderer.cursor_rect.x, screen_renderer.cursor_rect.y);
}

void draw_cursor() { copy_cursor_line(screen_renderer.cursor_blink_phase); }
void erase_cursor() { copy_cursor_line(false); }

void mark_all_stale() {
    for (int &entry : screen_renderer.cell_cache) entry = STALE_CELL;
}

}  // namespace

void screen_follow_machine() {
    const video_state &now = machine_video;
    video_state &seen = screen_renderer.followed;
    if (now.screen_address != seen.screen_address) screen_set_video_memory(now.screen_address);
    if (now.columns != seen.columns || now.rows != seen.rows) screen_set_geometry(now.columns, now.rows);
    if (now.cursor_column != seen.cursor_column || now.cursor_row != seen.cursor_row)
        screen_set_cursor(now.cursor_column, now.cursor_row);
    seen = now;
}

void screen_set_geometry(int columns, int rows) {
    screen_renderer_state &s = screen_renderer;
    columns = std::clamp(columns, 1, MAX_SCREEN_COLUMNS);
    rows = std::clamp(rows, 1, MAX_SCREEN_ROWS);
    if (columns == s.columns && rows == s.rows) return;
    if (display_surface != nullptr) SDL_FillRect(display_surface, nullptr, SDL_MapRGB(display_surface->format, 0, 0, 0));
    mark_all_stale();
    s.columns = columns;
    s.rows = rows;
    s.origin_x = (WINDOW_WIDTH - CELL_WIDTH * columns) / 2;
    s.origin_y = (WINDOW_HEIGHT - CELL_HEIGHT * rows) / 2;
    // The cursor cell is kept as the machine set it, even outside the new grid.
    erase_cursor();
    place_cursor_rect();
    draw_cursor();
}

void screen_set_cursor(int column, int row) {
    screen_renderer_state &s = screen_renderer;
    s.given_cursor_column = column;
    s.given_cursor_row = row;
    if (column < 0) column = s.columns - 1;
    if (row < 0) row = s.rows - 1;
    if (column >= s.columns) column = 0;
    if (row >= s.rows) row = 0;
    if (column == s.cursor_column && row == s.cursor_row) return;
    erase_cursor();
    s.cursor_column = column;
    s.cursor_row = row;
    place_cursor_rect();
    draw_cursor();
}

void screen_set_video_memory(uint16_t address) { screen_renderer.video_memory = address; }

void screen_invalidate() { mark_all_stale(); }

void screen_draw_cells() {
    screen_renderer_state &s = screen_renderer;
    if (!can_draw() || s.cell_cache.empty()) return;
    // The cache only remembers what stays on screen: under the console every cell
    // is drawn again each frame, beneath the translucent layer.
    const bool keep = !console_visible;
    int index = 0;
    for (int row = 0; row < s.rows; ++row) {
        const int y = s.origin_y + CELL_HEIGHT * row;
        for (int column = 0; column < s.columns; ++column, ++index) {
            int glyph = ram[uint16_t(s.video_memory + index)] & 0x7F;
            if (glyph == s.cell_cache[index]) continue;
            SDL_Rect source = {GLYPH_LEFT, Sint16(SCREEN_GLYPH_HEIGHT * glyph), CELL_WIDTH, SCREEN_GLYPH_HEIGHT};
            copy_rect(screen_font, source, display_surface, s.origin_x + CELL_WIDTH * column, y);
            if (keep) s.cell_cache[index] = glyph;
        }
    }
}

void screen_blink_cursor(uint32_t now) {
    screen_renderer_state &s = screen_renderer;
    if (int32_t(now - s.cursor_ticks) <= int32_t(CURSOR_BLINK_MS)) return;
    s.cursor_ticks = now;
    s.cursor_blink_phase = !s.cursor_blink_phase;
    draw_cursor();
}

void screen_create_cache() { screen_renderer.cell_cache.assign(MAX_SCREEN_COLUMNS * MAX_SCREEN_ROWS, STALE_CELL); }

void screen_init(uint16_t video_memory) {
    screen_renderer_state &s = screen_renderer;
    s.video_memory = video_memory;
    s.columns = INITIAL_SCREEN_COLUMNS;
    s.rows = INITIAL_SCREEN_ROWS;
    s.origin_x = (WINDOW_WIDTH - CELL_WIDTH * s.columns) / 2;
    s.origin_y = (WINDOW_HEIGHT - CELL_HEIGHT * s.rows) / 2;
    s.cursor_column = s.given_cursor_column = 0;
    s.cursor_row = s.given_cursor_row = 0;
    place_cursor_rect();
    s.cursor_blink_phase = true;
    s.cursor_ticks = 0;
    s.followed = machine_video;
    mark_all_stale();
}

void screen_release_cache() { std::vector<int>().swap(screen_renderer.cell_cache); }

int screen_columns() { return screen_renderer.columns; }
int screen_rows() { return screen_renderer.rows; }
uint16_t screen_video_memory() { return screen_renderer.video_memory; }
int screen_cursor_column() { return screen_renderer.given_cursor_column; }
int screen_cursor_row() { return screen_renderer.given_cursor_row; }
