// Placeholder.
#include "display/video.h"
SDL_Surface *display_surface;
bool full_screen;
void video_init(uint16_t, bool) {}
void set_video_mode(bool) {}
void toggle_full_screen() {}
