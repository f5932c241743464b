#pragma once
// Rectangle copies between surfaces of the same pixel format, as SDL_BlitSurface
// does them (clipped to the source and to the target's clip rectangle), but by
// rows of memcpy. SDL's own copy of 24-bit pixels takes microseconds for a row of
// a 6-pixel glyph, which made a frame of the full screen take ten milliseconds.
#include <cstddef>
#include <cstdint>
#include "SDL.h"

// Copies area of source to (x, y) of target. Surfaces of different formats, or a
// source with a colour key or alpha, go to SDL_BlitSurface.
void copy_rect(SDL_Surface *source, SDL_Rect area, SDL_Surface *target, int x, int y);

// Whether both surfaces hold the same whole-byte pixels (more than one byte each).
bool same_pixel_layout(const SDL_Surface *source, const SDL_Surface *target);

// Calls row(to, from, bytes, context) for each row of the pixels a blit of area to
// (x, y) would touch, clipped as SDL clips, with both surfaces locked. For
// surfaces of the same layout only.
using blit_row_function = void (*)(uint8_t *to, const uint8_t *from, size_t bytes, const void *context);
void for_each_blit_row(SDL_Surface *source, SDL_Rect area, SDL_Surface *target, int x, int y, blit_row_function row,
                       const void *context);
// The row function of a plain copy.
void copy_row(uint8_t *to, const uint8_t *from, size_t bytes, const void *context);
