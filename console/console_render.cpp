// Placeholder.
#include "console/console_render.h"
// Defines the layer's shared state, with alpha starting at 128; the functions have empty bodies
// and change nothing.
SDL_Surface *console_glyphs;
int console_alpha = 128;
bool console_visible;
bool console_cursor_phase;
uint32_t console_cursor_ticks;
void console_load_font() {}
void console_set_alpha(int) {}
void console_draw_background() {}
void console_clear_indicator() {}
void console_draw_indicator() {}
void console_draw_text() {}
void console_draw_cursor() {}
