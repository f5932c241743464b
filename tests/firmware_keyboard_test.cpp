// Host keys through the key queue into the built-in monitor: what its keyboard
// routines receive for every key of the key map, and for keys as people press
// them (Caps Lock, Num Lock, Shift, Ctrl, F5 and F6 held, fast typing).
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "app/host_keys.h"
#include "firmware_support.h"
#include "key_support.h"
#include "machine/key_queue.h"

using namespace firmware;

namespace {

constexpr uint16_t SCAN_KEY = 0xF81B;
constexpr uint16_t READ_KEY = 0xF803;
constexpr int NO_KEY = 0xFF;
constexpr uint16_t RECEIVED = 0x2000;  // where the reading routine stores the codes
constexpr uint16_t RECEIVED_SIZE = 0x100;
constexpr uint8_t UNWRITTEN = 0xFF;  // F803h never returns it
constexpr uint16_t READER = 0x0100;

// The machine code of the character a key map entry names.
int expected_code(const key_map_entry &entry) {
    static const std::map<std::string, int> named = {
        {"Home", 0x0C}, {"Page Up", 0x1F}, {"End", 0x1B},   {"F1", 0x00},    {"F2", 0x01},
        {"F3", 0x02},   {"F4", 0x03},      {"Tab", 0x09},   {"F9", 0x0A},    {"Return", 0x0D},
        {"Backspace", 0x7F}, {"Left", 0x08}, {"Up", 0x19},  {"Right", 0x18}, {"Down", 0x1A},
        {"Space", 0x20},
        // The modifier keys alone type nothing; the alphabet key is its own code.
        {"СС", NO_KEY}, {"УС", NO_KEY}, {"РУС/ЛАТ", 0xFE}};
    std::string character = entry.character;
    auto it = named.find(character);
    if (it != named.end()) return it->second;
    if (character.size() == 1) return character[0];
    const auto &letters = cyrillic_order();
    for (size_t i = 0; i < letters.size(); i++)
        if (character.compare(0, letters[i].size(), letters[i]) == 0) return int(0x60 + i);
    ADD_FAILURE() << "no code for " << character;
    return -1;
}

// The host modifiers an entry asks for.
int mods_for(const key_map_entry &entry) {
    if (entry.mods == KEY_MODS_NUM_LOCK) return KMOD_NUM;
    if (entry.mods < 0) return KMOD_NONE;
    return entry.mods;
}

// Runs the machine until what the queue holds has played and the last change has
// stood its hold time, so that the next key goes down at once.
void play_out() {
    while (!key_queue_empty()) step();
    while (cpu.cycles < key_queue.last_change + KEY_HOLD_CYCLES) step();
    run(KEY_STEPS);
}

// What F81Bh reports while the host key is held with mods.
int scan_with(SDLKey sym, int mods) {
    host_key_event(true, sym, SDLMod(mods));
    step();
    EXPECT_TRUE(call_entry(SCAN_KEY));
    const int code = cpu.A;
    host_key_event(false, sym, SDLMod(mods));
    play_out();
    return code;
}

// READER: CALL F803h; MOV M,A; INX H; JMP READER, with HL at RECEIVED: every key
// the monitor takes lands in memory, in order.
void start_reader() {
    const uint8_t routine[] = {OP_CALL, uint8_t(READ_KEY), uint8_t(READ_KEY >> 8), 0x77, 0x23, 0xC3,
                               uint8_t(READER), uint8_t(READER >> 8)};
    for (size_t i = 0; i < sizeof routine; i++) ram[READER + i] = routine[i];
    for (uint16_t a = RECEIVED; a < RECEIVED + RECEIVED_SIZE; a++) ram[a] = UNWRITTEN;
    cpu.HL = RECEIVED;
    cpu.SP = CALLER_STACK;
    cpu.PC = READER;
}

std::vector<int> received() {
    std::vector<int> codes;
    for (uint16_t a = RECEIVED; ram[a] != UNWRITTEN; a++) codes.push_back(ram[a]);
    return codes;
}

// A host key event as the dispatch passes it on.
struct host_event {
    bool down;
    SDLKey sym;
    int mods;
};

// A press and a release with the same modifiers.
std::vector<host_event> tap(SDLKey sym, int mods = KMOD_NONE) { return {{true, sym, mods}, {false, sym, mods}}; }

class MonitorKeyboard : public testing::Test {
protected:
    void SetUp() override {
        boot();
        reset_keys();
    }

    // The codes the monitor's F803h returns for host events that all arrive at once,
    // between two slices, as from a loaded host.
    static std::vector<int> typed(const std::vector<host_event> &events) {
        start_reader();
        for (const host_event &e : events) host_key_event(e.down, e.sym, SDLMod(e.mods));
        play_out();
        return received();
    }

