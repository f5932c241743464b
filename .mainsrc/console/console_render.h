#pragma once
// The console as a translucent green-on-black layer over the whole window, and the
// РУС/ЛАТ indicator in the top right corner. Every cell is blitted on every frame
// the console is shown; nothing is cached. The glyphs have no colour key, so the
// black cell background darkens what lies beneath too.
#include <cstdint>
#include "SDL.h"

constexpr int CONSOLE_INITIAL_ALPHA = 128;
constexpr int CONSOLE_CURSOR_GLYPH = 0x04;     // the small diamond
constexpr uint32_t CONSOLE_CURSOR_BLINK_MS = 200;  // the phase flips after more than this
constexpr int INDICATOR_GLYPHS = 3;            // "РУС" or "ЛАТ"

extern SDL_Surface *console_glyphs;  // 8 x 4096, glyph n at y = 16n, per-surface alpha
extern int console_alpha;            // 0 transparent .. 255 opaque; starts at 128
extern bool console_visible;
extern bool console_cursor_phase;
extern uint32_t console_cursor_ticks;  // time of the cursor's last toggle

// console_glyphs from "console_font.bmp" or the built-in "console_font.bin",
// converted to the display format, recoloured and given console_alpha. Ends the
// program when neither font gives a surface.
void console_load_font();

// Clamps to 0..255 and applies it to console_glyphs.
void console_set_alpha(int alpha);

// Opaque black over the console's area (the whole window).
void console_draw_background();
// Opaque black over the indicator's 24 x 16 area at the top right.
void console_clear_indicator();
// "РУС" or "ЛАТ" after rus_lat_indicator, blended like the console text.
void console_draw_indicator();
// Every cell of the grid, spaces included.
void console_draw_text();
// The diamond over the cell at the console cursor.
void console_draw_cursor();
