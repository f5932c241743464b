#pragma once
// The host's keys on the machine's keyboard: one table from host key symbols and
// modifiers to the machine's key positions (machine/keyboard.h), and the lookup the
// event dispatch runs for every key that is not a hotkey.
#include <cstdint>
#include "SDL.h"
#include "machine/keyboard.h"

constexpr int KEY_MODS_ANY = -1;            // a key_map entry that takes any modifiers
constexpr int KEY_REPEAT_DELAY_MS = 500;    // host key repeat, as the dispatch receives it
constexpr int KEY_REPEAT_INTERVAL_MS = 30;

struct key_map_entry {
    const char *character;  // what the key types on the machine (documentation)
    SDLKey sym;
    int mods;               // 0, KMOD_LSHIFT, KMOD_CAPS or KEY_MODS_ANY
    machine_key key;        // the position it presses, with the modifier lines held
};

extern const key_map_entry key_map[];
extern const int key_map_size;

// A host key went down (pressed) or up; modifiers come from SDL_GetModState(),
// right Shift counting as left and Num Lock not at all. A press takes the first
// entry for the key whose mods match exactly (or are any); a release lets go of
// every entry for the key, whatever the modifiers are by then.
void host_key_event(bool pressed, SDLKey sym);

// Host key repeat (500 ms, then every 30 ms) and Unicode translation on; needs SDL's
// video subsystem.
void host_keys_start();
