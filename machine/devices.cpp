// Device decoding behind the inline fast paths of bus/bus.h.
#include "machine/devices.h"
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "machine/keyboard.h"
#include "machine/machine_value.h"
#include "machine/video_ports.h"
#include "tape/tape.h"
#include "tape/tape_player.h"

namespace {

bool is_video_port(uint16_t m) {
    return m == CRT_PARAMETER || m == CRT_COMMAND || m == DMA_CH2_ADDRESS || m == DMA_CH2_COUNT ||
           m == DMA_MODE;
}

// Both bytes of the counter are refreshed by a read of the low byte, so a word
// read at FFFEh sees one consistent value.
uint8_t read_timer() {
    uint32_t elapsed = uint32_t(bus_devices.host_seconds - bus_devices.timer_base);
    ram[TIMER_ADDRESS] = uint8_t(elapsed);
    ram[TIMER_ADDRESS + 1] = uint8_t(elapsed >> 8);
    return ram[TIMER_ADDRESS];
}

}  // namespace

// An address the machine's layout fixes, so this is set before any code runs.
const uint8_t *const bus_scan_lines = the_machine.keyboard.scan_lines;

uint8_t bus_read_device(uint16_t address) {
    switch (address) {
    case KEYBOARD_RETURN:
    case CRT_COMMAND: return bus_read_polled(address);
    // Bit 4 of port C is always 1 in the keyboard, so the tape's level decides it.
    case KEYBOARD_PORT_C:
        return uint8_t(keyboard_matrix.port_c & (tape_player_level(cpu.cycles) ? 0xFF : ~TAPE_INPUT_LINE));
    case TIMER_ADDRESS: return read_timer();
    default: return ram[address];
    }
}

void bus_write_device(uint16_t address, uint8_t value) {
    if (address == TIMER_ADDRESS) {
        bus_devices.timer_base = bus_devices.host_seconds;
        return;
    }
    if (address >= ROM_START) return;
    uint16_t m = address & DEVICE_MIRROR_MASK;
    if (m == KEYBOARD_CONTROL) {
        bus_devices.rus_lat_indicator = value & 1;
        return;
    }
    if (is_video_port(m) && video_port_write(m, value)) return;
    // The tape line is wired to the exact address only; 9002h is plain memory.
    if (address == KEYBOARD_PORT_C) tape_output_bit(value & 1, cpu.cycles);
    ram[address] = value;
}

void bus_reset() {
    for (auto &byte : ram) byte = 0;
    video_ports_reset();
}
