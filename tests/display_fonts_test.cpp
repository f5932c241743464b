// Glyph surfaces: building from the table, recolouring in every pixel format,
// the on-disk bitmap font and the cursor surface.
#include <cstdio>
#include <cstring>
#include "report_catcher.h"
#include "storage/files.h"
#include "tests/display_fixture.h"

namespace {

uint32_t raw_pixel(SDL_Surface *s, int x, int y) {
    const uint8_t bpp = s->format->BytesPerPixel;
    const uint8_t *p = static_cast<const uint8_t *>(s->pixels) + y * s->pitch + x * bpp;
    uint32_t value = 0;
    for (int i = 0; i < bpp; ++i) value |= uint32_t(p[i]) << (8 * i);
    return value;
}

void put_raw_pixel(SDL_Surface *s, int x, int y, uint32_t value) {
    uint8_t *p = static_cast<uint8_t *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    for (int i = 0; i < s->format->BytesPerPixel; ++i) p[i] = uint8_t(value >> (8 * i));
}

}  // namespace

TEST(RecolourSurface, EveryPixelFormatAndRowPadding) {
    struct {
        int depth;
        uint32_t r, g, b;
    } formats[] = {
        {8, 0, 0, 0},
        {16, 0xF800, 0x07E0, 0x001F},
        {24, 0xFF0000, 0x00FF00, 0x0000FF},
        {24, 0x0000FF, 0x00FF00, 0xFF0000},  // the other byte order
        {32, 0x00FF0000, 0x0000FF00, 0x000000FF},
    };
    for (const auto &f : formats) {
        // Six pixels of three bytes make rows that are not a multiple of four bytes.
        SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 6, 2, f.depth, f.r, f.g, f.b, 0);
        ASSERT_NE(s, nullptr);
        const int bpp = s->format->BytesPerPixel;
        std::memset(s->pixels, 0xEE, size_t(s->pitch) * 2);  // padding sentinel
        // Non-zero in one byte only, zero, and non-zero everywhere, in both rows.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 6; ++x) put_raw_pixel(s, x, y, x % 3 == 0 ? 0 : x % 3 == 1 ? 1u << (8 * (bpp - 1)) : 0xFFFFFFFFu);
        const uint32_t lit = SDL_MapRGB(s->format, 168, 168, 168), dark = SDL_MapRGB(s->format, 0, 0, 0x10);
        recolour_surface(s, lit, dark);
        const uint32_t mask = bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(raw_pixel(s, x, y), (x % 3 == 0 ? dark : lit) & mask)
                    << "depth " << f.depth << " rmask " << f.r << " at " << x << "," << y;
        for (int i = 6 * bpp; i < s->pitch; ++i)
            EXPECT_EQ(static_cast<uint8_t *>(s->pixels)[i], 0xEE) << "padding of depth " << f.depth;
        SDL_FreeSurface(s);
    }
}

