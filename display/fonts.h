#pragma once
// Glyph surfaces: fonts held as one 8-pixel-wide surface with glyph n at
// y = n * glyph height, converted once to the window's pixel format and coloured
// once, so that drawing a glyph is a plain rectangle copy.
#include <cstdint>
#include "SDL.h"

constexpr int SCREEN_GLYPH_HEIGHT = 8;  // rows per glyph of "rk_font.bin"
constexpr int FONT_GLYPHS = 256;
constexpr int FONT_WIDTH = 8;
constexpr uint8_t FONT_LIT = 0xFF;   // pixel value of a lit pixel before recolouring
constexpr uint8_t FONT_DARK = 0x00;
constexpr uint8_t SCREEN_GREY = 168;  // red, green and blue of the screen's lit pixels

constexpr int CELL_FONT_GLYPHS = 129;  // the 128 glyphs, then a blank cell
constexpr int CELL_FONT_BLANK = 128;
constexpr int CELL_FONT_LINES = 10;    // a whole screen cell: the glyph's 8 rows and 2 dark ones

extern SDL_Surface *screen_font;     // grey on black, glyph c at x 2, y 8c, 6 x 8
extern SDL_Surface *cursor_surface;  // 6 x 2: row 0 lit, row 1 dark
// The glyphs of screen_font as whole cells for the 8275 model, glyph c at x 0,
// y 10c, 6 x 10: [0] grey on black, [1] reversed, black on grey.
extern SDL_Surface *cell_fonts[2];

// An 8-bit surface (FFh lit, 00h dark) from a file_table font, or nullptr when the
// table has no such name. Inverted: a 0 bit is a lit pixel. The caller frees it.
SDL_Surface *builtin_font_surface(const char *name, int glyph_height, bool inverted);

// Every non-zero pixel becomes lit, every zero pixel dark (mapped pixel values),
// in surfaces of 1, 2, 3 or 4 bytes per pixel.
void recolour_surface(SDL_Surface *surface, uint32_t lit, uint32_t dark);

// screen_font from "rk_font.bmp" or the built-in "rk_font.bin", then
// cursor_surface. A bitmap that does not fit is said and passed over. Needs the
// window; ends the program on any other failure.
void load_screen_font();

// cursor_surface alone, in the window's format (part of load_screen_font).
void load_cursor_surface();

// cell_fonts from screen_font as it is now (part of load_screen_font).
void load_cell_fonts();
