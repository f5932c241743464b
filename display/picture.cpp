// The screen picture, drawn pixel by pixel into plain memory: it is made once per
// screenshot, so clarity wins over speed here.
#include "display/picture.h"
#include <algorithm>
#include "display/crt_cells.h"
#include "display/fonts.h"
#include "display/screen.h"
#include "display/video.h"

namespace {

constexpr int GLYPH_LEFT = 2;  // the 6 shown columns of an 8-pixel font row
constexpr int GLYPH_ROWS = 8;

bool lit_at(SDL_Surface *font, int x, int y) {
    if (x >= font->w || y >= font->h) return false;
    const int bpp = font->format->BytesPerPixel;
    const uint8_t *p = static_cast<const uint8_t *>(font->pixels) + y * font->pitch + x * bpp;
    uint32_t value = 0;
    for (int i = 0; i < bpp; ++i) value |= uint32_t(p[i]) << (8 * i);
    uint8_t r, g, b;
    SDL_GetRGB(value, font->format, &r, &g, &b);
    return (r | g | b) != 0;
}

void light(picture &image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    uint8_t *p = &image.rgb[(size_t(y) * image.width + x) * PICTURE_BYTES_PER_PIXEL];
    p[0] = p[1] = p[2] = SCREEN_GREY;
}

}  // namespace

glyph_rows glyph_rows_of(SDL_Surface *font) {
    glyph_rows rows{};
    if (font == nullptr) return rows;
    if (SDL_MUSTLOCK(font) && SDL_LockSurface(font) < 0) return rows;
    for (int glyph = 0; glyph < PICTURE_GLYPHS; ++glyph)
        for (int k = 0; k < GLYPH_ROWS; ++k) {
            uint8_t bits = 0;
            for (int x = 0; x < CELL_WIDTH; ++x)
                if (lit_at(font, GLYPH_LEFT + x, GLYPH_ROWS * glyph + k)) bits |= uint8_t(0x20 >> x);
            rows[glyph * GLYPH_ROWS + k] = bits;
        }
    if (SDL_MUSTLOCK(font)) SDL_UnlockSurface(font);
    return rows;
}

namespace {

// The 8275 model: every line of every cell, the cursor among them.
void draw_crt_cells(picture &image, const screen_view &view, const glyph_rows &glyphs, int origin_x, int origin_y) {
    std::vector<crt_cell> cells(size_t(view.columns) * view.rows);
    crt_read_cells(view, cells.data());
    const int underline_row = crt_underline_row(view.row_format, view.cursor_format);
    for (int row = 0; row < view.rows; ++row)
        for (int column = 0; column < view.columns; ++column) {
            const crt_cell cell = cells[size_t(row) * view.columns + column];
            for (int k = 0; k < CELL_HEIGHT; ++k) {
                uint8_t bits = (cell.look & LOOK_DOTS) && k < GLYPH_ROWS ? glyphs[cell.glyph * GLYPH_ROWS + k] : 0;
                if ((cell.look & LOOK_UNDERLINE) && k == underline_row) bits = 0x3F;
                if (cell.look & LOOK_REVERSE) bits ^= 0x3F;
                for (int x = 0; x < CELL_WIDTH; ++x)
                    if (bits & (0x20 >> x)) light(image, origin_x + CELL_WIDTH * column + x, origin_y + CELL_HEIGHT * row + k);
            }
        }
}

}  // namespace

picture picture_of_screen(const screen_view &given, const glyph_rows &glyphs) {
    picture image{PICTURE_WIDTH, PICTURE_HEIGHT,
                  std::vector<uint8_t>(size_t(PICTURE_WIDTH) * PICTURE_HEIGHT * PICTURE_BYTES_PER_PIXEL, 0)};
    screen_view view = given;
    view.columns = std::clamp(view.columns, 1, MAX_SCREEN_COLUMNS);
    view.rows = std::clamp(view.rows, 1, MAX_SCREEN_ROWS);
    const int columns = view.columns;
    const int rows = view.rows;
    const int origin_x = (PICTURE_WIDTH - CELL_WIDTH * columns) / 2;
    const int origin_y = (PICTURE_HEIGHT - CELL_HEIGHT * rows) / 2;
    if (view.model == SCREEN_8275) {
        draw_crt_cells(image, view, glyphs, origin_x, origin_y);
        return image;
    }
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const uint8_t code = view.memory[uint16_t(view.address + row * columns + column)];
            const uint8_t *glyph = &glyphs[(code & (PICTURE_GLYPHS - 1)) * GLYPH_ROWS];
            for (int k = 0; k < GLYPH_ROWS; ++k)
                for (int x = 0; x < CELL_WIDTH; ++x)
                    if (glyph[k] & (0x20 >> x))
                        light(image, origin_x + CELL_WIDTH * column + x, origin_y + CELL_HEIGHT * row + k);
        }
    // The cursor may lie outside a grid that shrank under it: it is drawn where
    // its cell would be, as the window draws it.
    for (int x = 0; x < CELL_WIDTH; ++x)
        light(image, origin_x + CELL_WIDTH * view.cursor_column + x,
              origin_y + CELL_HEIGHT * view.cursor_row + CURSOR_LINE);
    return image;
}

picture picture_of_current_screen() { return picture_of_screen(screen_current_view(), glyph_rows_of(screen_font)); }

picture picture_of_window() {
    picture image{PICTURE_WIDTH, PICTURE_HEIGHT,
                  std::vector<uint8_t>(size_t(PICTURE_WIDTH) * PICTURE_HEIGHT * PICTURE_BYTES_PER_PIXEL, 0)};
    SDL_Surface *frame = display_surface;
    if (frame == nullptr || (SDL_MUSTLOCK(frame) && SDL_LockSurface(frame) < 0)) return image;
    const int bpp = frame->format->BytesPerPixel;
    for (int y = 0; y < std::min(frame->h, PICTURE_HEIGHT); ++y)
        for (int x = 0; x < std::min(frame->w, PICTURE_WIDTH); ++x) {
            const uint8_t *p = static_cast<const uint8_t *>(frame->pixels) + y * frame->pitch + x * bpp;
            uint32_t value = 0;
            for (int i = 0; i < bpp; ++i) value |= uint32_t(p[i]) << (8 * i);
            uint8_t *out = &image.rgb[(size_t(y) * PICTURE_WIDTH + x) * PICTURE_BYTES_PER_PIXEL];
            SDL_GetRGB(value, frame->format, &out[0], &out[1], &out[2]);
        }
    if (SDL_MUSTLOCK(frame)) SDL_UnlockSurface(frame);
    return image;
}
