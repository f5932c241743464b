// Machine key positions into the keyboard matrix.
#include "machine/keyboard.h"

keyboard_matrix_state keyboard_matrix;

namespace {

constexpr uint8_t ALL_UP = 0xFF;

void set_lines(uint8_t &lines, uint8_t bits, bool down) {
    if (down) lines &= uint8_t(~bits);
    else lines |= bits;
}

void set_key(machine_key key, bool down) {
    set_lines(keyboard_matrix.port_c, key.lines, down);
    set_lines(keyboard_matrix.scan_lines[key.scan % SCAN_LINES], key.return_bit, down);
}

}  // namespace

void keyboard_press(machine_key key) { set_key(key, true); }

void keyboard_release(machine_key key) { set_key(key, false); }

void keyboard_reset() {
    for (uint8_t &line : keyboard_matrix.scan_lines) line = ALL_UP;
    keyboard_matrix.port_c = ALL_UP;
}

uint8_t keyboard_read_return_lines(uint8_t select) {
    uint8_t lines = ALL_UP;
    for (int s = 0; s < SCAN_LINES; s++)
        if (!(select & (1 << s))) lines &= keyboard_matrix.scan_lines[s];
    return lines;
}
