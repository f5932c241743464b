// Frames as the program composes them: the window, the layers in order, the
// full-screen toggle.
#include <utility>
#include <vector>
#include "app/shell.h"
#include "console/console.h"
#include "display/frame.h"
#include "machine/keyboard.h"
#include "bus/bus.h"
#include "machine/devices.h"
#include "tests/display_fixture.h"
#include "tests/key_support.h"

namespace {

// A real start of the display, with the built-in fonts, over a blank memory.
class FrameTest : public testing::Test {
protected:
    void SetUp() override {
        std::remove("rk_font.bmp");
        std::remove("console_font.bmp");
        ASSERT_EQ(SDL_Init(0), 0);
        video_init(0x76D0, false);
        std::fill(ram, ram + 0x10000, 0);
        console.visible = false;
        console_clear();  // earlier tests leave the console's cursor anywhere
        bus_devices.rus_lat_indicator = 0;
    }
    void TearDown() override {
        install_test_font();  // the cell tests expect their own glyphs
    }
};

bool any_lit(int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (pixel(x, y) != BLACK) return true;
    return false;
}

}  // namespace

TEST_F(FrameTest, VideoInitOpensTheWindowAndTheInitialScreen) {
    EXPECT_EQ(display_surface->w, 512);
    EXPECT_EQ(display_surface->h, 384);
    EXPECT_EQ(display_surface->format->BitsPerPixel, 24);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(screen_columns(), 78);
    EXPECT_EQ(screen_rows(), 30);
    EXPECT_EQ(screen_renderer.origin_x, 22);
    EXPECT_EQ(screen_renderer.origin_y, 42);
    EXPECT_EQ(screen_renderer.cursor_rect.x, 22);
    EXPECT_EQ(screen_renderer.cursor_rect.y, 50);
    EXPECT_TRUE(screen_renderer.cursor_blink_phase);
    EXPECT_EQ(console.columns, 64);
    EXPECT_EQ(console.rows, 24);
    // The built-in character generator: glyph 0 is blank, every cell stale.
    EXPECT_FALSE(any_lit(22, 42, 78 * 6, 30 * 10)) << "nothing is drawn before the first frame";
    for (int entry : screen_renderer.cell_cache) ASSERT_EQ(entry, STALE_CELL);
}

// The machine's controller writes change only its video state; the picture takes
// it at the next frame, address, size and cursor together.
TEST_F(FrameTest, TheFrameTakesTheMachinesVideoState) {
    bus_reset();
    const std::pair<uint16_t, uint8_t> writes[] = {
        {CRT_COMMAND, 0x00}, {CRT_PARAMETER, 0x3F}, {CRT_PARAMETER, 0x18},  // 64 x 25
        {CRT_COMMAND, 0x80}, {CRT_PARAMETER, 5}, {CRT_PARAMETER, 7},        // cursor 5, 7
        {DMA_MODE, 0x80}, {DMA_CH2_ADDRESS, 0x00}, {DMA_CH2_ADDRESS, 0x30}, {DMA_MODE, 0xA4}};
    for (auto [address, value] : writes) bus_write_byte(address, value);
    ram[0x3000] = '#';
    EXPECT_EQ(screen_columns(), 78) << "nothing changes before the frame";
    EXPECT_EQ(screen_video_memory(), SCREEN_32K);
    present_frame();
    EXPECT_EQ(screen_columns(), 64);
    EXPECT_EQ(screen_rows(), 25);
    EXPECT_EQ(screen_video_memory(), 0x3000);
    EXPECT_EQ(screen_cursor_column(), 5);
    EXPECT_EQ(screen_cursor_row(), 7);
    const int x = (512 - 64 * 6) / 2, y = (384 - 25 * 10) / 2;
    EXPECT_TRUE(any_lit(x, y, 6, 8)) << "the first cell shows the new screen's '#'";
}

