// The host event dispatch: which hotkeys act, and which key events go on to the
// emulated keyboard or the console.
#include <gtest/gtest.h>
#include <string>
#include "app/shell.h"
#include "console/commands.h"
#include "console/console.h"
#include "console_support.h"
#include "key_support.h"
#include "display/console_layer.h"
#include "machine/keyboard.h"
#include "machine/monitor.h"
#include "tape/tape.h"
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

// A key event through the dispatch, and what it queued played into the matrix.
bool press(SDLKey sym, int mod = 0, uint16_t unicode = 0) {
    SDL_Event e = key(SDL_KEYDOWN, sym, mod);
    e.key.keysym.unicode = unicode;
    const bool go_on = dispatch_event(e);
    play_keys();
    return go_on;
}
bool release(SDLKey sym, int mod = 0) {
    const bool go_on = dispatch_event(key(SDL_KEYUP, sym, mod));
    play_keys();
    return go_on;
}

// A press and its release, as a hand gives them.
void tap(SDLKey sym, int mod = 0) {
    press(sym, mod);
    release(sym, mod);
}

bool all_up() {
    for (uint8_t line : keyboard_matrix.scan_lines)
        if (line != 0xFF) return false;
    return keyboard_matrix.port_c == 0xFF;
}

bool down(int scan, int bit) { return (keyboard_matrix.scan_lines[scan] & (1 << bit)) == 0; }

class DispatchTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        reset_keys();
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
    release(SDLK_LEFT, KMOD_LCTRL);
    EXPECT_TRUE(press(SDLK_LEFT));
    EXPECT_TRUE(down(1, 4));
    EXPECT_TRUE(release(SDLK_LEFT, KMOD_LCTRL));
    EXPECT_FALSE(down(1, 4));
}

