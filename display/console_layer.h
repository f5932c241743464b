#pragma once
// The console as a translucent green-on-black layer over the whole window, and the
// РУС/ЛАТ indicator in the top right corner. Every cell is blitted on every frame
// the console is shown; nothing is cached. The glyphs have no colour key, so the
// black cell background darkens what lies beneath too.
#include <cstdint>
#include "SDL.h"

constexpr int CONSOLE_CURSOR_GLYPH = 0x04;     // the small diamond
constexpr uint32_t CONSOLE_CURSOR_BLINK_MS = 200;  // the phase flips after more than this
constexpr int INDICATOR_GLYPHS = 3;            // "РУС" or "ЛАТ"

// What the layer draws with; the text, the cursor cell, whether it is shown and its
// opacity are the console's (console/console.h).
struct console_layer_state {
    SDL_Surface *glyphs;    // 8 x 4096, glyph n at y = 16n, per-surface alpha
    bool cursor_phase;      // true: the cursor diamond is drawn
    uint32_t cursor_ticks;  // time of the cursor's last toggle
};

extern console_layer_state console_layer;

// The glyphs from "console_font.bmp" (passed over, and said, when it does not
// fit) or the built-in "console_font.bin", converted to the display format,
// recoloured and given console.alpha. Ends the program when neither font gives a
// surface. Without a window it does nothing.
void console_load_font();

// console.alpha, clamped to 0..255, applied to the glyphs.
void console_set_alpha(int alpha);

// Opaque black over the console's area (the whole window).
void console_draw_background();
// Opaque black over the indicator's 24 x 16 area at the top right.
void console_clear_indicator();
// "РУС" or "ЛАТ" after the machine's indicator, blended like the console text.
void console_draw_indicator();
// Every cell of the view (the grid, or the scrollback over it), spaces included.
void console_draw_text();
// The diamond over the cell at the console cursor, where the view shows it.
void console_draw_cursor();
