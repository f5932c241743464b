#pragma once
// The one window (512 x 384, 24 bits per pixel), windowed or full screen.
#include <cstdint>
#include "SDL.h"

constexpr int WINDOW_WIDTH = 512;
constexpr int WINDOW_HEIGHT = 384;
constexpr int WINDOW_DEPTH = 24;

extern SDL_Surface *display_surface;  // from the last SDL_SetVideoMode
extern bool full_screen;

// Start-up: video subsystem, cell cache, window, console geometry, fonts and the
// initial screen (78 x 30 at the given address). Ends the program on failure.
void video_init(uint16_t video_memory, bool full_screen);

// Reopens the window or full screen; the console is rebuilt blank.
void set_video_mode(bool full_screen);

// Alt+Enter: flip full_screen, reopen, redraw everything, present a frame.
void toggle_full_screen();