TEST_F(DispatchTest, BackquoteTogglesTheConsoleAndNeverReachesAnyone) {
    EXPECT_TRUE(press(SDLK_BACKQUOTE));
    EXPECT_TRUE(release(SDLK_BACKQUOTE));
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

// Keys held into the console come up on the machine: at once when it opens, and
// their releases while it is shown change nothing more.
TEST_F(DispatchTest, KeysHeldIntoTheConsoleComeUp) {
    for (SDLKey held : {SDLK_d, SDLK_F5, SDLK_F6, SDLK_F7}) {
        reset_keys();
        press(held);
        ASSERT_FALSE(all_up()) << SDL_GetKeyName(held);
        tap(SDLK_BACKQUOTE);
        EXPECT_TRUE(all_up()) << SDL_GetKeyName(held) << " is let go when the console opens";
        press(held);  // the host's repeat goes to the console
        EXPECT_TRUE(all_up()) << SDL_GetKeyName(held);
        release(held);
        tap(SDLK_BACKQUOTE);
        EXPECT_TRUE(all_up()) << SDL_GetKeyName(held) << " stays up after the console";
    }
    // A key pressed while the console is shown and let go after it never reaches the machine.
    reset_keys();
    tap(SDLK_BACKQUOTE);
    press(SDLK_q);
    tap(SDLK_BACKQUOTE);
    release(SDLK_q);
    EXPECT_TRUE(all_up());
}

// Alt+Return switches the window only: no Return on the machine, no line run.
TEST_F(DispatchTest, AltReturnReachesNeitherTheMachineNorTheConsole) {
    const bool was_full = full_screen;
    EXPECT_TRUE(press(SDLK_RETURN, KMOD_LALT, '\r'));
    EXPECT_NE(full_screen, was_full);
    EXPECT_TRUE(all_up());
    release(SDLK_RETURN, KMOD_LALT);
    reset_console_editor();
    console.visible = true;
    press(SDLK_t, 0, 't');
    press(SDLK_RETURN, KMOD_RALT, '\r');
    EXPECT_EQ(full_screen, was_full);
    EXPECT_EQ(console.line, "t") << "the line is not run";
    EXPECT_EQ(console.row, 0);
    console.visible = false;
}

// The host's key repeat never toggles twice; Ctrl+Left and Ctrl+Right keep stepping.
TEST_F(DispatchTest, TogglesActOncePerPhysicalPress) {
    for (int repeat = 0; repeat < 50; ++repeat) press(SDLK_BACKQUOTE);
    EXPECT_TRUE(console.visible) << "backquote held opens the console once";
    release(SDLK_BACKQUOTE);
    press(SDLK_BACKQUOTE);
    EXPECT_FALSE(console.visible);
    release(SDLK_BACKQUOTE);

    const bool recording = tape.recording;
    for (int repeat = 0; repeat < 5; ++repeat) press(SDLK_F8);
    EXPECT_NE(tape.recording, recording) << "F8 held toggles the capture once";
    release(SDLK_F8);
    press(SDLK_F8);
    release(SDLK_F8);
    EXPECT_EQ(tape.recording, recording);

    const bool was_full = full_screen;
    for (int repeat = 0; repeat < 3; ++repeat) press(SDLK_RETURN, KMOD_LALT);
    EXPECT_NE(full_screen, was_full);
    release(SDLK_RETURN, KMOD_LALT);
    press(SDLK_RETURN, KMOD_LALT);
    release(SDLK_RETURN, KMOD_LALT);

    // F11 held resets once: its repeat after the reset asks for none.
    press(SDLK_F11);
    EXPECT_EQ(machine.reset_requested, 1);
    machine.reset_requested = 0;  // as the run does
    for (int repeat = 0; repeat < 5; ++repeat) press(SDLK_F11);
    EXPECT_EQ(machine.reset_requested, 0);
    release(SDLK_F11);
    press(SDLK_F11);
    EXPECT_EQ(machine.reset_requested, 1);
    release(SDLK_F11);
    machine.reset_requested = 0;

    console.alpha = 100;
    for (int repeat = 0; repeat < 10; ++repeat) press(SDLK_LEFT, KMOD_LCTRL);
    EXPECT_EQ(console.alpha, 90) << "Ctrl+Left held keeps stepping";
    release(SDLK_LEFT, KMOD_LCTRL);
    for (int repeat = 0; repeat < 4; ++repeat) press(SDLK_RIGHT, KMOD_RCTRL);
    EXPECT_EQ(console.alpha, 94);
    release(SDLK_RIGHT);
}

TEST_F(DispatchTest, ShiftBackquoteTypesATildeInTheConsole) {
    reset_console_editor();
    console.visible = true;
    press(SDLK_BACKQUOTE, KMOD_LSHIFT, '~');
    EXPECT_TRUE(console.visible);
    EXPECT_EQ(console.line, "~");
    release(SDLK_BACKQUOTE, KMOD_LSHIFT);
    press(SDLK_BACKQUOTE, 0, '`');
    EXPECT_FALSE(console.visible);
    EXPECT_EQ(console.line, "~");
}

// A window that loses the keyboard hears no releases: what was held comes up, and
// the next press of it is a new one.
TEST_F(DispatchTest, LosingTheKeyboardLetsEveryKeyGo) {
    SDL_Event lost = {};
    lost.type = SDL_ACTIVEEVENT;
    lost.active.gain = 0;
    lost.active.state = SDL_APPINPUTFOCUS;
    press(SDLK_a);
    press(SDLK_F5);
    EXPECT_TRUE(dispatch_event(lost));
    play_keys();
    EXPECT_TRUE(all_up());
    press(SDLK_a);
    EXPECT_TRUE(down(4, 1)) << "a, never seen going up, is pressed anew";

    press(SDLK_BACKQUOTE);  // held as the window loses the keyboard
    ASSERT_TRUE(console.visible);
    EXPECT_TRUE(dispatch_event(lost));
    press(SDLK_BACKQUOTE);
    EXPECT_FALSE(console.visible) << "the next backquote is a new press";
}

// `?` lists the hotkeys under the commands, one line each.
TEST_F(DispatchTest, HelpListsTheHotkeys) {
    reset_console_grid();
    console_execute("?");
    std::string listed = "\n";
    for (const std::string &row : console_all_rows()) listed += row + "\n";
    for (const char *keys : {"Alt+Return   - ", "`            - ", "Ctrl+Left    - ", "Ctrl+Right   - ",
                             "F8           - ", "F10          - ", "F11          - "})
        EXPECT_NE(listed.find(std::string("\n") + keys), std::string::npos) << keys << " in\n" << listed;
    EXPECT_LT(listed.find("memory"), listed.find("Alt+Return")) << "under the commands";
}
