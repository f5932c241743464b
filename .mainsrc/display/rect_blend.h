#pragma once
// Blits of a surface with per-surface alpha, giving byte for byte what
// SDL_BlitSurface gives, but a whole row at a time. SDL blends 24-bit pixels one
// by one through its generic pixel routines: the 1536 glyphs of the console took
// almost 4 ms a frame.
//
// SDL rounds differently by depth: 24-bit pixels get (s*a + d*(256-a) + 255) >> 8
// per channel, 32-bit ones the same without the 255 and with the unused byte set
// to FFh; at full opacity it copies instead.
#include "SDL.h"

// Blits area of source to (x, y) of target with the source's per-surface alpha.
// Anything but 24- or 32-bit pixels of one layout with whole-byte channels, a
// source without alpha or with a colour key, or an alpha channel on either side,
// goes to SDL_BlitSurface.
void blend_rect(SDL_Surface *source, SDL_Rect area, SDL_Surface *target, int x, int y);
