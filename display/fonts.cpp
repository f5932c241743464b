// Fonts and the cursor surface. Every failure here ends the program: without its
// glyphs the window would show nothing useful.
#include "display/fonts.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "display/font_bitmap.h"
#include "display/picture.h"
#include "display/screen.h"
#include "display/video.h"
#include "storage/files.h"

SDL_Surface *screen_font;
SDL_Surface *cursor_surface;
SDL_Surface *cell_fonts[2];

namespace {

[[noreturn]] void fail(const char *message_format) {
    std::fprintf(stderr, message_format, SDL_GetError());
    std::exit(1);
}

// An 8-bit surface in the window's masks, with a palette that keeps FFh visibly
// lit through SDL_DisplayFormat whatever the order of the window's colour masks.
SDL_Surface *create_8bit_surface(int width, int height, const SDL_PixelFormat *like) {
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_HWSURFACE, width, height, 8, like ? like->Rmask : 0,
                                                like ? like->Gmask : 0, like ? like->Bmask : 0, like ? like->Amask : 0);
    if (surface != nullptr && surface->format->palette != nullptr) {
        SDL_Color lit = {255, 255, 255, 0};
        SDL_Color dark = {0, 0, 0, 0};
        SDL_SetColors(surface, &dark, FONT_DARK, 1);
        SDL_SetColors(surface, &lit, FONT_LIT, 1);
    }
    return surface;
}

const SDL_PixelFormat *window_format() { return display_surface ? display_surface->format : nullptr; }

void recolour_grey_on_black(SDL_Surface *surface) {
    recolour_surface(surface, SDL_MapRGB(surface->format, SCREEN_GREY, SCREEN_GREY, SCREEN_GREY),
                     SDL_MapRGB(surface->format, 0, 0, 0));
}

// Each pixel test-and-write by bytes per pixel; rows are pitch apart.
template <typename pixel>
void recolour_rows(SDL_Surface *surface, pixel lit, pixel dark) {
    auto *row = static_cast<uint8_t *>(surface->pixels);
    for (int y = 0; y < surface->h; ++y, row += surface->pitch) {
        auto *p = reinterpret_cast<pixel *>(row);
        for (int x = 0; x < surface->w; ++x) p[x] = p[x] ? lit : dark;
    }
}

void recolour_24bit_rows(SDL_Surface *surface, uint32_t lit, uint32_t dark) {
    const SDL_PixelFormat *f = surface->format;
    uint8_t lit_bytes[3] = {0, 0, 0}, dark_bytes[3] = {0, 0, 0};
    const uint8_t shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
    for (uint8_t shift : shifts) {
        lit_bytes[shift / 8 % 3] = uint8_t(lit >> shift);
        dark_bytes[shift / 8 % 3] = uint8_t(dark >> shift);
    }
    auto *row = static_cast<uint8_t *>(surface->pixels);
    for (int y = 0; y < surface->h; ++y, row += surface->pitch) {
        for (uint8_t *p = row, *end = row + 3 * surface->w; p < end; p += 3) {
            std::memcpy(p, (p[0] | p[1] | p[2]) ? lit_bytes : dark_bytes, 3);
        }
    }
}

}  // namespace

