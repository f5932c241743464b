#pragma once
// The console as a translucent green-on-black layer over the whole window, and the
// РУС/ЛАТ indicator in the top right corner.
#include <cstdint>
#include "SDL.h"

extern SDL_Surface *console_glyphs;  // 8 x 4096, glyph n at y = 16n, per-surface alpha
extern int console_alpha;            // 0 transparent .. 255 opaque; starts at 128
extern bool console_visible;
extern bool console_cursor_phase;
extern uint32_t console_cursor_ticks;  // time of the cursor's last toggle

// console_glyphs from "console_font.bmp" or the built-in "console_font.bin".
void console_load_font();

// Clamps to 0..255 and applies it to console_glyphs.
void console_set_alpha(int alpha);

void console_draw_background();
void console_clear_indicator();
void console_draw_indicator();
void console_draw_text();
void console_draw_cursor();
