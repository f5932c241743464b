#pragma once
// Runs the built-in monitor on the processor core and the bus, with no window:
// a cold start, keys typed through the keyboard matrix, entry points called from
// small routines in memory, and the text screen read back from ram.
#include <gtest/gtest.h>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>
#include "cpu/cpu_core.h"
#include "machine/bus.h"
#include "machine/keyboard.h"
#include "machine/monitor.h"
#include "machine/video_ports.h"
#include "storage/files.h"
#include "tape/tape.h"

namespace firmware {

constexpr uint16_t SCREEN_32 = 0x76D0;  // the 78 x 30 buffer
constexpr uint16_t SCREEN_16 = 0x36D0;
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

// One pass of the run loop's processor step.
inline void step() { cpu_step(); }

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

// A cleared machine after the reset the run loop performs, run until the
// monitor waits at its first prompt. The tape recorder is on, by hand.
inline void boot(int mode = 32) {
    SDL_SetModState(KMOD_NONE);
    bus_reset();
    keyboard_reset();
    cpu_init();
    tape_auto = false;
    tape_recording = false;
    tape_buffer.clear();
    load_monitor(mode);
    machine_reset();
    tape_start_recording();
    run(SETTLE_STEPS);
}

// The 64 visible cells of a text row, trailing spaces dropped.
inline std::string text_row(int row, uint16_t screen = SCREEN_32) {
    uint16_t start = uint16_t(screen + (row + FIRST_TEXT_ROW) * BUFFER_COLUMNS + FIRST_TEXT_COLUMN);
    std::string text(reinterpret_cast<const char *>(&ram[start]), TEXT_COLUMNS);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

inline int cursor_row() { return ram[CURSOR_ROW]; }
inline int cursor_column() { return ram[CURSOR_COLUMN]; }

// A host key pressed with the given modifiers until the monitor took it, then let go.
inline void press(SDLKey sym, int mods = KMOD_NONE) {
    SDL_SetModState(SDLMod(mods));
    keyboard_event(true, sym);
    run(KEY_STEPS);
    keyboard_event(false, sym);
    SDL_SetModState(KMOD_NONE);
    run(KEY_STEPS);
}

// Host keys for the characters directives are made of.
inline void type(const std::string &text) {
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') press(SDLKey(c - 'A' + 'a'));
        else if (c >= '0' && c <= '9') press(SDLKey(c));
        else if (c == ',') press(SDLK_COMMA);
        else if (c == '.') press(SDLK_PERIOD);
        else if (c == ' ') press(SDLK_SPACE);
        else if (c == '\r') press(SDLK_RETURN);
        else if (c == '\b') press(SDLK_BACKSPACE);
        else ADD_FAILURE() << "no host key for " << c;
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
