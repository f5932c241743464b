#pragma once
// Nearest-neighbour enlargement: every pixel becomes a block of zoom x zoom pixels
// of the same value. The frame is composed at 1x and enlarged into the window
// only where it changed, so a zoomed frame costs the 1x drawing plus the copy.
#include "SDL.h"

// Copies area of source (clipped to source) to target at (x, y), each pixel a
// zoom x zoom block, clipped to target. Both surfaces hold the same pixel format.
void scale_rect(SDL_Surface *source, SDL_Rect area, SDL_Surface *target, int zoom, int x, int y);
