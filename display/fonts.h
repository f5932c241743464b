#pragma once
// Glyph surfaces: fonts as one 8-pixel-wide surface with glyph n at y = n * height,
// already in the window's pixel format and colours.
#include <cstdint>
#include "SDL.h"

extern SDL_Surface *screen_font;     // grey on black, glyph c at x 2, y 8c, 6 x 8
extern SDL_Surface *cursor_surface;  // 6 x 2: row 0 lit, row 1 dark

// An 8-bit surface (FFh lit, 00h dark) from a file_table font, or nullptr when the
// table has no such name. Inverted: a 0 bit is a lit pixel. The caller frees it.
SDL_Surface *builtin_font_surface(const char *name, int glyph_height, bool inverted);

// Every non-zero pixel becomes lit, every zero pixel dark (mapped pixel values).
void recolour_surface(SDL_Surface *surface, uint32_t lit, uint32_t dark);

// screen_font from "rk_font.bmp" or the built-in "rk_font.bin", and cursor_surface.
void load_screen_font();