    static void switch_to_cyrillic() {
        typed(tap(SDLK_F7));
        ASSERT_EQ(bus_devices.rus_lat_indicator, 1);
    }
};

TEST_F(MonitorKeyboard, EveryHostKeyTypesTheCharacterItsEntryNames) {
    for (int i = 0; i < key_map_size; i++) {
        const key_map_entry &e = key_map[i];
        EXPECT_EQ(scan_with(e.sym, mods_for(e)), expected_code(e)) << e.character;
    }
}

// Caps Lock turns the letters of the ЙЦУКЕН layout Cyrillic; every other key types
// what it types without Caps Lock.
TEST_F(MonitorKeyboard, CapsLockTypesCyrillicLettersAndLeavesTheRest) {
    const auto has_cyrillic = [](SDLKey sym) {
        for (int i = 0; i < key_map_size; i++)
            if (key_map[i].sym == sym && key_map[i].mods == KMOD_CAPS) return true;
        return false;
    };
    for (int i = 0; i < key_map_size; i++) {
        const key_map_entry &e = key_map[i];
        if (e.mods == KMOD_CAPS) {
            EXPECT_EQ(scan_with(e.sym, KMOD_CAPS), expected_code(e)) << e.character;
        } else if (!has_cyrillic(e.sym)) {
            EXPECT_EQ(scan_with(e.sym, mods_for(e) | KMOD_CAPS), expected_code(e)) << e.character;
        }
    }
}

TEST_F(MonitorKeyboard, HostKeysAsPeoplePressThem) {
    const struct {
        const char *name;
        int mods;
        SDLKey sym;
        int latin;     // what the monitor receives in its Latin alphabet
        int cyrillic;  // and in its Cyrillic one
    } cases[] = {
        {"a", KMOD_NONE, SDLK_a, 'A', 0x61},
        {"Shift+a is the Latin letter", KMOD_LSHIFT, SDLK_a, 'A', 'A'},
        {"right Shift+z", KMOD_RSHIFT, SDLK_z, 'Z', 'Z'},
        {"Caps+a is Ф", KMOD_CAPS, SDLK_a, 0x66, 0x66},
        {"Caps+Shift+a is Ф too", KMOD_CAPS | KMOD_LSHIFT, SDLK_a, 0x66, 0x66},
        {"Caps+1", KMOD_CAPS, SDLK_1, '1', '1'},
        {"Caps+Shift+1", KMOD_CAPS | KMOD_LSHIFT, SDLK_1, '!', '!'},
        {"Caps+-", KMOD_CAPS, SDLK_MINUS, '-', '-'},
        {"Caps+/", KMOD_CAPS, SDLK_SLASH, '/', '/'},
        {"Caps+Space", KMOD_CAPS, SDLK_SPACE, ' ', ' '},
        {"Caps+, is Б", KMOD_CAPS, SDLK_COMMA, 0x62, 0x62},
        {"Shift+; is :", KMOD_LSHIFT, SDLK_SEMICOLON, ':', ':'},
        {"Shift+2 is @", KMOD_LSHIFT, SDLK_2, '@', '@'},
        {"[ is [ in either alphabet", KMOD_NONE, SDLK_LEFTBRACKET, '[', '['},
        {"backslash", KMOD_NONE, SDLK_BACKSLASH, '\\', '\\'},
        {"Shift+6 is ^", KMOD_LSHIFT, SDLK_6, '^', '^'},
        {"Caps+[ is Х", KMOD_CAPS, SDLK_LEFTBRACKET, 0x68, 0x68},
        {"Ctrl+a", KMOD_LCTRL, SDLK_a, 0x01, 0x01},
        {"Ctrl+c", KMOD_LCTRL, SDLK_c, 0x03, 0x03},
        {"Ctrl+z", KMOD_RCTRL, SDLK_z, 0x1A, 0x1A},
        {"Ctrl+Shift+c", KMOD_LCTRL | KMOD_LSHIFT, SDLK_c, 0x03, 0x03},
        {"Ctrl+Caps+c", KMOD_LCTRL | KMOD_CAPS, SDLK_c, 0x03, 0x03},
        {"Ctrl+Return", KMOD_LCTRL, SDLK_RETURN, 0x0D, 0x0D},
        {"Escape is АР2", KMOD_NONE, SDLK_ESCAPE, 0x1B, 0x1B},
        {"keypad 5", KMOD_NUM, SDLK_KP5, '5', '5'},
        {"keypad 0", KMOD_NUM | KMOD_CAPS, SDLK_KP0, '0', '0'},
        {"keypad .", KMOD_NUM, SDLK_KP_PERIOD, '.', '.'},
        {"keypad +", KMOD_NUM, SDLK_KP_PLUS, '+', '+'},
        {"keypad -", KMOD_NONE, SDLK_KP_MINUS, '-', '-'},
        {"keypad *", KMOD_NUM, SDLK_KP_MULTIPLY, '*', '*'},
        {"keypad /", KMOD_NONE, SDLK_KP_DIVIDE, '/', '/'},
        {"keypad Enter", KMOD_NUM, SDLK_KP_ENTER, 0x0D, 0x0D},
        {"keypad 8 without Num Lock", KMOD_NONE, SDLK_KP8, 0x19, 0x19},
        {"keypad 4 without Num Lock", KMOD_NONE, SDLK_KP4, 0x08, 0x08},
        {"keypad 7 without Num Lock", KMOD_NONE, SDLK_KP7, 0x0C, 0x0C},
        {"keypad 1 without Num Lock", KMOD_NONE, SDLK_KP1, 0x1B, 0x1B},
        {"keypad 9 without Num Lock", KMOD_NONE, SDLK_KP9, 0x1F, 0x1F},
    };
    for (const auto &c : cases) EXPECT_EQ(typed(tap(c.sym, c.mods)), std::vector<int>{c.latin}) << c.name;
    switch_to_cyrillic();
    for (const auto &c : cases) EXPECT_EQ(typed(tap(c.sym, c.mods)), std::vector<int>{c.cyrillic}) << c.name;
}

TEST_F(MonitorKeyboard, KeysThatTypeNothing) {
    const struct {
        const char *name;
        int mods;
        SDLKey sym;
    } cases[] = {
        {"Ctrl+1", KMOD_LCTRL, SDLK_1},     {"Alt+a", KMOD_LALT, SDLK_a},
        {"Shift+[", KMOD_LSHIFT, SDLK_LEFTBRACKET}, {"keypad 5 without Num Lock", KMOD_NONE, SDLK_KP5},
        {"F5 alone", KMOD_NONE, SDLK_F5},
    };
    for (const auto &c : cases) EXPECT_EQ(typed(tap(c.sym, c.mods)), std::vector<int>{}) << c.name;
}

// F5 and F6 keep their line down over several keys, until they go up themselves.
TEST_F(MonitorKeyboard, ModifierKeysHeldOverSeveralKeys) {
    std::vector<host_event> shift = {{true, SDLK_F5, 0}};
    for (SDLKey sym : {SDLK_a, SDLK_b})
        for (const host_event &e : tap(sym)) shift.push_back(e);
    shift.push_back({false, SDLK_F5, 0});
    EXPECT_EQ(typed(shift), (std::vector<int>{0x61, 0x62}));

    std::vector<host_event> control = {{true, SDLK_F6, 0}};
    for (const host_event &e : tap(SDLK_c)) control.push_back(e);
    for (const host_event &e : tap(SDLK_SEMICOLON, KMOD_LSHIFT)) control.push_back(e);
    for (const host_event &e : tap(SDLK_d)) control.push_back(e);
    control.push_back({false, SDLK_F6, 0});
    EXPECT_EQ(typed(control), (std::vector<int>{0x03, ':', 0x04}));

    // A shift line the key holds itself ends with the key; F5 held keeps it on.
    std::vector<host_event> both = {{true, SDLK_F5, 0}};
    for (const host_event &e : tap(SDLK_1, KMOD_LSHIFT)) both.push_back(e);
    for (const host_event &e : tap(SDLK_8)) both.push_back(e);
    both.push_back({false, SDLK_F5, 0});
    for (const host_event &e : tap(SDLK_8)) both.push_back(e);
    EXPECT_EQ(typed(both), (std::vector<int>{'!', '(', '8'}));
}

// A burst of taps that all arrive between two slices, as from a fast typist on a
// loaded host: every character once, in order.
TEST_F(MonitorKeyboard, BurstsOfTapsArriveOnceInOrder) {
    const std::string text = "HELLO, 86RK! 2+2=4";
    std::vector<host_event> events;
    for (char c : text) {
        SDLKey sym = SDLKey(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        int mods = KMOD_NONE;
        if (c == '!') sym = SDLK_1, mods = KMOD_LSHIFT;
        if (c == '+') sym = SDLK_EQUALS, mods = KMOD_LSHIFT;
        for (const host_event &e : tap(sym, mods)) events.push_back(e);
    }
    std::vector<int> want(text.begin(), text.end());
    EXPECT_EQ(typed(events), want);
    // Held down under the host's repeat, a key still arrives once.
    EXPECT_EQ(typed({{true, SDLK_q, 0}, {true, SDLK_q, 0}, {true, SDLK_q, 0}, {false, SDLK_q, 0}}),
              std::vector<int>{'Q'});
}

}  // namespace
