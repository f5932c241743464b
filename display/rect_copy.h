#pragma once
// Rectangle copies between surfaces of the same pixel format, as SDL_BlitSurface
// does them (clipped to the source and to the target's clip rectangle), but by
// rows of memcpy. SDL's own copy of 24-bit pixels takes microseconds for a row of
// a 6-pixel glyph, which made a frame of the full screen take ten milliseconds.
#include "SDL.h"

// Copies area of source to (x, y) of target. Surfaces of different formats, or a
// source with a colour key or alpha, go to SDL_BlitSurface.
void copy_rect(SDL_Surface *source, SDL_Rect area, SDL_Surface *target, int x, int y);
