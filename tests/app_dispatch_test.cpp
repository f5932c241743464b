// The host event dispatch: which hotkeys act, and which key events go on to the
// emulated keyboard or the console.
#include <gtest/gtest.h>
#include "app/shell.h"
#include "console/console.h"
#include "display/console_layer.h"
#include "machine/keyboard.h"
#include "machine/monitor.h"
#include "tests/display_fixture.h"

namespace {

SDL_Event key(Uint8 type, SDLKey sym, int mod = 0) {
    SDL_Event e = {};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = SDLMod(mod);
    return e;
}

bool press(SDLKey sym, int mod = 0) { return dispatch_event(key(SDL_KEYDOWN, sym, mod)); }
bool release(SDLKey sym, int mod = 0) { return dispatch_event(key(SDL_KEYUP, sym, mod)); }

bool down(int scan, int bit) { return (keyboard_matrix.scan_lines[scan] & (1 << bit)) == 0; }

class DispatchTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        keyboard_reset();
        console.visible = false;
        machine.reset_requested = 0;
    }
};

}  // namespace

TEST_F(DispatchTest, CtrlArrowsChangeAlphaAndAreConsumed) {
    for (int mod : {KMOD_LCTRL, KMOD_RCTRL}) {
        console.alpha = 100;
        EXPECT_TRUE(press(SDLK_LEFT, mod));
        EXPECT_FALSE(down(1, 4)) << "Ctrl+Left must not reach the keyboard";
        EXPECT_TRUE(press(SDLK_RIGHT, mod));
        EXPECT_TRUE(press(SDLK_RIGHT, mod));
        EXPECT_FALSE(down(1, 6));
        EXPECT_EQ(console.alpha, 101);
    }
    // Without Ctrl the arrows go to the machine, and releases always do.
    EXPECT_TRUE(press(SDLK_LEFT));
    EXPECT_TRUE(down(1, 4));
    EXPECT_TRUE(release(SDLK_LEFT, KMOD_LCTRL));
    EXPECT_FALSE(down(1, 4));
}

TEST_F(DispatchTest, BackquoteTogglesTheConsoleAndNeverReachesAnyone) {
    EXPECT_TRUE(press(SDLK_BACKQUOTE));
    EXPECT_TRUE(console.visible);
    // While the console is shown the machine sees no key at all.
    EXPECT_TRUE(press(SDLK_a));
    EXPECT_TRUE(press(SDLK_SPACE));
    EXPECT_FALSE(down(4, 1));
    EXPECT_FALSE(down(7, 7));

    screen_draw_cells();
    mark_cell(0, 0);
    SDL_Rect border = {0, 0, 4, 4};
    SDL_FillRect(display_surface, &border, SDL_MapRGB(display_surface->format, 255, 0, 0));
    EXPECT_TRUE(press(SDLK_BACKQUOTE));
    EXPECT_FALSE(console.visible);
    EXPECT_TRUE(release(SDLK_BACKQUOTE));  // a release goes to the keyboard, which has no such key
    screen_draw_cells();
    EXPECT_TRUE(cell_shows(0, 0, 0)) << "hiding the console redraws every cell";
    for (int scan = 0; scan < 8; ++scan) EXPECT_EQ(keyboard_matrix.scan_lines[scan], 0xFF);
}

TEST_F(DispatchTest, HotkeysThatGoOnAndTheirEffects) {
    EXPECT_TRUE(press(SDLK_F11));
    EXPECT_TRUE(press(SDLK_F11));
    EXPECT_TRUE(press(SDLK_F11));
    EXPECT_EQ(machine.reset_requested, 1);
    EXPECT_TRUE(release(SDLK_F11));
    for (int scan = 0; scan < 8; ++scan) EXPECT_EQ(keyboard_matrix.scan_lines[scan], 0xFF);

    // F5-F7 are no hotkeys: they are the machine's modifier lines.
    EXPECT_TRUE(press(SDLK_F7));
    EXPECT_EQ(keyboard_matrix.port_c & LINE_ALPHABET, 0);
    EXPECT_TRUE(release(SDLK_F7));
    EXPECT_EQ(keyboard_matrix.port_c & LINE_ALPHABET, LINE_ALPHABET);
}

TEST_F(DispatchTest, QuittingAndOtherEvents) {
    EXPECT_FALSE(press(SDLK_F10));
    EXPECT_FALSE(release(SDLK_F10));
    console.visible = true;
    EXPECT_FALSE(press(SDLK_F10)) << "hotkeys work with the console shown";
    console.visible = false;
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(dispatch_event(quit));
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    EXPECT_TRUE(dispatch_event(motion));
    screen_create_cache();
}
