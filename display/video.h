#pragma once
// The one window of the program. The machine's picture is 512 x 384; the window
// shows it at a whole zoom (each pixel a block of zoom x zoom), which starts as
// the largest that leaves a quarter of the desktop free. Full screen takes the
// display's own size and the largest zoom it holds, the picture centred on
// black. Requested at 24 bits per pixel (any depth the display has is taken), with the mouse pointer hidden. Which of
// the requested hardware features the driver grants is its business: everything
// draws at 1x into display_surface, which keeps its contents from one frame to
// the next (display/present.h gets it onto the screen).
#include <cstdint>
#include "SDL.h"

constexpr int WINDOW_WIDTH = 512;   // the picture at 1x
constexpr int WINDOW_HEIGHT = 384;
constexpr int WINDOW_DEPTH = 24;
constexpr Uint32 WINDOW_FLAGS = SDL_HWSURFACE | SDL_HWACCEL | SDL_HWPALETTE | SDL_DOUBLEBUF;  // 60000101h
// 24 bits are asked for, but a display of another depth is taken as it is: SDL would
// otherwise convert every presented pixel from a 24-bit shadow, which at zoom 3
// made a frame with the console shown take 11-19 ms in X instead of 2-4.
constexpr Uint32 WINDOW_ANY_FORMAT = SDL_ANYFORMAT;

extern SDL_Surface *display_surface;  // 512 x 384, everything draws here
extern SDL_Surface *window_surface;   // from the last SDL_SetVideoMode; display_surface at zoom 1 in a window
extern bool full_screen;
extern int window_zoom;               // the window's zoom, 1..4
extern int display_zoom;              // the zoom shown now (full screen's own there)
extern int picture_x, picture_y;      // the picture's top left corner in window_surface
extern int desktop_width, desktop_height;  // as SDL found it before the first mode; 0 when unknown

// Start-up: video subsystem, the desktop's size and the window's zoom, cell cache,
// window, console geometry, fonts and the initial screen (78 x 30 at the given
// address). Ends the program on failure.
void video_init(uint16_t video_memory, bool full_screen);

// Reopens the window (at window_zoom) or full screen; the console is rebuilt
// blank. Ends the program on failure, with no fallback to the previous mode.
void set_video_mode(bool full_screen);

// Alt+Enter: flip full_screen, reopen, redraw everything, present a frame.
void toggle_full_screen();

// zoom and Alt+1..Alt+4: the window's zoom, clamped to 1..4; the window is
// reopened at once, full screen keeps its own zoom until the window returns.
void set_window_zoom(int zoom);
