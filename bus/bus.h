#pragma once
// The 64 KB address space as the processor sees it: the memory array, the machine's
// address map and the inline fast paths the processor core compiles against.
//
// Plain memory everywhere, with these device addresses (writes decoded through
// address AND EFFFh unless marked exact):
//   8001h read   keyboard return lines of the scan lines selected by ram[8000h]
//   8002h read   keyboard port C (modifier lines in bits 5-7), tape input in bit 4
//   8002h write  exact: bit 0 drives the tape line; the byte is also stored
//   8003h write  keyboard control: bit 0 sets the РУС/ЛАТ indicator; not stored
//   C000h/C001h  display controller parameter/command writes (C001h reads FFh)
//   E004h/E005h/E008h  DMA channel 2 address, count, mode writes
//   FFFEh        seconds counter: reads host seconds since the last write (as told)
//   F800h-FFFFh  monitor ROM, read-only to the processor
// This folder is the lowest layer: it includes nothing of the project. The device
// side (bus_read_device, bus_write_device) is machine/devices.cpp.
#include <array>
#include <cstdint>
#include <cstring>

constexpr uint16_t KEYBOARD_SCAN = 0x8000;     // scan-select byte, plain memory
constexpr uint16_t KEYBOARD_RETURN = 0x8001;   // return lines of the selected scan lines
constexpr uint16_t KEYBOARD_PORT_C = 0x8002;   // modifier lines; writes drive the tape line
constexpr uint8_t TAPE_INPUT_LINE = 0x10;      // 8002h bit 4: the level of the tape being played
constexpr uint16_t KEYBOARD_CONTROL = 0x8003;  // bit 0 of a write: РУС/ЛАТ indicator
constexpr uint16_t CRT_PARAMETER = 0xC000;     // display controller parameter register
constexpr uint16_t CRT_COMMAND = 0xC001;       // display controller command (write) and status (read)
constexpr uint16_t DMA_CH2_ADDRESS = 0xE004;   // DMA channel 2 address, low byte then high
constexpr uint16_t DMA_CH2_COUNT = 0xE005;     // DMA channel 2 count, low byte then high
constexpr uint16_t DMA_MODE = 0xE008;          // DMA mode register
constexpr uint16_t TIMER_ADDRESS = 0xFFFE;     // host seconds counter, read as a word
constexpr uint16_t ROM_START = 0xF800;         // monitor ROM up to FFFFh; a reset starts here
constexpr uint16_t SCREEN_32K = 0x76D0;        // screen buffer of the 32 KB monitor
constexpr uint16_t SCREEN_16K = 0x36D0;        // screen buffer of the 16 KB monitor
constexpr uint16_t DEVICE_MIRROR_MASK = 0xEFFF;  // bit 12 is not decoded for devices
constexpr uint16_t FIRST_DEVICE = KEYBOARD_SCAN;  // writes from here on are decoded
constexpr uint8_t CRT_STATUS_VALUE = 0xFF;     // C001h always reads all ones

// The machine's memory, the first member of the_machine (machine/machine_value.h):
// this name is the machine's own symbol, so an access costs what a plain array's does.
extern uint8_t ram[0x10000];

// The reads and writes that are not plain memory; the inline helpers below route
// every device and ROM address here.
uint8_t bus_read_device(uint16_t address);
void bus_write_device(uint16_t address, uint8_t value);

// Whether a read is plain ram. Device reads live at 8001h, 8002h, C001h and
// FFFEh; everything else is ram. The lower half's test comes first and is the
// likely one, so that an access there runs straight through with no branch
// taken: a taken branch costs the processor's run as much as a few instructions.
inline bool bus_reads_memory(uint16_t address) {
    return __builtin_expect(address <= KEYBOARD_SCAN, 1) || (address > CRT_COMMAND && address != TIMER_ADDRESS);
}

