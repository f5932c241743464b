#pragma once
// Font bitmaps on disk ("rk_font.bmp", "console_font.bmp"): read bounded and
// without blocking, and every header field SDL's loader would trust checked
// first, so that a broken or hostile file is refused with a message instead of
// reading or writing past a buffer. Only what fits the glyph table is taken: at
// most 8 pixels wide and at most the table's rows high (narrower or shorter is
// fine, the glyph copies are clipped); the depths SDL reads uncompressed (1, 4, 8,
// 16, 24, 32 bits; bit fields at 16 and 32).
#include <cstddef>
#include <string>
#include "SDL.h"

constexpr size_t BMP_FILE_HEADER = 14;      // "BM", file size, reserved, pixel offset
constexpr size_t BMP_LARGEST_INFO = 124;    // BITMAPV5HEADER
constexpr size_t BMP_LARGEST_PALETTE = 256 * 4;
constexpr size_t BMP_MASKS = 12;            // red, green, blue bit fields
constexpr size_t BMP_LARGEST_ROW = 4 * 8;   // 8 pixels of 32 bits

// Why these file bytes are no font bitmap of at most rows rows (Russian, UTF-8), or
// empty. Pure: looks at the bytes only.
std::string font_bitmap_problem(const std::string &file, int rows);

// The largest font bitmap file of at most rows rows that is read at all.
size_t font_bitmap_limit(int rows);

// The bitmap named name in the current directory as an SDL surface, or nullptr:
// silently when there is no such file, else with a report (text/report.h) naming
// the file and why. The caller converts and frees it.
SDL_Surface *load_font_bitmap(const char *name, int rows);
