#pragma once
// The one window of the program: 512 x 384 at 24 bits per pixel, windowed or full
// screen at the same size, with the mouse pointer hidden. Which of the requested
// hardware features the driver grants is its business: everything draws into
// display_surface, which keeps its contents from one flip to the next.
#include <cstdint>
#include "SDL.h"

constexpr int WINDOW_WIDTH = 512;
constexpr int WINDOW_HEIGHT = 384;
constexpr int WINDOW_DEPTH = 24;
constexpr Uint32 WINDOW_FLAGS = SDL_HWSURFACE | SDL_HWACCEL | SDL_HWPALETTE | SDL_DOUBLEBUF;  // 60000101h

extern SDL_Surface *display_surface;  // from the last SDL_SetVideoMode
extern bool full_screen;

// Start-up: video subsystem, cell cache, window, console geometry, fonts and the
// initial screen (78 x 30 at the given address). Ends the program on failure.
void video_init(uint16_t video_memory, bool full_screen);

// Reopens the window or full screen; the console is rebuilt blank. Ends the
// program on failure, with no fallback to the previous mode.
void set_video_mode(bool full_screen);

// Alt+Enter: flip full_screen, reopen, redraw everything, present a frame.
void toggle_full_screen();
