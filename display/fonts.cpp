// Placeholder.
#include "display/fonts.h"
SDL_Surface *screen_font;
SDL_Surface *cursor_surface;
SDL_Surface *builtin_font_surface(const char *, int, bool) { return nullptr; }
void recolour_surface(SDL_Surface *, uint32_t, uint32_t) {}
void load_screen_font() {}
