// Opening the window and the display's start-up.
#include "display/video.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "console/console.h"
#include "display/fonts.h"
#include "display/console_layer.h"
#include "display/frame.h"
#include "display/present.h"
#include "display/screen.h"
#include "display/zoom.h"

SDL_Surface *display_surface;
SDL_Surface *window_surface;
bool full_screen;
int window_zoom = MIN_ZOOM;
int display_zoom = MIN_ZOOM;
int picture_x, picture_y;
int desktop_width, desktop_height;

namespace {

SDL_Surface *own_surface;  // display_surface when it is not the window itself

// The 1x surface in the window's pixel format: the window itself when it is
// exactly the picture, else a surface of its own, kept while the format holds.
void choose_display_surface() {
    const bool window_is_picture = display_zoom == 1 && picture_x == 0 && picture_y == 0 &&
                                   window_surface->w == WINDOW_WIDTH && window_surface->h == WINDOW_HEIGHT;
    if (window_is_picture) {
        display_surface = window_surface;
        return;
    }
    const SDL_PixelFormat *f = window_surface->format;
    if (own_surface != nullptr && (own_surface->format->BitsPerPixel != f->BitsPerPixel ||
                                   own_surface->format->Rmask != f->Rmask || own_surface->format->Gmask != f->Gmask ||
                                   own_surface->format->Bmask != f->Bmask)) {
        SDL_FreeSurface(own_surface);
        own_surface = nullptr;
    }
    if (own_surface == nullptr) {
        own_surface = SDL_CreateRGBSurface(SDL_SWSURFACE, WINDOW_WIDTH, WINDOW_HEIGHT, f->BitsPerPixel, f->Rmask,
                                           f->Gmask, f->Bmask, f->Amask);
        if (own_surface == nullptr) {
            std::fprintf(stderr, "Unable to create the picture surface, SDL error: %s\n", SDL_GetError());
            std::exit(1);
        }
        if (f->palette != nullptr && own_surface->format->palette != nullptr)
            SDL_SetColors(own_surface, f->palette->colors, 0, f->palette->ncolors);
    }
    display_surface = own_surface;
    SDL_FillRect(display_surface, nullptr, SDL_MapRGB(display_surface->format, 0, 0, 0));
}

}  // namespace

void set_video_mode(bool full) {
    // Full screen at the desktop's own size, so that nothing is stretched; where
    // that size is unknown, the picture's.
    const bool desktop_known = desktop_width > 0 && desktop_height > 0;
    const int width = full ? (desktop_known ? desktop_width : WINDOW_WIDTH) : WINDOW_WIDTH * window_zoom;
    const int height = full ? (desktop_known ? desktop_height : WINDOW_HEIGHT) : WINDOW_HEIGHT * window_zoom;
    window_surface = SDL_SetVideoMode(width, height, WINDOW_DEPTH, WINDOW_FLAGS | WINDOW_ANY_FORMAT | (full ? SDL_FULLSCREEN : 0));
    if (window_surface == nullptr) {
        std::fprintf(stderr, "Unable to set video mode %dx%d, SDL error: %s\n", width, height, SDL_GetError());
        std::exit(1);
    }
    // Whatever size the driver granted, the picture takes the largest zoom it holds.
    const zoom_placement placement = zoom_for_full_screen(window_surface->w, window_surface->h);
    display_zoom = placement.zoom;
    picture_x = placement.x;
    picture_y = placement.y;
    SDL_FillRect(window_surface, nullptr, SDL_MapRGB(window_surface->format, 0, 0, 0));
    choose_display_surface();
    display_damage_all();
    SDL_ShowCursor(SDL_DISABLE);
    console_set_geometry(WINDOW_WIDTH / CONSOLE_GLYPH_WIDTH, WINDOW_HEIGHT / CONSOLE_GLYPH_HEIGHT);
    console_load_font();
}

void video_init(uint16_t video_memory, bool full) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "Unable to init SDL video subsystem, error: %s\n", SDL_GetError());
        std::exit(1);
    }
    // Before the first mode is set this is the desktop; afterwards it would be the window.
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    desktop_width = info ? info->current_w : 0;
    desktop_height = info ? info->current_h : 0;
    window_zoom = zoom_for_window(desktop_width, desktop_height);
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

void set_window_zoom(int zoom) {
    window_zoom = std::clamp(zoom, MIN_ZOOM, MAX_ZOOM);
    if (full_screen) return;
    set_video_mode(false);
    screen_invalidate();
    present_frame();
}
