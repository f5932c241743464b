#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include "bus/bus.h"
#include "app/host_keys.h"
#include "key_support.h"
#include "machine/devices.h"
#include "machine/keyboard.h"

namespace {

class Keyboard : public testing::Test {
protected:
    void SetUp() override {
        reset_keys();
        bus_devices.rus_lat_indicator = 0;
    }

    // What the processor sees scanning one line: 8001h and 8002h.
    static std::pair<uint8_t, uint8_t> scan(int line) {
        bus_write_byte(KEYBOARD_SCAN, uint8_t(~(1 << line)));
        return {bus_read_byte(KEYBOARD_RETURN), bus_read_byte(KEYBOARD_PORT_C)};
    }

    static bool all_up() {
        for (uint8_t line : keyboard_matrix.scan_lines)
            if (line != 0xFF) return false;
        return keyboard_matrix.port_c == 0xFF;
    }
};

TEST_F(Keyboard, TableHasOneEntryPerKeyAndModifiers) {
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < key_map_size; i++) {
        const key_map_entry &e = key_map[i];
        EXPECT_TRUE(seen.insert({e.sym, e.mods}).second) << e.character;
        EXPECT_TRUE(e.key.scan < 8) << e.character;
        if (e.key.return_bit == 0) {
            // A modifier key alone: one line, whatever the host's modifiers.
            EXPECT_TRUE(e.key.lines == LINE_SHIFT || e.key.lines == LINE_CONTROL || e.key.lines == LINE_ALPHABET)
                << e.character;
            EXPECT_EQ(e.mods, KEY_MODS_ANY) << e.character;
            continue;
        }
        EXPECT_TRUE((e.key.return_bit & (e.key.return_bit - 1)) == 0) << e.character;
        EXPECT_TRUE(e.key.lines == 0 || e.key.lines == LINE_SHIFT || e.key.lines == LINE_CONTROL) << e.character;
    }
}

TEST_F(Keyboard, PressesReachTheProcessor) {
    struct {
        int mods;
        SDLKey sym;
        int scan;
        uint8_t return_lines;
        uint8_t port_c;
    } cases[] = {
        {KMOD_NONE, SDLK_a, 4, 0xFD, 0xFF},
        {KMOD_NONE, SDLK_9, 3, 0xFD, 0xFF},
        {KMOD_NONE, SDLK_z, 7, 0xFB, 0xFF},
        {KMOD_LSHIFT, SDLK_1, 2, 0xFD, 0xDF},                   // !
        {KMOD_RSHIFT, SDLK_3, 2, 0xF7, 0xDF},                   // # with the right Shift
        {KMOD_NONE, SDLK_QUOTE, 2, 0x7F, 0xDF},                 // apostrophe holds shift
        {KMOD_LSHIFT, SDLK_SEMICOLON, 3, 0xFB, 0xBF},           // : holds control
        {KMOD_LSHIFT, SDLK_2, 4, 0xFE, 0xFF},                   // @
        {KMOD_LSHIFT, SDLK_MINUS, 2, 0xFE, 0xDF},               // _
        {KMOD_LSHIFT, SDLK_a, 4, 0xFD, 0xFF},                   // Shift with a letter: the Latin letter
        {KMOD_CAPS, SDLK_f, 4, 0xFD, 0xDF},                     // А
        {KMOD_CAPS, SDLK_COMMA, 4, 0xFB, 0xDF},                 // Б
        {KMOD_CAPS, SDLK_QUOTE, 7, 0xEF, 0xDF},                 // Э
        {KMOD_CAPS | KMOD_LSHIFT, SDLK_f, 4, 0xFD, 0xDF},       // still А
        {KMOD_CAPS, SDLK_1, 2, 0xFD, 0xFF},                     // Caps Lock leaves digits,
        {KMOD_CAPS, SDLK_MINUS, 3, 0xDF, 0xFF},                 // signs
        {KMOD_CAPS | KMOD_LSHIFT, SDLK_1, 2, 0xFD, 0xDF},       // and shifted signs alone
        {KMOD_LCTRL, SDLK_c, 4, 0xF7, 0xBF},                    // Ctrl with a letter holds УС
        {KMOD_RCTRL | KMOD_CAPS, SDLK_z, 7, 0xFB, 0xBF},
        {KMOD_LCTRL | KMOD_LALT, SDLK_HOME, 0, 0xFE, 0xFF},     // special keys take any
        {KMOD_CAPS | KMOD_LSHIFT, SDLK_SPACE, 7, 0x7F, 0xFF},
        {KMOD_NONE, SDLK_ESCAPE, 0, 0xFB, 0xFF},                // АР2
        {KMOD_NUM, SDLK_a, 4, 0xFD, 0xFF},                      // Num Lock does not count
        {KMOD_NUM | KMOD_LSHIFT, SDLK_1, 2, 0xFD, 0xDF},
        {KMOD_NUM | KMOD_CAPS, SDLK_f, 4, 0xFD, 0xDF},
        {KMOD_NUM, SDLK_KP7, 2, 0x7F, 0xFF},                    // keypad 7 with Num Lock
        {KMOD_NUM, SDLK_KP_PERIOD, 3, 0xBF, 0xFF},
        {KMOD_NONE, SDLK_KP7, 0, 0xFE, 0xFF},                   // and Home without it
        {KMOD_NONE, SDLK_KP8, 1, 0xDF, 0xFF},                   // ↑
        {KMOD_NONE, SDLK_KP9, 0, 0xFD, 0xFF},                   // СТР
        {KMOD_NONE, SDLK_KP_ENTER, 1, 0xFB, 0xFF},              // ВК either way
        {KMOD_NUM, SDLK_KP_MULTIPLY, 3, 0xFB, 0xDF},            // *
    };
    for (auto c : cases) {
        reset_keys();
        host_key(true, c.sym, c.mods);
        auto [return_lines, port_c] = scan(c.scan);
        EXPECT_EQ(return_lines, c.return_lines) << SDL_GetKeyName(c.sym) << " mods " << c.mods;
        EXPECT_EQ(port_c, c.port_c) << SDL_GetKeyName(c.sym) << " mods " << c.mods;
    }
}

