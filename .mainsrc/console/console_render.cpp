// Console glyphs and drawing. Failures to build the glyph surface end the program:
// without it neither the console nor the indicator could be shown.
#include "console/console_render.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "console/console.h"
#include "text/cp866.h"
#include "display/fonts.h"
#include "display/rect_blend.h"
#include "display/video.h"
#include "machine/devices.h"

// A font becomes one vertical strip of glyphs in the display's pixel format, and console text,
// cursor and indicator are all blitted from that strip. The strip can only be built once the
// window exists, while the chosen transparency is kept apart from it and outlives each rebuild.
// Drawing goes straight to the window surface and blends with what is there, so the order of the
// draw calls shows in the picture.
SDL_Surface *console_glyphs;
int console_alpha = CONSOLE_INITIAL_ALPHA;
bool console_visible;
bool console_cursor_phase;
uint32_t console_cursor_ticks;

namespace {

const char *const FONT_BITMAP = "console_font.bmp";
const char *const FONT_BUILTIN = "console_font.bin";
constexpr int INDICATOR_RIGHT_OFFSET = INDICATOR_GLYPHS * CONSOLE_GLYPH_WIDTH;

// The format must hold exactly one %s, which takes SDL's error text.
[[noreturn]] void fail_with_sdl_error(const char *message_format) {
    std::fprintf(stderr, message_format, SDL_GetError());
    std::exit(1);
}

SDL_Surface *load_font_surface() {
    SDL_RWops *file = SDL_RWFromFile(FONT_BITMAP, "rb");
    // The 1 makes SDL close the file, even when loading fails. A missing or unreadable bitmap
    // leads to the built-in font.
    SDL_Surface *font = file ? SDL_LoadBMP_RW(file, 1) : nullptr;
    if (font == nullptr) font = builtin_font_surface(FONT_BUILTIN, CONSOLE_GLYPH_HEIGHT, false);
    if (font == nullptr) {
        std::fprintf(stderr, "Unable to load console font from %s, SDL error: %s\n", FONT_BITMAP, SDL_GetError());
        std::exit(1);
    }
    return font;
}

void blit_glyph(uint8_t code, int x, int y) {
    if (console_glyphs == nullptr || display_surface == nullptr) return;
    // Glyph 41h starts at y = 1040; the last, FFh, at 4080, which still fits Sint16.
    SDL_Rect source = {0, Sint16(code * CONSOLE_GLYPH_HEIGHT), CONSOLE_GLYPH_WIDTH, CONSOLE_GLYPH_HEIGHT};
    blend_rect(console_glyphs, source, display_surface, x, y);
}

void fill_black(int x, int y, int width, int height) {
    if (display_surface == nullptr) return;
    SDL_Rect area = {Sint16(x), Sint16(y), Uint16(width), Uint16(height)};
    SDL_FillRect(display_surface, &area, SDL_MapRGB(display_surface->format, 0, 0, 0));
}

// A 640-pixel window gives 616. Without a window the result is -24, but the drawing helpers return
// before using it.
int indicator_x() { return (display_surface ? display_surface->w : 0) - INDICATOR_RIGHT_OFFSET; }

}  // namespace

void console_load_font() {
    // Without a window there is no pixel format to build for; opening one sets the
    // geometry, and so comes back here.
    if (display_surface == nullptr) return;
    SDL_Surface *loaded = load_font_surface();
    SDL_Surface *converted = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) fail_with_sdl_error("Unable to optimize console font surface, SDL error: %s\n");
    // The old strip is released only once its replacement exists.
    if (console_glyphs != nullptr) SDL_FreeSurface(console_glyphs);
    console_glyphs = converted;
    recolour_surface(console_glyphs, SDL_MapRGB(console_glyphs->format, 0, 255, 0),
                     SDL_MapRGB(console_glyphs->format, 0, 0, 0));
    // The new strip has not yet been given the current setting.
    console_set_alpha(console_alpha);
}

void console_set_alpha(int alpha) {
    // Stored even before any glyphs exist; 300 becomes 255 and -5 becomes 0.
    console_alpha = std::clamp(alpha, 0, SDL_ALPHA_OPAQUE);
    if (console_glyphs == nullptr) return;  // applied when the glyphs are built
    if (SDL_SetAlpha(console_glyphs, SDL_SRCALPHA, Uint8(console_alpha)) != 0)
        fail_with_sdl_error("Unable to set alpha for console font surface, SDL error: %s\n");
}

void console_draw_background() {
    fill_black(0, 0, console_columns * CONSOLE_GLYPH_WIDTH, console_rows * CONSOLE_GLYPH_HEIGHT);
}

// Without this, letters blended over an earlier indicator would let the old ones show through.
void console_clear_indicator() {
    fill_black(indicator_x(), 0, INDICATOR_RIGHT_OFFSET, CONSOLE_GLYPH_HEIGHT);
}

void console_draw_indicator() {
    static const char *const russian = cp866("РУС");
    static const char *const latin = cp866("ЛАТ");
    const char *text = bus_devices.rus_lat_indicator == 1 ? russian : latin;
    // CP866 has one byte per letter, so i picks both the letter and its 8-pixel column.
    for (int i = 0; i < INDICATOR_GLYPHS; ++i) blit_glyph(uint8_t(text[i]), indicator_x() + i * CONSOLE_GLYPH_WIDTH, 0);
}

void console_draw_text() {
    for (int row = 0; row < console_rows; ++row)
        for (int column = 0; column < console_columns; ++column)
            blit_glyph(console_buffer[size_t(row) * console_columns + column], column * CONSOLE_GLYPH_WIDTH,
                       row * CONSOLE_GLYPH_HEIGHT);
}

// Blended over the cell's character, so it belongs after the text. The blink phase is not
// consulted here; the caller decides whether to draw.
void console_draw_cursor() {
    blit_glyph(CONSOLE_CURSOR_GLYPH, console_column * CONSOLE_GLYPH_WIDTH, console_row * CONSOLE_GLYPH_HEIGHT);
}
