#pragma once
// The host's keys on the machine's keyboard: one table from host key symbols and
// modifiers to the machine's key positions (machine/keyboard.h), and the lookup the
// event dispatch runs for every key that is not a hotkey. What a host key presses
// goes through the key queue (machine/key_queue.h), so that no tap is lost; its
// release lets go of that same machine key, whatever the modifiers are by then.
//
// Modifiers, from the event: both Shift keys are one. Caps Lock turns letters
// Cyrillic (the ЙЦУКЕН layout, whichever alphabet the machine is in) and leaves
// every other key as it is without it. Shift with a letter types the Latin letter.
// Ctrl with a letter holds УС with it, a control code. Ctrl with any other key, and
// Alt or a Windows key with any key, leave only the keys that take any modifiers.
// Num Lock makes the keypad digits and signs; without it the keypad is cursor keys.
#include <cstdint>
#include "SDL.h"
#include "machine/key_queue.h"
#include "machine/keyboard.h"

constexpr int KEY_MODS_ANY = -1;            // a key_map entry that takes any modifiers
constexpr int KEY_MODS_NUM_LOCK = -2;       // a keypad entry for Num Lock on
constexpr int KEY_MODS_NO_NUM_LOCK = -3;    // a keypad entry for Num Lock off
constexpr int KEY_REPEAT_DELAY_MS = 500;    // host key repeat, as the dispatch receives it
constexpr int KEY_REPEAT_INTERVAL_MS = 30;

struct key_map_entry {
    const char *character;  // what the key types on the machine (documentation)
    SDLKey sym;
    int mods;               // 0, KMOD_LSHIFT, KMOD_CAPS or one of the KEY_MODS_ kinds
    machine_key key;        // the position it presses, with the modifier lines held
};

extern const key_map_entry key_map[];
extern const int key_map_size;

// What the host keys hold, so that a release lets go of what its press pressed.
struct host_keys_state {
    bool down[SDLK_LAST];              // held on the host (later key-downs are its repeat)
    bool pressed[SDLK_LAST];           // its press went to the machine ...
    machine_key machine[SDLK_LAST];    // ... as this key
};

extern host_keys_state host_keys;

// Notes a host key going down or up; true for a key-down that is a new press, false
// for the host's repeat of a key already held (and for every key-up).
bool host_key_note(bool pressed, SDLKey sym);

// The machine key a host key with the event's modifiers types, and the alphabet a
// letter needs; false when it types none.
bool host_key_lookup(SDLKey sym, SDLMod mod, machine_key &key, key_alphabet &alphabet);

// A host key went down (pressed) or up with the event's modifiers: its machine key
// is queued to go down, or the one it pressed to come up. The host's repeat changes
// nothing.
void host_key_event(bool pressed, SDLKey sym, SDLMod mod);

// Every machine key the host keys hold is queued to come up (the console opened,
// the window lost the keyboard), and nothing counts as held any more.
void host_keys_release_all();

// As host_keys_release_all, and no host key counts as held either: the window lost
// the keyboard, and releases may never come.
void host_keys_lost_focus();

// Host key repeat (500 ms, then every 30 ms) and Unicode translation on; needs SDL's
// video subsystem.
void host_keys_start();
