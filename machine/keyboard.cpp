// Machine key positions into the keyboard matrix.
#include "machine/keyboard.h"

namespace {

constexpr uint8_t ALL_UP = 0xFF;
constexpr uint8_t MODIFIER_LINES = LINE_SHIFT | LINE_CONTROL | LINE_ALPHABET;

void set_lines(uint8_t &lines, uint8_t bits, bool down) {
    if (down) lines &= uint8_t(~bits);
    else lines |= bits;
}

int return_line(uint8_t return_bit) {
    int line = 0;
    while (return_bit > 1) {
        return_bit >>= 1;
        ++line;
    }
    return line;
}

// The modifier lines of port C from every holder of a line, so that one key letting
// go leaves the line down while another (F5 held over several keys) still holds
// it. The other bits (the tape input on bit 4) are not the keyboard's.
void update_port_c() {
    uint8_t down = keyboard_matrix.lone_lines;
    for (int k = 0; k < MATRIX_KEYS; k++)
        if (!(keyboard_matrix.scan_lines[k / RETURN_LINES] & (1 << (k % RETURN_LINES))))
            down |= keyboard_matrix.held_lines[k];
    keyboard_matrix.port_c = uint8_t((keyboard_matrix.port_c | MODIFIER_LINES) & ~down);
}

void set_key(machine_key key, bool down) {
    if (key.return_bit == 0) {
        // 1 = held here, unlike the matrix's own 0 = down.
        set_lines(keyboard_matrix.lone_lines, key.lines, !down);
    } else {
        const int scan = key.scan % SCAN_LINES;
        set_lines(keyboard_matrix.scan_lines[scan], key.return_bit, down);
        keyboard_matrix.held_lines[scan * RETURN_LINES + return_line(key.return_bit)] = down ? key.lines : 0;
    }
    update_port_c();
}

}  // namespace

void keyboard_press(machine_key key) { set_key(key, true); }

void keyboard_release(machine_key key) { set_key(key, false); }

void keyboard_reset() {
    for (uint8_t &line : keyboard_matrix.scan_lines) line = ALL_UP;
    keyboard_matrix.port_c = ALL_UP;
    for (uint8_t &lines : keyboard_matrix.held_lines) lines = 0;
    keyboard_matrix.lone_lines = 0;
}

// What the processor reads at 8001h is bus_return_lines of these lines (bus/bus.h).
static_assert(SCAN_LINES == 8, "a select byte picks among eight scan lines");
