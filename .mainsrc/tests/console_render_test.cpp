// Console rendering under the dummy driver: glyph surface, blending, indicator,
// cursor and transparency.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "console/console.h"
#include "console/console_render.h"
#include "text/cp866.h"
#include "display_fixture.h"
#include "machine/devices.h"
#include "storage/files.h"

namespace {

// Pixel row r of glyph g in the bitmap fixture font: every glyph different, and
// each has lit and dark pixels.
uint8_t fixture_row(int g, int r) { return uint8_t(g * 7 + r * 13 + 1) | 0x01; }

// Written in varied colours, one of them all but black: only pure black stays dark.
uint32_t fixture_colour(int r) {
    const uint32_t colours[] = {0xFF0000, 0x0000FF, 0x000001, 0x808080};
    return colours[r % 4];
}

// Relative to the working directory. While the file exists, console_set_geometry builds the glyphs
// from it instead of from the built-in font.
const char *const FONT_BITMAP = "console_font.bmp";

// Draws the 256 glyphs as one strip 8 pixels wide, stacked downwards: row r of glyph g is at y = g
// * 16 + r, so glyph 41h starts at y = 1040.
void write_fixture_font() {
    SDL_Surface *font = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 16 * 256, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    for (int g = 0; g < 256; ++g)
        for (int r = 0; r < 16; ++r)
            for (int x = 0; x < 8; ++x) {
                // The highest bit is the leftmost pixel.
                const uint32_t colour = (fixture_row(g, r) & (0x80 >> x)) ? fixture_colour(r) : 0;
                SDL_Rect dot = {Sint16(x), Sint16(g * 16 + r), 1, 1};
                SDL_FillRect(font, &dot, colour);
            }
    // A failed ASSERT returns from the function it stands in, which therefore has to return void.
    ASSERT_EQ(SDL_SaveBMP(font, FONT_BITMAP), 0) << SDL_GetError();
    SDL_FreeSurface(font);
}

uint8_t channel(uint32_t rgb, int shift) { return uint8_t(rgb >> shift); }

// Whether a blended pixel is within rounding of source over destination at alpha.
bool blended(uint32_t got, uint32_t source, uint32_t under, int alpha) {
    for (int shift : {16, 8, 0}) {
        const int s = channel(source, shift), d = channel(under, shift);
        // For example, green over UNDER at alpha 128 wants 100 + 155 * 128 / 255 = 177 in the
        // green channel and 100 - 100 * 128 / 255 = 50 in the other two.
        const int want = d + (s - d) * alpha / 255;
        if (std::abs(int(channel(got, shift)) - want) > 2) return false;
    }
    return true;
}

constexpr uint32_t GREEN = 0x00FF00;
// 100 in each channel, so that both a green and a black pixel blended over it change it visibly.
constexpr uint32_t UNDER = 0x646464;

void fill_window(uint32_t rgb) {
    SDL_FillRect(display_surface, nullptr, SDL_MapRGB(display_surface->format, channel(rgb, 16), channel(rgb, 8), channel(rgb, 0)));
}

// Whether the 8 x 16 area at (x0, y0) shows glyph g of the fixture font blended over
// the colour `under`.
::testing::AssertionResult shows_glyph(int x0, int y0, int g, uint32_t under) {
    for (int r = 0; r < 16; ++r)
        for (int x = 0; x < 8; ++x) {
            // Dark pixels are checked as black blended over the background, so a renderer that
            // left them out would fail here.
            const uint32_t source = (fixture_row(g, r) & (0x80 >> x)) ? GREEN : BLACK;
            const uint32_t got = pixel(x0 + x, y0 + r);
            if (!blended(got, source, under, console_alpha))
                return ::testing::AssertionFailure() << "glyph " << g << " pixel " << x << "," << r << " is " << std::hex
                                                     << got;
        }
    return ::testing::AssertionSuccess();
}

class ConsoleRender : public testing::Test {
protected:
    // The order matters: console_set_geometry builds the glyphs, so the window whose pixel format
    // they take and the bitmap they come from must exist before it.
    void SetUp() override {
        open_test_window();
        write_fixture_font();
        console_alpha = CONSOLE_INITIAL_ALPHA;
        console_row = 0;
        console_column = 0;
        console_set_geometry(64, 24);
    }
    // The bitmap and the alpha outlive a test, so both are put back; a leftover bitmap would
    // replace the built-in font in later tests.
    void TearDown() override {
        std::remove(FONT_BITMAP);
        console_alpha = CONSOLE_INITIAL_ALPHA;
    }
};

TEST_F(ConsoleRender, BitmapFontIsUsedAndEveryNonBlackPixelTurnsGreen) {
    // Fatal, because the lines below read through the pointer.
    ASSERT_NE(console_glyphs, nullptr);
    EXPECT_EQ(console_glyphs->w, 8);
    EXPECT_EQ(console_glyphs->h, 16 * 256);
    EXPECT_EQ(console_glyphs->format->BitsPerPixel, display_surface->format->BitsPerPixel);
    EXPECT_EQ(console_glyphs->flags & SDL_SRCCOLORKEY, 0u) << "black cells are blended too";
    for (int g : {0x00, 0x04, 0x41, 0x90, 0xFF})
        for (int r = 0; r < 16; ++r)
            for (int x = 0; x < 8; ++x) {
                // The colour drawn in the bitmap does not count: 000001h must come out as full
                // green just like FF0000h.
                const uint32_t want = (fixture_row(g, r) & (0x80 >> x)) ? GREEN : BLACK;
                ASSERT_EQ(rgb_at(console_glyphs, x, g * 16 + r), want) << "glyph " << g << " " << x << "," << r;
            }
}

TEST_F(ConsoleRender, EveryCellIsBlendedAtTheConsoleAlpha) {
    for (int alpha : {128, 60}) {
        console_set_alpha(alpha);
        fill_window(UNDER);
        // Row 2, column 3 is drawn at pixel (24, 32), and the last cell, row 23, column 63, at
        // (504, 368).
        console_buffer[2 * 64 + 3] = 'K';
        console_buffer[23 * 64 + 63] = 0xAD;
        console_draw_text();
        EXPECT_TRUE(shows_glyph(3 * 8, 2 * 16, 'K', UNDER)) << alpha;
        EXPECT_TRUE(shows_glyph(63 * 8, 23 * 16, 0xAD, UNDER)) << alpha;
        EXPECT_TRUE(shows_glyph(0, 0, ' ', UNDER)) << "spaces are drawn as well";
    }
}

TEST_F(ConsoleRender, BackgroundFillsTheConsoleAreaBlack) {
    fill_window(UNDER);
    console_draw_background();
    EXPECT_EQ(pixel(0, 0), BLACK);
    // The last pixel of the area: 64 * 8 = 512 wide and 24 * 16 = 384 high.
    EXPECT_EQ(pixel(511, 383), BLACK);
}

TEST_F(ConsoleRender, IndicatorShowsRusOrLatAtTheTopRight) {
    console_set_alpha(200);
    const struct {
        uint8_t flag;
        const char *text;
    } cases[] = {{1, "РУС"}, {0, "ЛАТ"}};
    for (const auto &c : cases) {
        bus_devices.rus_lat_indicator = c.flag;
        fill_window(UNDER);
        // Clearing paints the area black first, so the glyphs are expected over BLACK and not over
        // UNDER.
        console_clear_indicator();
        console_draw_indicator();
        const std::string glyphs = cp866(c.text);
        // Three glyphs of 8 pixels end at the right edge, 512, so the first starts at 488.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(shows_glyph(488 + 8 * i, 0, uint8_t(glyphs[i]), BLACK)) << c.text;
        EXPECT_EQ(pixel(487, 0), UNDER) << "nothing left of the indicator area";
        EXPECT_EQ(pixel(488, 16), UNDER) << "nothing below it";
    }
}

TEST_F(ConsoleRender, CursorDiamondStandsAtTheConsoleCursor) {
    fill_window(UNDER);
    console_row = 3;
    console_column = 5;
    console_draw_cursor();
    // Column 5, row 3 is pixel (40, 48). The pixel checked next, at x = 39, belongs to the
    // neighbouring cell and must stay untouched.
    EXPECT_TRUE(shows_glyph(5 * 8, 3 * 16, CONSOLE_CURSOR_GLYPH, UNDER));
    EXPECT_EQ(pixel(4 * 8 + 7, 3 * 16), UNDER);
}

TEST_F(ConsoleRender, AlphaIsClampedAndAppliedToTheGlyphs) {
    const struct {
        int given, stored;
    } cases[] = {{-5, 0}, {300, 255}, {200, 200}, {0, 0}, {255, 255}};
    for (const auto &c : cases) {
        console_set_alpha(c.given);
        EXPECT_EQ(console_alpha, c.stored) << c.given;
        // The clamped value has to reach the glyph surface as well as the variable, since SDL
        // blends with the surface's own alpha. The flag is expected even at 0 and 255.
        EXPECT_EQ(console_glyphs->format->alpha, c.stored) << c.given;
        EXPECT_TRUE(console_glyphs->flags & SDL_SRCALPHA) << c.given;
    }
}

// A window/full-screen switch blanks the grid and rebuilds the glyphs, keeping the alpha.
TEST_F(ConsoleRender, GeometryChangeKeepsTheTransparency) {
    console_set_alpha(77);
    console_print("text");
    // The rebuilt glyph surface does not inherit the old one's alpha by itself, so it has to be
    // set again from console_alpha.
    console_set_geometry(64, 24);
    EXPECT_EQ(console_alpha, 77);
    EXPECT_EQ(console_glyphs->format->alpha, 77);
    EXPECT_EQ(console_buffer, std::vector<uint8_t>(64 * 24, ' '));
}

// Without a bitmap on disk the built-in font is used.
TEST_F(ConsoleRender, BuiltInFontWithoutABitmap) {
    // SetUp has already built the glyphs from the bitmap. Removing the file changes nothing until
    // console_set_geometry builds them again.
    std::remove(FONT_BITMAP);
    console_set_geometry(64, 24);
    const std::string *font = file_table_lookup("console_font.bin");
    ASSERT_NE(font, nullptr);
    for (int g : {0x04, 0x41, 0xAD})
        for (int r = 0; r < 16; ++r)
            for (int x = 0; x < 8; ++x) {
                // The built-in font has one byte for each pixel row and 16 bytes for each glyph,
                // so glyph 41h starts at byte 1040.
                const uint32_t want = (uint8_t((*font)[g * 16 + r]) & (0x80 >> x)) ? GREEN : BLACK;
                ASSERT_EQ(rgb_at(console_glyphs, x, g * 16 + r), want) << "glyph " << g << " " << x << "," << r;
            }
}

}  // namespace
