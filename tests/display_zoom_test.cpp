// The window at a zoom and full screen centred: what reaches the window is the
// 1x picture enlarged, block for block, after every kind of drawing.
#include <cstdio>
#include "app/shell.h"
#include "console/commands.h"
#include "console/console.h"
#include "text/cp866.h"
#include "display/frame.h"
#include "display/present.h"
#include "display/zoom.h"
#include "bus/bus.h"
#include "machine/keyboard.h"
#include "tests/console_support.h"
#include "tests/display_fixture.h"

namespace {

// The first window pixel that is not its picture pixel enlarged (black outside
// the picture), or "".
std::string window_mismatch() {
    for (int y = 0; y < window_surface->h; ++y)
        for (int x = 0; x < window_surface->w; ++x) {
            const int px = x - picture_x, py = y - picture_y;
            const bool inside = px >= 0 && py >= 0 && px < 512 * display_zoom && py < 384 * display_zoom;
            const uint32_t want = inside ? rgb_at(display_surface, px / display_zoom, py / display_zoom) : BLACK;
            if (rgb_at(window_surface, x, y) != want)
                return std::to_string(x) + "," + std::to_string(y) + " at zoom " + std::to_string(display_zoom);
        }
    return "";
}

class ZoomTest : public testing::Test {
protected:
    void SetUp() override {
        std::remove("rk_font.bmp");
        std::remove("console_font.bmp");
        ASSERT_EQ(SDL_Init(0), 0);
        video_init(0x76D0, false);
        std::fill(ram, ram + 0x10000, 0);
        for (int i = 0; i < 78 * 30; ++i) ram[0x76D0 + i] = uint8_t(0x20 + i % 0x60);
        console.visible = false;
    }
    void TearDown() override {
        console.visible = false;
        full_screen = false;
        desktop_width = desktop_height = 0;
        set_window_zoom(1);
        install_test_font();
    }
};

}  // namespace

TEST_F(ZoomTest, EveryKindOfDrawingReachesTheZoomedWindow) {
    set_window_zoom(3);
    EXPECT_EQ(window_surface->w, 1536);
    EXPECT_EQ(window_surface->h, 1152);
    EXPECT_EQ(display_surface->w, 512) << "drawing stays at 1x";
    EXPECT_EQ(window_mismatch(), "") << "the zoom presents a complete frame";

    ram[0x76D0 + 5 * 78 + 9] = 0x7F;  // one cell
    screen_set_cursor(40, 20);        // the cursor moves
    present_frame();
    EXPECT_EQ(window_mismatch(), "");

    console.visible = true;  // the console over everything
    screen_invalidate();
    console_print("%s", "zoomed console");
    present_frame();
    EXPECT_EQ(window_mismatch(), "");

    console.visible = false;  // and gone again
    screen_invalidate();
    console_draw_background();
    present_frame();
    EXPECT_EQ(window_mismatch(), "");

    screen_set_geometry(64, 25);  // a new grid clears the picture
    present_frame();
    EXPECT_EQ(window_mismatch(), "");
}

TEST_F(ZoomTest, ZoomIsClampedAndFullScreenKeepsItsOwn) {
    set_window_zoom(9);
    EXPECT_EQ(window_zoom, 4);
    EXPECT_EQ(window_surface->w, 2048);
    set_window_zoom(0);
    EXPECT_EQ(window_zoom, 1);
    EXPECT_EQ(display_surface, window_surface) << "at zoom 1 the window is the picture";

    desktop_width = 1366;
    desktop_height = 768;
    toggle_full_screen();
    EXPECT_EQ(window_surface->w, 1366);
    EXPECT_EQ(window_surface->h, 768);
    EXPECT_EQ(display_zoom, 2);
    EXPECT_EQ(picture_x, 171);
    EXPECT_EQ(picture_y, 0);
    EXPECT_EQ(window_mismatch(), "") << "centred on black";

    set_window_zoom(3);  // remembered for the window, full screen unchanged
    EXPECT_EQ(display_zoom, 2);
    EXPECT_EQ(window_surface->w, 1366);
    toggle_full_screen();
    EXPECT_EQ(window_surface->w, 1536);
    EXPECT_EQ(display_zoom, 3);
    EXPECT_EQ(window_mismatch(), "");
}

TEST_F(ZoomTest, TheZoomCommandSetsOrShowsIt) {
    const struct {
        const char *line;
        int zoom;
        const char *answer;
    } cases[] = {
        {"zoom", 1, "zoom 1"},
        {"zoom 3", 3, "zoom 3"},
        {"zoom 5", 3, "zoom [ 1 | 2 | 3 | 4 ]"},
        {"zoom 2x", 3, "zoom [ 1 | 2 | 3 | 4 ]"},
        {"zoom 2 4", 3, "zoom [ 1 | 2 | 3 | 4 ]"},
        {"zoom 2", 2, "zoom 2"},
    };
    for (const auto &c : cases) {
        console_clear();
        console_execute(c.line);
        EXPECT_EQ(window_zoom, c.zoom) << c.line;
        EXPECT_EQ(window_surface->w, 512 * c.zoom) << c.line;
        EXPECT_EQ(console_row_trimmed(0), cp866(c.answer)) << c.line;
    }
}

TEST_F(ZoomTest, AltDigitsZoomAndPrintScreenTakesAScreenshot) {
    SDL_Event e = {};
    e.type = e.key.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_4;
    e.key.keysym.mod = KMOD_LALT;
    keyboard_reset();
    EXPECT_TRUE(dispatch_event(e));
    EXPECT_EQ(window_zoom, 4);
    EXPECT_EQ(window_surface->w, 2048);
    EXPECT_EQ(keyboard_matrix.scan_lines[2], 0xFF) << "the digit does not reach the machine";
    e.key.keysym.sym = SDLK_2;
    e.key.keysym.mod = KMOD_RALT;
    EXPECT_TRUE(dispatch_event(e));
    EXPECT_EQ(window_zoom, 2);

    console_clear();
    e.key.keysym.sym = SDLK_PRINT;
    e.key.keysym.mod = KMOD_NONE;
    EXPECT_TRUE(dispatch_event(e));
    const std::string said = console_row_trimmed(0);
    const std::string prefix = std::string(cp866("Снимок экрана: ")) + "screenshot-";
    ASSERT_EQ(said.substr(0, prefix.size()), prefix);
    const std::string name = said.substr(said.find("screenshot-"));
    EXPECT_EQ(name.size(), std::string("screenshot-2026.12.22-10.04.05.png").size());
    std::FILE *file = std::fopen(name.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    std::remove(name.c_str());
}
