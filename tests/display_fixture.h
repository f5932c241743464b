#pragma once
// A window under the dummy driver with a synthetic screen font whose glyphs are
// all different, so that pixel comparisons tell which glyph a cell shows.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include "SDL.h"
#include "console/console.h"
#include "display/console_layer.h"
#include "display/fonts.h"
#include "display/screen.h"
#include "display/video.h"
#include "bus/bus.h"

// Font row k of glyph g, as 6 bits for the 6 shown columns (bit 5 leftmost):
// rows 0 and 1 spell the glyph's code, row 7 is lit so every glyph marks its cell.
inline uint8_t test_glyph_row(int g, int k) {
    switch (k) {
    case 0: return uint8_t(g & 0x3F);
    case 1: return uint8_t((g >> 6) | 0x20);
    case 7: return 0x3F;
    default: return 0;
    }
}

inline void open_test_window(int depth = WINDOW_DEPTH) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    display_surface = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, depth, WINDOW_FLAGS);
    ASSERT_NE(display_surface, nullptr) << SDL_GetError();
}

inline void install_test_font() {
    SDL_Surface *bits = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8 * 256, 8, 0, 0, 0, 0);
    SDL_Color white = {255, 255, 255, 0};
    SDL_SetColors(bits, &white, 0xFF, 1);
    for (int g = 0; g < 256; ++g)
        for (int k = 0; k < 8; ++k) {
            uint8_t *line = static_cast<uint8_t *>(bits->pixels) + (8 * g + k) * bits->pitch;
            for (int x = 0; x < 8; ++x) line[x] = (x >= 2 && (test_glyph_row(g, k) & (0x20 >> (x - 2)))) ? 0xFF : 0;
        }
    if (screen_font) SDL_FreeSurface(screen_font);
    screen_font = SDL_DisplayFormat(bits);
    SDL_FreeSurface(bits);
    recolour_surface(screen_font, SDL_MapRGB(screen_font->format, 168, 168, 168), SDL_MapRGB(screen_font->format, 0, 0, 0));
    load_cursor_surface();
    load_cell_fonts();
}

inline uint32_t rgb_at(SDL_Surface *surface, int x, int y) {
    const uint8_t bpp = surface->format->BytesPerPixel;
    const uint8_t *p = static_cast<const uint8_t *>(surface->pixels) + y * surface->pitch + x * bpp;
    uint32_t value = 0;
    for (int i = 0; i < bpp; ++i) value |= uint32_t(p[i]) << (8 * i);
    uint8_t r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

constexpr uint32_t GREY = 0xA8A8A8;
constexpr uint32_t BLACK = 0;
constexpr uint32_t MARK = 0xFF0000;

inline uint32_t pixel(int x, int y) { return rgb_at(display_surface, x, y); }

// Whether the cell at (column, row) of the current grid shows glyph g, its
// cursor row and the row below it untouched by the glyph.
inline bool cell_shows(int column, int row, int g) {
    const int x0 = screen_renderer.origin_x + CELL_WIDTH * column;
    const int y0 = screen_renderer.origin_y + CELL_HEIGHT * row;
    for (int k = 0; k < 8; ++k)
        for (int x = 0; x < 6; ++x) {
            uint32_t want = (test_glyph_row(g, k) & (0x20 >> x)) ? GREY : BLACK;
            if (pixel(x0 + x, y0 + k) != want) return false;
        }
    return true;
}

// Paints a cell's glyph area in a colour no glyph has, to see whether it is redrawn.
inline void mark_cell(int column, int row) {
    SDL_Rect r = {Sint16(screen_renderer.origin_x + CELL_WIDTH * column),
                  Sint16(screen_renderer.origin_y + CELL_HEIGHT * row), CELL_WIDTH, 8};
    SDL_FillRect(display_surface, &r, SDL_MapRGB(display_surface->format, 255, 0, 0));
}

inline bool cell_marked(int column, int row) {
    return pixel(screen_renderer.origin_x + CELL_WIDTH * column, screen_renderer.origin_y + CELL_HEIGHT * row) == MARK;
}

// The window, the test font and the initial screen state over a blank screen area.
class DisplayTest : public testing::Test {
protected:
    void SetUp() override {
        open_test_window();
        install_test_font();
        screen_create_cache();
        screen_init(0x76D0);
        std::fill(ram, ram + 0x10000, 0);
        console.visible = false;
        SDL_FillRect(display_surface, nullptr, 0);
    }
};