TEST(BuiltinFontSurface, UnknownNameGivesNothingAndSaysNothing) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(builtin_font_surface("no_such_font.bin", 8, false), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(BuiltinFontSurface, ExpandsEveryByteOfTheTableEntry) {
    struct {
        const char *name;
        int height;
        bool inverted;
    } fonts[] = {{"rk_font.bin", 8, true}, {"console_font.bin", 16, false}};
    for (const auto &f : fonts) {
        const std::string *file = file_table_lookup(f.name);
        if (file == nullptr) continue;  // the firmware is built separately
        SDL_Surface *s = builtin_font_surface(f.name, f.height, f.inverted);
        ASSERT_NE(s, nullptr) << f.name;
        EXPECT_EQ(s->w, 8);
        EXPECT_EQ(s->h, 256 * f.height);
        EXPECT_EQ(s->format->BitsPerPixel, 8);
        for (int i = 0; i < 256 * f.height && i < int(file->size()); ++i) {
            uint8_t bits = uint8_t((*file)[i]) ^ (f.inverted ? 0xFF : 0);
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(static_cast<uint8_t *>(s->pixels)[i * s->pitch + x], (bits & (0x80 >> x)) ? 0xFF : 0x00)
                    << f.name << " row " << i << " pixel " << x;
        }
        SDL_FreeSurface(s);
    }
}

// An inverted row byte C7h lights the three leftmost of the six shown pixels
// (bits 5 to 3 are 0), after conversion and recolouring as load_screen_font does.
TEST_F(DisplayTest, ScreenFontFromTheTableIsGreyOnBlack) {
    const std::string *file = file_table_lookup("rk_font.bin");
    if (file == nullptr || file->size() < 2048) GTEST_SKIP() << "no built-in screen font";
    std::remove("rk_font.bmp");
    load_screen_font();
    for (int k = 0; k < 8; ++k) {
        const uint8_t bits = uint8_t(~uint8_t((*file)[0x41 * 8 + k]));
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(rgb_at(screen_font, x, 0x41 * 8 + k), (bits & (0x80 >> x)) ? GREY : BLACK);
    }
}

TEST_F(DisplayTest, BitmapFontOnDiskTakesPrecedence) {
    // A short, narrow bitmap: one coloured pixel in glyph 41h, nothing below glyph 80h.
    SDL_Surface *bitmap = SDL_CreateRGBSurface(SDL_SWSURFACE, 7, 8 * 0x80, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(bitmap, nullptr, 0);
    SDL_Rect dot = {3, Sint16(8 * 0x41 + 2), 1, 1};
    SDL_FillRect(bitmap, &dot, SDL_MapRGB(bitmap->format, 10, 0, 200));
    ASSERT_EQ(SDL_SaveBMP(bitmap, "rk_font.bmp"), 0);
    SDL_FreeSurface(bitmap);
    load_screen_font();
    std::remove("rk_font.bmp");
    EXPECT_EQ(screen_font->w, 7);
    EXPECT_EQ(screen_font->h, 8 * 0x80);
    EXPECT_EQ(rgb_at(screen_font, 3, 8 * 0x41 + 2), GREY);
    EXPECT_EQ(rgb_at(screen_font, 4, 8 * 0x41 + 2), BLACK);
    EXPECT_EQ(rgb_at(screen_font, 3, 8 * 0x41 + 1), BLACK);

    // Drawing with it clips to what it has and fails nowhere.
    ram[0x76D0] = 0x41;
    ram[0x76D1] = 0x7F;
    screen_draw_cells();
    EXPECT_EQ(pixel(22 + 1, 42 + 2), GREY);
    EXPECT_EQ(pixel(22 + 2, 42 + 2), BLACK);
    install_test_font();
}

TEST(CursorSurface, RowZeroLitRowOneDarkInEveryFormat) {
    for (int depth : {16, 24, 32}) {
        open_test_window(depth);
        load_cursor_surface();
        ASSERT_NE(cursor_surface, nullptr);
        EXPECT_EQ(cursor_surface->format->BitsPerPixel, display_surface->format->BitsPerPixel);
        for (int x = 0; x < 6; ++x) {
            uint8_t r, g, b;
            SDL_GetRGB(raw_pixel(cursor_surface, x, 0), cursor_surface->format, &r, &g, &b);
            // 168 as closely as the format allows
            for (uint8_t c : {r, g, b}) EXPECT_NEAR(c, 168, 8) << "depth " << depth << " pixel " << x;
            EXPECT_EQ(raw_pixel(cursor_surface, x, 1), 0u) << "depth " << depth;
        }
    }
    open_test_window();
}

// --- font bitmaps on disk that are odd or broken ---

namespace {

void put_le(std::string &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i));
}

// Pixel (x, y) of the test bitmaps: lit in a pattern no row or column repeats.
bool bitmap_lit(int x, int y) { return (x * 7 + y * 3) % 5 == 0; }

// A BI_RGB bitmap file, bottom row first (or top row first, with a negative
// height), of the given depth: 1 and 8 bits through a palette whose entry 0 is
// black, 16 bits as 5-5-5, 24 and 32 bits as B, G, R(, X). Lit pixels are a dim
// colour, so that any non-black colour must come out lit.
std::string bmp_file(int width, int height, int depth, bool top_down = false) {
    const int palette = depth <= 8 ? 2 : 0;
    const int row_bytes = (width * depth + 31) / 32 * 4;
    std::string pixels;
    for (int i = 0; i < height; ++i) {
        const int y = top_down ? i : height - 1 - i;
        std::string row(size_t(row_bytes), '\0');
        for (int x = 0; x < width; ++x) {
            if (!bitmap_lit(x, y)) continue;
            switch (depth) {
            case 1: row[size_t(x / 8)] = char(row[size_t(x / 8)] | 0x80 >> (x % 8)); break;
            case 8: row[size_t(x)] = 1; break;
            case 16: row[size_t(2 * x)] = 0x01; break;  // blue 1 of 31
            case 24: row[size_t(3 * x) + 2] = 0x10; break;
            case 32: row[size_t(4 * x) + 1] = 0x10; break;
            }
        }
        pixels += row;
    }
    std::string file = "BM";
    const uint32_t offset = 14 + 40 + 4 * palette;
    put_le(file, offset + uint32_t(pixels.size()), 4);
    put_le(file, 0, 4);
    put_le(file, offset, 4);
    put_le(file, 40, 4);
    put_le(file, uint32_t(width), 4);
    put_le(file, uint32_t(top_down ? -height : height), 4);
    put_le(file, 1, 2);
    put_le(file, uint32_t(depth), 2);
    put_le(file, 0, 4);  // BI_RGB
    put_le(file, uint32_t(pixels.size()), 4);
    put_le(file, 2835, 4);
    put_le(file, 2835, 4);
    put_le(file, uint32_t(palette), 4);
    put_le(file, 0, 4);
    if (palette) file += std::string("\0\0\0\0\x20\x00\x60\x00", 8);  // black, then a dim red
    return file + pixels;
}

void write_bytes(const char *name, const std::string &bytes) {
    FILE *file = std::fopen(name, "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Both fonts that may come from disk, each with what its glyphs look like.
struct font_on_disk {
    const char *file_name;
    void (*load)();
    SDL_Surface *const *surface;
    int builtin_height;
    uint32_t lit;
};

const font_on_disk fonts_on_disk[] = {
    {"rk_font.bmp", load_screen_font, &screen_font, 8 * 256, GREY},
    {"console_font.bmp", console_load_font, &console_layer.glyphs, 16 * 256, 0x00FF00},
};

}  // namespace

// Every depth a bitmap may have loads as it is, narrow or short ones included, with
// each non-black pixel lit; what is not a whole bitmap gives way to the built-in font.
TEST_F(DisplayTest, FontBitmapsOfEveryDepthAndBrokenOnesGiveAFont) {
    const std::string good = bmp_file(8, 2048, 24);
    struct {
        const char *what;
        std::string bytes;  // empty: no file at all
        int width, height;  // of the loaded font; 0: the built-in one
    } cases[] = {
        {"1 bit", bmp_file(8, 2048, 1), 8, 2048},
        {"8 bits", bmp_file(8, 2048, 8), 8, 2048},
        {"16 bits", bmp_file(8, 2048, 16), 8, 2048},
        {"24 bits", good, 8, 2048},
        {"32 bits", bmp_file(8, 2048, 32), 8, 2048},
        {"top row first", bmp_file(8, 2048, 24, true), 8, 2048},
        {"narrower than 8 pixels", bmp_file(5, 2048, 24), 5, 2048},
        {"shorter than the glyph table", bmp_file(8, 100, 8), 8, 100},
        {"missing", "", 0, 0},
        {"truncated in the pixels", good.substr(0, good.size() / 2), 0, 0},
        {"truncated in the header", good.substr(0, 30), 0, 0},
        {"not a bitmap", std::string(4096, 'x'), 0, 0},
    };
    for (const font_on_disk &font : fonts_on_disk) {
        for (const auto &c : cases) {
            std::remove(font.file_name);
            if (!c.bytes.empty()) write_bytes(font.file_name, c.bytes);
            font.load();
            std::remove(font.file_name);
            SDL_Surface *loaded = *font.surface;
            ASSERT_NE(loaded, nullptr) << font.file_name << ", " << c.what;
            EXPECT_EQ(loaded->w, c.width ? c.width : 8) << font.file_name << ", " << c.what;
            EXPECT_EQ(loaded->h, c.height ? c.height : font.builtin_height) << font.file_name << ", " << c.what;
            if (c.width == 0) continue;
            int wrong = 0;
            for (int y = 0; y < loaded->h; ++y)
                for (int x = 0; x < loaded->w; ++x)
                    wrong += rgb_at(loaded, x, y) != (bitmap_lit(x, y) ? font.lit : BLACK);
            EXPECT_EQ(wrong, 0) << font.file_name << ", " << c.what;
        }
    }
    install_test_font();  // for the tests that follow
}

namespace {

uint32_t le32_at(const std::string &file, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | uint8_t(file[at + size_t(i)]);
    return value;
}

std::string patched(std::string file, size_t at, uint32_t value, int bytes = 4) {
    for (int i = 0; i < bytes; ++i) file[at + size_t(i)] = char(value >> (8 * i));
    return file;
}

// Every third pixel of an 8-bit bitmap of two colours set to entry FFh.
std::string past_palette(std::string file) {
    const size_t pixels = file.size() - FONT_WIDTH * size_t(le32_at(file, 22));
    for (size_t i = pixels; i < file.size(); i += 3) file[i] = char(0xFF);
    return file;
}

}  // namespace

// A header whose sizes do not fit the glyph table, or whose fields SDL's loader
// would trust past its buffers, is refused with a report naming the file and the
// field, and the built-in font is used.
TEST_F(DisplayTest, FontBitmapsWithHeadersThatDoNotFitAreRefused) {
    for (const font_on_disk &font : fonts_on_disk) {
        const int rows = font.builtin_height;
        const std::string good = bmp_file(8, rows, 8);
        struct {
            const char *what;
            std::string bytes;
            const char *says;  // in the standard error line
        } cases[] = {
            {"height -2147483648", patched(good, 22, 0x80000000u), "высота -2147483648 не подходит"},
            {"height 0", patched(good, 22, 0), "высота 0 не подходит"},
            {"one row taller than the table", bmp_file(8, rows + 1, 8), "не подходит к таблице знаков"},
            {"height -(table + 1)", patched(good, 22, uint32_t(-(rows + 1))), "не подходит к таблице знаков"},
            {"width 0", patched(good, 18, 0), "ширина 0 не подходит"},
            {"width -8", patched(good, 18, uint32_t(-8)), "ширина -8 не подходит"},
            {"width 9", bmp_file(9, rows, 24), "ширина 9 не подходит"},
            {"width 2147483647", patched(good, 18, 0x7FFFFFFF), "ширина 2147483647 не подходит"},
            {"257 цветов палитры", patched(good, 46, 257), "257 цветов палитры"},
            {"7 бит на точку", patched(good, 28, 7, 2), "7 бит на точку"},
            {"2 planes", patched(good, 26, 2, 2), "цветовых плоскостей 2"},
            {"RLE compression", patched(good, 30, 1), "сжатие 1"},
            {"размер заголовка 1000", patched(good, 14, 1000), "размер заголовка 1000"},
            {"pixels past the end", patched(good, 10, 0xFFFFFFF0u), "выходят за конец файла"},
            {"pixels cut short", good.substr(0, good.size() - 1), "выходят за конец файла"},
            {"empty", std::string(), "это не файл BMP"},
            // SDL's loader checks this one itself; the conversion's colour map is
            // only as long as the palette.
            {"pixels past the palette", past_palette(good), "SDL не может его прочесть"},
        };
        for (const auto &c : cases) {
            write_bytes(font.file_name, c.bytes);
            report_catcher reports;
            font.load();
            std::remove(font.file_name);
            const std::string where = std::string(font.file_name) + ", " + c.what;
            const std::string said = reports.text();
            ASSERT_NE(*font.surface, nullptr) << where;
            EXPECT_EQ((*font.surface)->h, font.builtin_height) << where;
            EXPECT_EQ(said.rfind(std::string("Файл '") + font.file_name + "' не принят: ", 0), 0u)
                << where << ": " << said;
            EXPECT_NE(said.find(c.says), std::string::npos) << where << ": " << said;
            EXPECT_NE(said.find("; взят встроенный шрифт\n"), std::string::npos) << where << ": " << said;
        }
    }
    install_test_font();
}
