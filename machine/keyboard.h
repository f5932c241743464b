#pragma once
// The keyboard matrix behind the 8255-style interface at 8000h-8003h: 8 scan lines
// by 8 return lines (0 = key down), and three modifier keys on bits 5-7 of port C.
// Host keys reach it through key_map; F5, F6, F7 drive the modifier lines alone.
#include <cstdint>
#include "SDL.h"

constexpr uint8_t LINE_SHIFT = 0x20;     // port C bit 5, СС
constexpr uint8_t LINE_CONTROL = 0x40;   // port C bit 6, УС
constexpr uint8_t LINE_ALPHABET = 0x80;  // port C bit 7, РУС/ЛАТ

struct keyboard_matrix_state {
    uint8_t scan_lines[8];  // bit n: the key at return line n; 0 = down
    uint8_t port_c;         // modifier lines; bits 0-4 always 1
};

extern keyboard_matrix_state keyboard_matrix;

// Which host modifier state a key_map entry requires.
constexpr int KEY_MODS_ANY = -1;

struct key_map_entry {
    const char *character;  // what the key types on the machine (documentation)
    SDLKey sym;
    int mods;               // 0, KMOD_LSHIFT, KMOD_CAPS or KEY_MODS_ANY
    int scan;               // scan line 0-7
    uint8_t return_bit;     // one-bit mask of the return line
    uint8_t lines;          // modifier lines held with the key: 0, LINE_SHIFT or LINE_CONTROL
};

extern const key_map_entry key_map[];
extern const int key_map_size;

// A host key went down (pressed) or up; modifiers come from SDL_GetModState(),
// right Shift counting as left and Num Lock not at all. A press takes the first
// entry for the key whose mods match exactly (or are any); a release lets go of
// every entry for the key, whatever the modifiers are by then.
void keyboard_event(bool pressed, SDLKey sym);

// Every key and line up; host key repeat 500/30 ms and Unicode translation on.
void keyboard_reset();

// What the processor reads at 8001h with select the byte last written to 8000h.
uint8_t keyboard_read_return_lines(uint8_t select);
