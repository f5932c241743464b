#pragma once
// The keyboard matrix behind the 8255-style interface at 8000h-8003h: 8 scan lines
// by 8 return lines (0 = key down), and three modifier keys on bits 5-7 of port C.
// It knows only the machine's own key positions; which host key presses which
// position is the application's table.
#include <cstdint>

constexpr uint8_t LINE_SHIFT = 0x20;     // port C bit 5, СС
constexpr uint8_t LINE_CONTROL = 0x40;   // port C bit 6, УС
constexpr uint8_t LINE_ALPHABET = 0x80;  // port C bit 7, РУС/ЛАТ
constexpr int SCAN_LINES = 8;
constexpr int RETURN_LINES = 8;
constexpr int MATRIX_KEYS = SCAN_LINES * RETURN_LINES;

struct keyboard_matrix_state {
    uint8_t scan_lines[SCAN_LINES];  // bit n: the key at return line n; 0 = down
    uint8_t port_c;                  // modifier lines; bits 0-4 always 1
    uint8_t held_lines[MATRIX_KEYS];  // lines each key down holds (8 * scan + return line)
    uint8_t lone_lines;              // lines down on their own (the СС, УС, РУС/ЛАТ keys)
};

extern keyboard_matrix_state &keyboard_matrix;  // the_machine.keyboard (machine/machine_value.h)

// One position of the machine's keyboard: a matrix key with the modifier lines held
// together with it, or (return_bit 0) modifier lines alone, as СС, УС and РУС/ЛАТ are.
struct machine_key {
    uint8_t scan;        // scan line 0-7
    uint8_t return_bit;  // one-bit mask of the return line, or 0 for none
    uint8_t lines;       // modifier lines held with it: LINE_SHIFT, LINE_CONTROL, LINE_ALPHABET or 0
};

// Whether a and b are the same key: the same matrix position whatever lines they
// hold, or the same lines for keys without a position.
inline bool keyboard_same_key(machine_key a, machine_key b) {
    return a.return_bit == b.return_bit && (a.return_bit ? a.scan == b.scan : a.lines == b.lines);
}

// The key goes down with its lines (a key already down takes the new lines), or the
// key at that position comes up with the lines it went down with. A line stays down
// while any key down holds it.
void keyboard_press(machine_key key);
void keyboard_release(machine_key key);

// Every key and line up.
void keyboard_reset();