SDL_Surface *builtin_font_surface(const char *name, int glyph_height, bool inverted) {
    const std::string *file = file_table_lookup(name);
    if (file == nullptr) return nullptr;
    const int rows = FONT_GLYPHS * glyph_height;
    SDL_Surface *surface = create_8bit_surface(FONT_WIDTH, rows, window_format());
    if (surface == nullptr) fail("Unable to create internal font surface, SDL error: %s\n");
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const uint8_t flip = inverted ? 0xFF : 0x00;
    auto *line = static_cast<uint8_t *>(surface->pixels);
    for (int i = 0; i < rows; ++i, line += surface->pitch) {
        // A short table entry leaves its missing rows dark rather than reading past it.
        uint8_t bits = i < int(file->size()) ? uint8_t(uint8_t((*file)[i]) ^ flip) : 0;
        for (int x = 0; x < FONT_WIDTH; ++x) line[x] = (bits & (0x80 >> x)) ? FONT_LIT : FONT_DARK;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return surface;
}

void recolour_surface(SDL_Surface *surface, uint32_t lit, uint32_t dark) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    switch (surface->format->BytesPerPixel) {
    case 1: recolour_rows<uint8_t>(surface, uint8_t(lit), uint8_t(dark)); break;
    case 2: recolour_rows<uint16_t>(surface, uint16_t(lit), uint16_t(dark)); break;
    case 3: recolour_24bit_rows(surface, lit, dark); break;
    case 4: recolour_rows<uint32_t>(surface, lit, dark); break;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void load_screen_font() {
    const char *bitmap_name = "rk_font.bmp";
    SDL_Surface *loaded = load_font_bitmap(bitmap_name, FONT_GLYPHS * SCREEN_GLYPH_HEIGHT);
    if (loaded == nullptr) loaded = builtin_font_surface("rk_font.bin", SCREEN_GLYPH_HEIGHT, true);
    if (loaded == nullptr) {
        std::fprintf(stderr, "Unable to load font from %s, SDL error: %s\n", bitmap_name, SDL_GetError());
        std::exit(1);
    }
    if (screen_font != nullptr) SDL_FreeSurface(screen_font);
    screen_font = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (screen_font == nullptr) fail("Unable to optimize font surface, SDL error: %s\n");
    recolour_grey_on_black(screen_font);
    load_cursor_surface();
    load_cell_fonts();
}

void load_cursor_surface() {
    SDL_Surface *lines = create_8bit_surface(CELL_WIDTH, 2, screen_font ? screen_font->format : window_format());
    if (lines == nullptr) fail("Unable to create cursor surface, SDL error: %s\n");
    if (SDL_MUSTLOCK(lines)) SDL_LockSurface(lines);
    auto *pixels = static_cast<uint8_t *>(lines->pixels);
    std::memset(pixels, FONT_LIT, CELL_WIDTH);
    std::memset(pixels + lines->pitch, FONT_DARK, CELL_WIDTH);
    if (SDL_MUSTLOCK(lines)) SDL_UnlockSurface(lines);
    if (cursor_surface != nullptr) SDL_FreeSurface(cursor_surface);
    cursor_surface = SDL_DisplayFormat(lines);
    SDL_FreeSurface(lines);
    if (cursor_surface == nullptr) fail("Unable to optimize cursor surface, SDL error: %s\n");
    recolour_grey_on_black(cursor_surface);
}

void load_cell_fonts() {
    const glyph_rows glyphs = glyph_rows_of(screen_font);
    for (int reverse = 0; reverse < 2; ++reverse) {
        SDL_Surface *cells = create_8bit_surface(CELL_WIDTH, CELL_FONT_LINES * CELL_FONT_GLYPHS,
                                                 screen_font ? screen_font->format : window_format());
        if (cells == nullptr) fail("Unable to create cell font surface, SDL error: %s\n");
        if (SDL_MUSTLOCK(cells)) SDL_LockSurface(cells);
        auto *line = static_cast<uint8_t *>(cells->pixels);
        const uint8_t flip = reverse ? 0x3F : 0;
        for (int glyph = 0; glyph < CELL_FONT_GLYPHS; ++glyph)
            for (int k = 0; k < CELL_FONT_LINES; ++k, line += cells->pitch) {
                const bool dots = glyph < PICTURE_GLYPHS && k < SCREEN_GLYPH_HEIGHT;
                const uint8_t bits = uint8_t((dots ? glyphs[glyph * SCREEN_GLYPH_HEIGHT + k] : 0) ^ flip);
                for (int x = 0; x < CELL_WIDTH; ++x) line[x] = (bits & (0x20 >> x)) ? FONT_LIT : FONT_DARK;
            }
        if (SDL_MUSTLOCK(cells)) SDL_UnlockSurface(cells);
        if (cell_fonts[reverse] != nullptr) SDL_FreeSurface(cell_fonts[reverse]);
        cell_fonts[reverse] = SDL_DisplayFormat(cells);
        SDL_FreeSurface(cells);
        if (cell_fonts[reverse] == nullptr) fail("Unable to optimize cell font surface, SDL error: %s\n");
        recolour_grey_on_black(cell_fonts[reverse]);
    }
}
