// Opening the window and the display's start-up.
#include "display/video.h"
#include <cstdio>
#include <cstdlib>
#include "console/console.h"
#include "display/fonts.h"
#include "display/frame.h"
#include "display/screen.h"

SDL_Surface *display_surface;
bool full_screen;

void set_video_mode(bool full) {
    display_surface = SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_DEPTH,
                                       WINDOW_FLAGS | (full ? SDL_FULLSCREEN : 0));
    if (display_surface == nullptr) {
        std::fprintf(stderr, "Unable to set video mode %dx%d, SDL error: %s\n", WINDOW_WIDTH, WINDOW_HEIGHT,
                     SDL_GetError());
        std::exit(1);
    }
    SDL_ShowCursor(SDL_DISABLE);
    console_set_geometry(WINDOW_WIDTH / CONSOLE_GLYPH_WIDTH, WINDOW_HEIGHT / CONSOLE_GLYPH_HEIGHT);
}

void video_init(uint16_t video_memory, bool full) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "Unable to init SDL video subsystem, error: %s\n", SDL_GetError());
        std::exit(1);
    }
    screen_create_cache();
    set_video_mode(full);
    load_screen_font();
    screen_init(video_memory);
}

void toggle_full_screen() {
    full_screen = !full_screen;
    set_video_mode(full_screen);
    screen_invalidate();
    present_frame();
}
