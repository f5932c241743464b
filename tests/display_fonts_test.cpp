// Glyph surfaces: building from the table, recolouring in every pixel format,
// the on-disk bitmap font and the cursor surface.
#include <cstdio>
#include <cstring>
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
