#pragma once
// Getting the composed frame onto the display. Everything draws at 1x into
// display_surface (512 x 384); at a zoom, or in full screen, that is a surface of
// its own, and presenting enlarges into window_surface only the areas drawn
// since the last frame, then updates just those on the screen. At zoom 1 in a
// window the two are one surface and presenting is a plain flip.
#include "SDL.h"

constexpr int MAX_DAMAGE_RECTS = 32;  // more changed areas are merged into one

// Something was drawn into this area of display_surface (1x pixels, clipped to it).
void display_damage(int x, int y, int width, int height);

// All of display_surface is to be shown again (a new mode, a zoom).
void display_damage_all();

// Fills an area of display_surface black (nullptr: all of it) and marks it drawn.
void display_fill_black(const SDL_Rect *area);

// Shows what was drawn since the last call: enlarged into the window when the
// surfaces differ, a flip when they are one.
void display_present();