// Whether a write at or above FIRST_DEVICE reaches a device or the ROM (as the
// address map above decodes them); the rest of that half is plain memory.
constexpr bool bus_write_is_device(uint16_t address) {
    if (address < FIRST_DEVICE) return false;
    if (address >= ROM_START) return true;  // the seconds counter among the ROM
    const uint16_t m = address & DEVICE_MIRROR_MASK;
    return address == KEYBOARD_PORT_C || m == KEYBOARD_CONTROL || m == CRT_PARAMETER || m == CRT_COMMAND ||
           m == DMA_CH2_ADDRESS || m == DMA_CH2_COUNT || m == DMA_MODE;
}

// One bit per address of the upper half: set where a write takes the device path.
constexpr std::array<uint8_t, 0x1000> make_device_write_bits() {
    std::array<uint8_t, 0x1000> bits{};
    for (unsigned address = FIRST_DEVICE; address <= 0xFFFF; address++)
        if (bus_write_is_device(uint16_t(address)))
            bits[(address - FIRST_DEVICE) >> 3] |= uint8_t(1 << (address & 7));
    return bits;
}
inline constexpr std::array<uint8_t, 0x1000> device_write_bits = make_device_write_bits();

// Whether a write is plain ram: below FIRST_DEVICE always, above it but for the
// few device registers and the ROM (the keyboard's scan select at 8000h, say).
inline bool bus_writes_memory(uint16_t address) {
    return __builtin_expect(address < FIRST_DEVICE, 1) ||
           !(device_write_bits[(address - FIRST_DEVICE) >> 3] >> (address & 7) & 1);
}

// The keyboard's eight scan lines (machine/keyboard.h; bit n of line s is the key
// at return line n of scan line s, 0 = down), which a read of 8001h combines.
extern const uint8_t *const bus_scan_lines;

// For each select byte, all ones in the byte of every scan line it leaves out (its
// 1 bits), so that the eight lines combine as one word, in either byte order.
using bus_line_bytes = std::array<uint8_t, 8>;
constexpr std::array<bus_line_bytes, 256> make_unselected_lines() {
    std::array<bus_line_bytes, 256> masks{};
    for (unsigned select = 0; select < 256; select++)
        for (unsigned line = 0; line < 8; line++) masks[select][line] = select >> line & 1 ? 0xFF : 0x00;
    return masks;
}
inline constexpr std::array<bus_line_bytes, 256> unselected_lines = make_unselected_lines();

// The return lines of the scan lines that select picks (its 0 bits), ANDed.
inline uint8_t bus_return_lines(const uint8_t *scan_lines, uint8_t select) {
    uint64_t lines, unselected;
    std::memcpy(&lines, scan_lines, sizeof lines);
    std::memcpy(&unselected, unselected_lines[select].data(), sizeof unselected);
    lines |= unselected;
    lines &= lines >> 32;
    lines &= lines >> 16;
    lines &= lines >> 8;
    return uint8_t(lines);
}

// The two device reads the machine's programs poll, the keyboard's return lines
// and the display status. Neither needs the processor's registers or its time, so
// the processor answers them inline, without the write-back and reload of its
// registers that a device call costs it. address is one of the two.
inline uint8_t bus_read_polled(uint16_t address) {
    if (address == KEYBOARD_RETURN) return bus_return_lines(bus_scan_lines, ram[KEYBOARD_SCAN]);
    return CRT_STATUS_VALUE;
}

// One byte as the processor reads it.
inline uint8_t bus_read_byte(uint16_t address) {
    if (bus_reads_memory(address)) return ram[address];
    return bus_read_device(address);
}

// One byte as the processor writes it.
inline void bus_write_byte(uint16_t address, uint8_t value) {
    if (bus_writes_memory(address)) ram[address] = value;
    else bus_write_device(address, value);
}

// Low byte first, then the byte at (address + 1) mod 10000h.
inline uint16_t bus_read_word(uint16_t address) {
    uint8_t low = bus_read_byte(address);
    return uint16_t(low | bus_read_byte(uint16_t(address + 1)) << 8);
}

inline void bus_write_word(uint16_t address, uint16_t value) {
    bus_write_byte(address, uint8_t(value));
    bus_write_byte(uint16_t(address + 1), uint8_t(value >> 8));
}

// The input instruction reads 0 from every port.
inline uint8_t bus_read_port(uint8_t) { return 0; }
