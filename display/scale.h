#pragma once
// Nearest-neighbour enlargement of glyph surfaces: every pixel becomes a block of
// zoom x zoom pixels of the same value, so that a zoomed frame is drawn by the
// same rectangle copies as an unzoomed one, from glyphs made large once.
#include "SDL.h"

// A new surface zoom times as wide and as high as source, in its pixel format
// (palette, colour key and surface alpha included). nullptr when SDL cannot make
// it; the caller frees it.
SDL_Surface *scale_surface(SDL_Surface *source, int zoom);
