// Every host key of the key map through the monitor's keyboard decoding.
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <string>
#include "app/host_keys.h"
#include "firmware_support.h"

using namespace firmware;

namespace {

constexpr uint16_t SCAN_KEY = 0xF81B;
constexpr int NO_KEY = 0xFF;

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

int scan_with(SDLKey sym, int mods) {
    SDL_SetModState(SDLMod(mods));
    host_key_event(true, sym);
    EXPECT_TRUE(call_entry(SCAN_KEY));
    host_key_event(false, sym);
    SDL_SetModState(KMOD_NONE);
    return cpu.A;
}

// The entry a key with these modifiers presses, or nullptr.
const key_map_entry *entry_for(SDLKey sym, int mods) {
    for (int i = 0; i < key_map_size; i++)
        if (key_map[i].sym == sym && (key_map[i].mods == mods || key_map[i].mods == KEY_MODS_ANY))
            return &key_map[i];
    return nullptr;
}

class MonitorKeyboard : public testing::Test {
protected:
    void SetUp() override { boot(); }
    void TearDown() override { SDL_SetModState(KMOD_NONE); }
};

TEST_F(MonitorKeyboard, EveryHostKeyTypesTheCharacterItsEntryNames) {
    for (int i = 0; i < key_map_size; i++) {
        const key_map_entry &e = key_map[i];
        int mods = e.mods == KEY_MODS_ANY ? KMOD_NONE : e.mods;
        EXPECT_EQ(scan_with(e.sym, mods), expected_code(e)) << e.character;
    }
}

TEST_F(MonitorKeyboard, CapsLockTypesCyrillicOrNothing) {
    for (int i = 0; i < key_map_size; i++) {
        SDLKey sym = key_map[i].sym;
        const key_map_entry *e = entry_for(sym, KMOD_CAPS);
        EXPECT_EQ(scan_with(sym, KMOD_CAPS), e ? expected_code(*e) : NO_KEY) << key_map[i].character;
    }
}

TEST_F(MonitorKeyboard, ModifierLinesAndTheCyrillicAlphabet) {
    struct {
        const char *name;
        SDLKey held;  // F5 shift, F6 control, or a no-op
        SDLKey sym;
        int mods;
        int want;
    } latin[] = {
        {"shift 0 is _", SDLK_F5, SDLK_0, KMOD_NONE, 0x5F},
        {"shift 8 is (", SDLK_F5, SDLK_8, KMOD_NONE, 0x28},
        {"shift , is <", SDLK_F5, SDLK_COMMA, KMOD_NONE, 0x3C},
        {"shift a is А", SDLK_F5, SDLK_a, KMOD_NONE, 0x61},
        {"control a", SDLK_F6, SDLK_a, KMOD_NONE, 0x01},
        {"control [ is escape", SDLK_F6, SDLK_LEFTBRACKET, KMOD_NONE, 0x1B},
        {"control leaves digits", SDLK_F6, SDLK_5, KMOD_NONE, '5'},
        {"control leaves space", SDLK_F6, SDLK_SPACE, KMOD_NONE, ' '},
    };
    for (const auto &c : latin) {
        host_key_event(true, c.held);
        EXPECT_EQ(scan_with(c.sym, c.mods), c.want) << c.name;
        host_key_event(false, c.held);
    }
    // In the Cyrillic alphabet letters are Cyrillic and the shift line gives Latin.
    EXPECT_FALSE(call_entry(0xF803, 100000));
    press(KEY_ALPHABET);
    ASSERT_EQ(bus_devices.rus_lat_indicator, 1);
    struct {
        const char *name;
        SDLKey sym;
        int mods;
        int want;
    } cyrillic[] = {
        {"a is А", SDLK_a, KMOD_NONE, 0x61},
        {"[ is Ш", SDLK_LEFTBRACKET, KMOD_NONE, 0x7B},
        {"Caps f is A", SDLK_f, KMOD_CAPS, 'A'},
        {"digits stay", SDLK_7, KMOD_NONE, '7'},
        {"space stays", SDLK_SPACE, KMOD_NONE, ' '},
    };
    for (const auto &c : cyrillic) EXPECT_EQ(scan_with(c.sym, c.mods), c.want) << c.name;
}

}  // namespace