TEST_F(Keyboard, PressesWithOtherModifiersDoNothing) {
    struct {
        int mods;
        SDLKey sym;
    } cases[] = {
        {KMOD_RALT, SDLK_a}, {KMOD_LMETA, SDLK_1}, {KMOD_LALT | KMOD_LCTRL, SDLK_c},
        {KMOD_LCTRL, SDLK_1}, {KMOD_RCTRL, SDLK_SEMICOLON},      // Ctrl with what is no letter
        {KMOD_LSHIFT, SDLK_LEFTBRACKET},                          // no { on the machine
        {KMOD_NONE, SDLK_F8}, {KMOD_NONE, SDLK_KP5}, {KMOD_NONE, SDLK_KP3},  // keys not in the table
        {KMOD_NONE, SDLK_KP_PERIOD}, {KMOD_NUM, SDLK_KP_EQUALS},
    };
    for (auto c : cases) {
        reset_keys();
        host_key(true, c.sym, c.mods);
        EXPECT_TRUE(all_up()) << SDL_GetKeyName(c.sym) << " mods " << c.mods;
    }
}

TEST_F(Keyboard, ReleaseLetsGoWhateverTheModifiers) {
    host_key(true, SDLK_1);
    host_key(false, SDLK_1, KMOD_LSHIFT);
    EXPECT_TRUE(all_up());

    host_key(true, SDLK_1, KMOD_LSHIFT);  // ! with its shift line
    host_key(false, SDLK_1);
    EXPECT_TRUE(all_up());

    // Lines F5 and F6 hold stay down over other keys' releases, until they go up.
    host_key(true, SDLK_F5);
    host_key(true, SDLK_1, KMOD_LSHIFT);
    host_key(false, SDLK_1, KMOD_LSHIFT);
    EXPECT_EQ(keyboard_matrix.port_c & LINE_SHIFT, 0);
    host_key(false, SDLK_F5);
    EXPECT_TRUE(all_up());
    host_key(true, SDLK_F6);
    host_key(true, SDLK_SEMICOLON, KMOD_LSHIFT);  // : holds УС itself
    host_key(false, SDLK_SEMICOLON);
    EXPECT_EQ(keyboard_matrix.port_c & LINE_CONTROL, 0);
    host_key(false, SDLK_F6);
    EXPECT_TRUE(all_up());
}

