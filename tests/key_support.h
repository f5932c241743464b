#pragma once
// Host keys in tests: a clean slate of host keys and machine keys, and the key
// queue played out on a clock of its own for tests that run no machine.
#include "app/host_keys.h"
#include "machine/key_queue.h"
#include "machine/keyboard.h"

// Every key up on the host side, in the queue and on the matrix.
inline void reset_keys() {
    host_keys = host_keys_state();
    key_queue_clear();
    keyboard_reset();
}

// Plays everything waiting in the key queue into the matrix, each change a hold
// time after the one before.
inline void play_keys() {
    static int64_t now = 0;
    while (!key_queue_empty()) key_queue_play(now += KEY_HOLD_CYCLES);
}

// A host key event with the event's modifiers, played into the matrix at once.
inline void host_key(bool pressed, SDLKey sym, int mod = KMOD_NONE) {
    host_key_event(pressed, sym, SDLMod(mod));
    play_keys();
}
