// The screen renderer. Every drawing step checks for the window and its surfaces,
// because the machine programs its display controller whether or not one is open.
#include "display/screen.h"
#include <algorithm>
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "console/console.h"
#include "display/console_layer.h"
#include "display/crt_cells.h"
#include "display/fonts.h"
#include "display/present.h"
#include "display/rect_copy.h"
#include "display/video.h"

screen_renderer_state screen_renderer = {
    INITIAL_SCREEN_COLUMNS, INITIAL_SCREEN_ROWS, 22, 42, SCREEN_32K, 0, 0, 0, 0, {22, 50, CELL_WIDTH, 1}, true, 0, {}, {},
    SCREEN_PLAIN, -1, 0};

namespace {

constexpr int GLYPH_LEFT = 2;  // the 6 shown columns of an 8-pixel font row

bool can_draw() { return display_surface != nullptr && screen_font != nullptr && cursor_surface != nullptr; }

bool plain() { return screen_renderer.model == SCREEN_PLAIN; }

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
    display_damage(screen_renderer.cursor_rect.x, screen_renderer.cursor_rect.y, CELL_WIDTH, 1);
}

// The 8275 model draws its cursor as part of the cell it is on.
void draw_cursor() {
    if (plain()) copy_cursor_line(screen_renderer.cursor_blink_phase);
}
void erase_cursor() {
    if (plain()) copy_cursor_line(false);
}

void mark_all_stale() {
    for (int &entry : screen_renderer.cell_cache) entry = STALE_CELL;
}

// A new model or new formats: nothing on the surface can be kept.
void redraw_all() {
    display_fill_black(nullptr);
    mark_all_stale();
    place_cursor_rect();
    draw_cursor();
}

void draw_plain_cells() {
    screen_renderer_state &s = screen_renderer;
    // The cache only remembers what stays on screen: under the console every cell
    // is drawn again each frame, beneath the translucent layer.
    const bool keep = !console.visible;
    int index = 0;
    for (int row = 0; row < s.rows; ++row) {
        const int y = s.origin_y + CELL_HEIGHT * row;
        for (int column = 0; column < s.columns; ++column, ++index) {
            int glyph = ram[uint16_t(s.video_memory + index)] & 0x7F;
            if (glyph == s.cell_cache[index]) continue;
            SDL_Rect source = {GLYPH_LEFT, Sint16(SCREEN_GLYPH_HEIGHT * glyph), CELL_WIDTH, SCREEN_GLYPH_HEIGHT};
            copy_rect(screen_font, source, display_surface, s.origin_x + CELL_WIDTH * column, y);
            display_damage(s.origin_x + CELL_WIDTH * column, y, CELL_WIDTH, SCREEN_GLYPH_HEIGHT);
            if (keep) s.cell_cache[index] = glyph;
        }
    }
}

// Each cell whole from the plain or the reversed cell font, then its underline.
void draw_crt_cells() {
    static crt_cell cells[MAX_SCREEN_COLUMNS * MAX_SCREEN_ROWS];
    screen_renderer_state &s = screen_renderer;
    if (cell_fonts[0] == nullptr || cell_fonts[1] == nullptr) return;
    crt_read_cells(screen_renderer_view(), cells);
    const bool keep = !console.visible;
    const uint32_t lit = SDL_MapRGB(display_surface->format, SCREEN_GREY, SCREEN_GREY, SCREEN_GREY);
    const uint32_t dark = SDL_MapRGB(display_surface->format, 0, 0, 0);
    int index = 0;
    for (int row = 0; row < s.rows; ++row) {
        const int y = s.origin_y + CELL_HEIGHT * row;
        for (int column = 0; column < s.columns; ++column, ++index) {
            const crt_cell cell = cells[index];
            // The glyph stays in the key where its dots are hidden: now and then a
            // cell is drawn again unchanged, which costs less than a test in every cell.
            const int key = CRT_CELL_KEY | cell.look << 8 | cell.glyph;
            if (key == s.cell_cache[index]) continue;
            const int glyph = (cell.look & LOOK_DOTS) ? cell.glyph : CELL_FONT_BLANK;
            const bool reverse = cell.look & LOOK_REVERSE;
            const int x = s.origin_x + CELL_WIDTH * column;
            SDL_Rect source = {0, Sint16(CELL_FONT_LINES * glyph), CELL_WIDTH, CELL_FONT_LINES};
            copy_rect(cell_fonts[reverse], source, display_surface, x, y);
            if ((cell.look & LOOK_UNDERLINE) && s.underline_row >= 0) {
                SDL_Rect line = {Sint16(x), Sint16(y + s.underline_row), CELL_WIDTH, 1};
                SDL_FillRect(display_surface, &line, reverse ? dark : lit);
            }
            display_damage(x, y, CELL_WIDTH, CELL_HEIGHT);
            if (keep) s.cell_cache[index] = key;
        }
    }
}

}  // namespace

void screen_follow_machine() {
    const video_state &now = machine_video;
    video_state &seen = screen_renderer.followed;
    if (now.screen_address != seen.screen_address) screen_set_video_memory(now.screen_address);
    if (now.columns != seen.columns || now.rows != seen.rows) screen_set_geometry(now.columns, now.rows);
    if (now.cursor_column != seen.cursor_column || now.cursor_row != seen.cursor_row)
        screen_set_cursor(now.cursor_column, now.cursor_row);
    if (now.model != seen.model || now.row_format != seen.row_format || now.cursor_format != seen.cursor_format) {
        // The plain cursor goes before the model changes, while it is still drawn.
        erase_cursor();
        screen_renderer.model = now.model;
        screen_renderer.underline_row = crt_underline_row(now.row_format, now.cursor_format);
        redraw_all();
    }
    screen_renderer.frame = crt_frame_at(cpu.cycles);
    seen = now;
}

screen_view screen_renderer_view() {
    const screen_renderer_state &s = screen_renderer;
    return {ram,     s.video_memory, s.columns, s.rows, s.cursor_column, s.cursor_row,
            s.model, s.followed.row_format, s.followed.cursor_format, s.frame};
}

void screen_set_geometry(int columns, int rows) {
    screen_renderer_state &s = screen_renderer;
    columns = std::clamp(columns, 1, MAX_SCREEN_COLUMNS);
    rows = std::clamp(rows, 1, MAX_SCREEN_ROWS);
    if (columns == s.columns && rows == s.rows) return;
    display_fill_black(nullptr);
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
    if (!can_draw() || screen_renderer.cell_cache.empty()) return;
    if (plain())
        draw_plain_cells();
    else
        draw_crt_cells();
}

void screen_blink_cursor(uint32_t now) {
    screen_renderer_state &s = screen_renderer;
    if (!plain() || int32_t(now - s.cursor_ticks) <= int32_t(CURSOR_BLINK_MS)) return;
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
    s.model = machine_video.model;
    s.underline_row = crt_underline_row(machine_video.row_format, machine_video.cursor_format);
    s.frame = crt_frame_at(cpu.cycles);
    mark_all_stale();
}

void screen_release_cache() { std::vector<int>().swap(screen_renderer.cell_cache); }

int screen_columns() { return screen_renderer.columns; }
int screen_rows() { return screen_renderer.rows; }
uint16_t screen_video_memory() { return screen_renderer.video_memory; }
int screen_cursor_column() { return screen_renderer.given_cursor_column; }
int screen_cursor_row() { return screen_renderer.given_cursor_row; }