// Every host key held under every modifier state, repeated by the host, then let go
// under another state: the repeats change nothing and the release leaves no key or
// line down.
TEST_F(Keyboard, EveryKeyHeldWithRepeatComesUpClean) {
    const int states[] = {KMOD_NONE, KMOD_LSHIFT, KMOD_RSHIFT, KMOD_CAPS, KMOD_CAPS | KMOD_LSHIFT,
                          KMOD_LCTRL, KMOD_LCTRL | KMOD_CAPS, KMOD_RALT, KMOD_NUM,
                          KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT | KMOD_CAPS};
    int stuck = 0, repeat_changed = 0;
    std::string first_stuck;
    for (int held : states) {
        for (int sym = 0; sym < SDLK_LAST; ++sym) {
            reset_keys();
            host_key(true, SDLKey(sym), held);
            const keyboard_matrix_state once = keyboard_matrix;
            for (int repeat = 0; repeat < 3; ++repeat) host_key(true, SDLKey(sym), held);
            repeat_changed += memcmp(&once, &keyboard_matrix, sizeof once) != 0;
            host_key(false, SDLKey(sym), held ^ (KMOD_LSHIFT | KMOD_CAPS | KMOD_NUM));
            if (!all_up() && stuck++ == 0)
                first_stuck = "key " + std::to_string(sym) + " held with modifiers " + std::to_string(held);
        }
    }
    EXPECT_EQ(stuck, 0) << "first: " << first_stuck;
    EXPECT_EQ(repeat_changed, 0);
}

TEST_F(Keyboard, ReleaseLetsGoOnlyThatKey) {
    host_key(true, SDLK_a);
    host_key(true, SDLK_b);
    host_key(false, SDLK_a);
    EXPECT_EQ(keyboard_matrix.scan_lines[4], 0xFB);
}

TEST_F(Keyboard, FunctionKeysDriveTheModifierLinesAlone) {
    struct {
        SDLKey sym;
        uint8_t port_c;
    } cases[] = {{SDLK_F5, 0xDF}, {SDLK_F6, 0xBF}, {SDLK_F7, 0x7F}};
    for (auto c : cases) {
        host_key(true, c.sym, KMOD_CAPS);  // consulted by no table entry for these keys
        EXPECT_EQ(bus_read_byte(KEYBOARD_PORT_C), c.port_c) << SDL_GetKeyName(c.sym);
        host_key(false, c.sym);
        EXPECT_TRUE(all_up()) << SDL_GetKeyName(c.sym);
    }
    host_key(true, SDLK_F5);
    host_key(true, SDLK_F6);
    host_key(true, SDLK_F7);
    EXPECT_EQ(bus_read_byte(KEYBOARD_PORT_C), 0x1F);
}

TEST_F(Keyboard, ReturnLinesCombineTheSelectedScanLines) {
    host_key(true, SDLK_HOME);  // scan 0, return 0
    host_key(true, SDLK_TAB);   // scan 1, return 0
    host_key(true, SDLK_F1);    // scan 0, return 3
    host_key(true, SDLK_SPACE); // scan 7, return 7
    struct {
        uint8_t select;
        uint8_t lines;
    } cases[] = {{0xFE, 0xF6}, {0xFD, 0xFE}, {0xFC, 0xF6}, {0x7F, 0x7F}, {0x00, 0x76}, {0xFF, 0xFF}};
    for (auto c : cases) {
        ram[KEYBOARD_SCAN] = c.select;
        EXPECT_EQ(bus_read_byte(KEYBOARD_RETURN), c.lines) << std::hex << int(c.select);
    }
}

TEST_F(Keyboard, ResetLetsEveryKeyGoAndStartTurnsRepeatOn) {
    SDL_EnableKeyRepeat(0, 0);
    host_key(true, SDLK_RETURN);
    host_key(true, SDLK_F7);
    keyboard_reset();
    EXPECT_TRUE(all_up());
    host_keys_start();
    int delay = 0, interval = 0;
    SDL_GetKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 500);
    EXPECT_EQ(interval, 30);
}

}  // namespace