TEST_F(FrameTest, FirstFrameDrawsEveryCellAndTheIndicator) {
    for (int i = 0; i < 78 * 30; ++i) ram[0x76D0 + i] = '#';
    present_frame();
    for (int row = 0; row < 30; ++row)
        for (int column = 0; column < 78; ++column)
            ASSERT_TRUE(any_lit(22 + column * 6, 42 + row * 10, 6, 8)) << column << "," << row;
    EXPECT_TRUE(any_lit(488, 0, 24, 16)) << "the indicator";
    for (int i = 0; i < 78 * 30; ++i) ASSERT_EQ(screen_renderer.cell_cache[i], '#');
    EXPECT_LT(render_time, 1000u);
}

// The top right corner: the machine's indicator while the console is hidden, the
// console's own first row while it is shown.
TEST_F(FrameTest, TheShownConsoleKeepsTheIndicatorsCornerReadable) {
    auto corner = [] {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 488; x < 512; ++x) pixels.push_back(pixel(x, y));
        return pixels;
    };
    std::vector<uint32_t> hidden[2], shown[2];
    console.row = 0;
    console.column = 61;
    console_print("XYZ");
    for (int flag = 0; flag < 2; ++flag) {
        bus_devices.rus_lat_indicator = uint8_t(flag);
        console.visible = false;
        screen_invalidate();
        present_frame();
        hidden[flag] = corner();
        console.visible = true;
        present_frame();
        shown[flag] = corner();
    }
    console.visible = false;
    EXPECT_NE(hidden[0], hidden[1]) << "РУС and ЛАТ";
    EXPECT_EQ(shown[0], shown[1]) << "no indicator over the console's text";
    EXPECT_NE(shown[0], hidden[0]);
    EXPECT_TRUE(any_lit(488, 0, 24, 16)) << "the text XYZ";
}

TEST_F(FrameTest, UnderTheConsoleTheCursorLineShowsOnlyWhenItsPhaseTurnsOn) {
    const uint32_t now = SDL_GetTicks();
    console.visible = true;
    screen_invalidate();
    screen_renderer.cursor_blink_phase = true;
    screen_renderer.cursor_ticks = now + 100000;  // no blink in this frame
    console_set_alpha(0);  // the layer itself leaves the pixels alone
    present_frame();
    EXPECT_FALSE(any_lit(22, 50, 6, 1)) << "the console's fill removed the cursor line";
    screen_renderer.cursor_blink_phase = false;
    screen_renderer.cursor_ticks = now - 1000;  // turns on in this frame
    present_frame();
    EXPECT_TRUE(any_lit(22, 50, 6, 1));
    console.visible = false;
    console_set_alpha(128);
}

TEST_F(FrameTest, FullScreenToggleTwiceGivesACompleteWindowAgain) {
    for (int i = 0; i < 78 * 30; ++i) ram[0x76D0 + i] = '#';
    present_frame();
    console_print("text");
    console.visible = true;
    toggle_full_screen();
    EXPECT_TRUE(full_screen);
    toggle_full_screen();
    EXPECT_FALSE(full_screen);
    EXPECT_TRUE(console.visible) << "a toggle keeps the console shown";
    EXPECT_EQ(std::string(console.buffer.begin(), console.buffer.begin() + 4), "text") << "and its text";
    console.visible = false;
    EXPECT_EQ(display_surface->w, 512);
    EXPECT_EQ(display_surface->h, 384);
    EXPECT_TRUE(any_lit(22 + 77 * 6, 42 + 29 * 10, 6, 8)) << "the toggle presents a complete frame";
}

// The window's switch is all Alt+Return does: the machine sees no Return.
TEST_F(FrameTest, AltReturnTogglesAndReachesNoOne) {
    SDL_Event e = {};
    e.type = e.key.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_RALT;
    reset_keys();
    EXPECT_TRUE(dispatch_event(e));
    EXPECT_TRUE(full_screen);
    play_keys();
    EXPECT_EQ(keyboard_matrix.scan_lines[1], 0xFF) << "no Return on the machine";
    e.type = e.key.type = SDL_KEYUP;
    EXPECT_TRUE(dispatch_event(e));
    EXPECT_TRUE(full_screen) << "the release toggles nothing";
    play_keys();
    EXPECT_EQ(keyboard_matrix.scan_lines[1], 0xFF);
    toggle_full_screen();
}
