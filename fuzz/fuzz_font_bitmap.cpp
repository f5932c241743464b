// Font bitmap files of any content as "rk_font.bmp": the header check runs before
// SDL's loader sees the bytes, so whatever the file holds the screen font comes out
// whole, and a file the check refuses leaves the built-in font.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "display/font_bitmap.h"
#include "display/fonts.h"
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start_machine();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    FILE *file = fopen("rk_font.bmp", "wb");
    if (file == nullptr) abort();
    fwrite(data, 1, size, file);
    fclose(file);
    load_screen_font();
    remove("rk_font.bmp");
    if (screen_font == nullptr || cursor_surface == nullptr) abort();
    const int rows = FONT_GLYPHS * SCREEN_GLYPH_HEIGHT;
    const bool refused = bytes.size() > font_bitmap_limit(rows) || !font_bitmap_problem(bytes, rows).empty();
    if (refused && (screen_font->w != FONT_WIDTH || screen_font->h != rows)) abort();
    if (screen_font->w > FONT_WIDTH || screen_font->h > rows) abort();
    return 0;
}
