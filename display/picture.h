#pragma once
// A picture of the machine's screen at 1x, 512 x 384, made from screen memory, the
// grid and the character generator the window draws with: the same cells at the
// same place, grey 168 on black, with the cursor's underline lit (in the 8275
// model: attributes, blinking and the cursor as the frame of machine time shows them). Nothing of the
// emulator's own is in it: no console, no РУС/ЛАТ indicator, no zoom.
#include <array>
#include <cstdint>
#include <vector>
#include "SDL.h"
#include "display/screen_view.h"

constexpr int PICTURE_WIDTH = 512;
constexpr int PICTURE_HEIGHT = 384;
constexpr int PICTURE_GLYPHS = 128;  // the screen shows codes by their low 7 bits
constexpr int PICTURE_BYTES_PER_PIXEL = 3;

// Per glyph, 8 pixel rows of 6 bits, bit 5 the leftmost pixel.
using glyph_rows = std::array<uint8_t, PICTURE_GLYPHS * 8>;

struct picture {
    int width, height;
    std::vector<uint8_t> rgb;  // red, green, blue per pixel, rows top down, no padding
};

// Which pixels of a glyph surface (glyph c at x 2, y 8c, 6 x 8) are lit: every one
// that is not black. Pixels the surface does not have are dark.
glyph_rows glyph_rows_of(SDL_Surface *font);

// The screen of view drawn with glyphs.
picture picture_of_screen(const screen_view &view, const glyph_rows &glyphs);

// The screen as the window shows it now, from screen_font.
picture picture_of_current_screen();

// The window's last frame at 1x as it was composed, console and indicator
// included (a picture of the emulator rather than of the machine).
picture picture_of_window();
