#pragma once
// Runs the built-in monitor on the machine alone, with no window and no host: the
// machine's start-up, machine keys pressed in the keyboard matrix, entry points
// called from small routines in memory, and the text screen read back from ram.
#include <gtest/gtest.h>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "machine/devices.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/monitor.h"
#include "machine/video_ports.h"
#include "storage/files.h"
#include "tape/tape.h"

namespace firmware {

constexpr uint16_t SCREEN_32 = SCREEN_32K;  // the 78 x 30 buffer
constexpr uint16_t SCREEN_16 = SCREEN_16K;
constexpr int BUFFER_COLUMNS = 78;
constexpr int TEXT_COLUMNS = 64;
constexpr int TEXT_ROWS = 25;
constexpr int FIRST_TEXT_ROW = 3;     // of the buffer
constexpr int FIRST_TEXT_COLUMN = 8;
constexpr uint16_t CURSOR_ADDRESS = 0x7600;  // work area, 32 KB build
constexpr uint16_t CURSOR_COLUMN = 0x7602;
constexpr uint16_t CURSOR_ROW = 0x7603;
constexpr uint16_t CALLER = 0x0100;   // where call_entry puts its routine
constexpr uint16_t CALLER_STACK = 0x5000;
constexpr uint8_t OP_CALL = 0xCD;
constexpr uint8_t OP_HLT = 0x76;

// Instructions enough for the monitor to take or let go of a key, and to finish
// any directive the tests give it (the longest writes a short block to tape).
constexpr long KEY_STEPS = 20000;
constexpr long SETTLE_STEPS = 3000000;

inline const std::string &image(const char *name) {
    const std::string *bytes = file_table_lookup(name);
    if (!bytes) throw std::runtime_error(name);
    return *bytes;
}

// The smallest slice of machine time: one instruction, after a requested reset.
inline void step() { machine_run(1); }

inline void run(long steps) {
    for (long i = 0; i < steps; i++) step();
}

// Whether PC reached address within the budget.
inline bool run_until(uint16_t address, long budget) {
    for (long i = 0; i < budget; i++) {
        if (cpu.PC == address) return true;
        step();
    }
    return cpu.PC == address;
}

// The machine's start-up, run until the monitor waits at its first prompt. Then
// the tape recorder is switched on by hand (the start-up's reset would have
// written out a capture begun before it).
inline void boot(int mode = 32) {
    tape.auto_mode = false;
    tape.recording = false;
    tape.buffer.clear();
    machine_start_up(mode);
    run(SETTLE_STEPS);
    tape_start_recording(cpu.cycles);
}

// The 64 visible cells of a text row, trailing spaces dropped.
inline std::string text_row(int row, uint16_t screen = SCREEN_32) {
    uint16_t start = uint16_t(screen + (row + FIRST_TEXT_ROW) * BUFFER_COLUMNS + FIRST_TEXT_COLUMN);
    std::string text(reinterpret_cast<const char *>(&ram[start]), TEXT_COLUMNS);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

inline int cursor_row() { return ram[CURSOR_ROW]; }
inline int cursor_column() { return ram[CURSOR_COLUMN]; }

// Machine keys that are not characters of a directive.
constexpr machine_key KEY_RETURN = {1, 0x04, 0};     // ВК
constexpr machine_key KEY_BACKSPACE = {1, 0x08, 0};  // ЗБ
constexpr machine_key KEY_SPACE = {7, 0x80, 0};      // ПРОБЕЛ
constexpr machine_key KEY_ALPHABET = {0, 0, LINE_ALPHABET};  // РУС/ЛАТ
constexpr machine_key KEY_SHIFT = {0, 0, LINE_SHIFT};        // СС
constexpr machine_key KEY_CONTROL = {0, 0, LINE_CONTROL};    // УС

// The key of a character of codes 20h-5Fh: code c sits at scan line (c - 20h) / 8,
// return line (c - 20h) mod 8; 20h-2Fh share the keys of 30h-3Fh (with СС), so "," is
// the key of "<". Space, Return and Backspace are their own keys.
inline machine_key key_for(char c) {
    if (c == ' ') return KEY_SPACE;
    if (c == '\r') return KEY_RETURN;
    if (c == '\b') return KEY_BACKSPACE;
    const int code = c < 0x30 ? c + 0x10 : c;
    return {uint8_t((code - 0x20) / 8), uint8_t(1 << ((code - 0x20) % 8)), 0};
}

// A machine key pressed until the monitor took it, then let go.
inline void press(machine_key key) {
    keyboard_press(key);
    run(KEY_STEPS);
    keyboard_release(key);
    run(KEY_STEPS);
}

// The keys of the characters directives are made of: A-Z, 0-9, ",", ".", space,
// Return and Backspace.
inline void type(const std::string &text) {
    for (char c : text) {
        const bool known = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ',' || c == '.' || c == ' ' ||
                           c == '\r' || c == '\b';
        if (known) press(key_for(c));
        else ADD_FAILURE() << "no machine key for " << c;
    }
}

// Types a directive line and returns the rows it printed before the next prompt.
inline std::vector<std::string> command(const std::string &line) {
    int first = cursor_row() + 1;
    type(line + "\r");
    run(SETTLE_STEPS);
    std::vector<std::string> rows;
    for (int row = first; row < cursor_row(); row++) rows.push_back(text_row(row));
    EXPECT_EQ(text_row(cursor_row()), "-->") << line;
    return rows;
}

// Calls a monitor address from a routine at CALLER (CALL address; HLT) with the
// registers as they are in cpu; whether it came back within the budget.
inline bool call_entry(uint16_t address, long budget = SETTLE_STEPS) {
    ram[CALLER] = OP_CALL;
    ram[CALLER + 1] = uint8_t(address);
    ram[CALLER + 2] = uint8_t(address >> 8);
    ram[CALLER + 3] = OP_HLT;
    cpu.SP = CALLER_STACK;
    cpu.PC = CALLER;
    return run_until(CALLER + 3, budget);
}

// Machine codes of the Cyrillic capitals, 60h onwards.
inline const std::vector<std::string> &cyrillic_order() {
    static const std::vector<std::string> letters = {
        "Ю", "А", "Б", "Ц", "Д", "Е", "Ф", "Г", "Х", "И", "Й", "К", "Л", "М", "Н", "О",
        "П", "Я", "Р", "С", "Т", "У", "Ж", "В", "Ь", "Ы", "З", "Ш", "Э", "Щ", "Ч"};
    return letters;
}

}  // namespace firmware
