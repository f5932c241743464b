// Host key events into the keyboard matrix.
#include "machine/keyboard.h"

keyboard_matrix_state keyboard_matrix;

namespace {

constexpr uint8_t ALL_UP = 0xFF;
constexpr int KEY_REPEAT_DELAY_MS = 500;
constexpr int KEY_REPEAT_INTERVAL_MS = 30;

// F5-F7 are the machine's modifier keys on their own.
struct modifier_key {
    SDLKey sym;
    uint8_t line;
};
constexpr modifier_key modifier_keys[] = {
    {SDLK_F5, LINE_SHIFT}, {SDLK_F6, LINE_CONTROL}, {SDLK_F7, LINE_ALPHABET}};

// Both Shift keys count as the left one. Num Lock is a lock state most hosts keep
// on, not a key the user holds; matching it would leave nothing but the special
// keys typing.
int matching_mods() {
    int mods = SDL_GetModState() & ~KMOD_NUM;
    if (mods & KMOD_RSHIFT) mods = (mods & ~KMOD_RSHIFT) | KMOD_LSHIFT;
    return mods;
}

void set_lines(uint8_t &lines, uint8_t bits, bool down) {
    if (down) lines &= uint8_t(~bits);
    else lines |= bits;
}

void press(SDLKey sym) {
    int mods = matching_mods();
    for (int i = 0; i < key_map_size; i++) {
        const key_map_entry &entry = key_map[i];
        if (entry.sym != sym || (entry.mods != mods && entry.mods != KEY_MODS_ANY)) continue;
        set_lines(keyboard_matrix.port_c, entry.lines, true);
        set_lines(keyboard_matrix.scan_lines[entry.scan], entry.return_bit, true);
        return;
    }
}

// Whatever the modifiers are now, every position the key can press comes up, so
// nothing stays held after Shift is let go before the key.
void release(SDLKey sym) {
    for (int i = 0; i < key_map_size; i++) {
        const key_map_entry &entry = key_map[i];
        if (entry.sym != sym) continue;
        set_lines(keyboard_matrix.port_c, entry.lines, false);
        set_lines(keyboard_matrix.scan_lines[entry.scan], entry.return_bit, false);
    }
}

}  // namespace

void keyboard_event(bool pressed, SDLKey sym) {
    for (const modifier_key &key : modifier_keys) {
        if (key.sym != sym) continue;
        set_lines(keyboard_matrix.port_c, key.line, pressed);
        return;
    }
    if (pressed) press(sym);
    else release(sym);
}

void keyboard_reset() {
    for (uint8_t &line : keyboard_matrix.scan_lines) line = ALL_UP;
    keyboard_matrix.port_c = ALL_UP;
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY_MS, KEY_REPEAT_INTERVAL_MS);
    SDL_EnableUNICODE(1);
}

uint8_t keyboard_read_return_lines(uint8_t select) {
    uint8_t lines = ALL_UP;
    for (int s = 0; s < 8; s++)
        if (!(select & (1 << s))) lines &= keyboard_matrix.scan_lines[s];
    return lines;
}
