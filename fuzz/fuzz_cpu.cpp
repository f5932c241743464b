// A 64 KB memory image and a register state from the fuzzer, run for a bounded
// number of single steps and then as one run with a breakpoint. The sanitizers
// catch any access outside ram; the monitor ROM area must come out as it went in,
// since the processor cannot write it (but for the seconds counter at its top,
// which reads refresh); the run must stop where its contract says.
#include <cstdlib>
#include <cstring>
#include "cpu/cpu.h"
#include "cpu/cpu_core.h"
#include "fuzz/fuzz_common.h"
#include "bus/bus.h"
#include "cpu/speaker.h"
#include "tape/tape.h"

constexpr int INSTRUCTIONS_PER_INPUT = 2000;
constexpr int64_t RUN_BUDGET = 16000;
constexpr int64_t LONGEST_INSTRUCTION = 18;  // XTHL

static uint8_t rom_before[TIMER_ADDRESS - ROM_START];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start_machine();
    fuzz_input in{data, size, 0};
    cpu.PSW = fuzz_word(in);
    cpu.BC = fuzz_word(in);
    cpu.DE = fuzz_word(in);
    cpu.HL = fuzz_word(in);
    cpu.SP = fuzz_word(in);
    cpu.PC = fuzz_word(in);
    cpu.interrupts_enabled = fuzz_byte(in) & 1;
    const uint16_t breakpoint = fuzz_word(in);
    cpu.cycles = 0;
    size_t image = size - in.at < sizeof ram ? size - in.at : sizeof ram;
    memset(ram, 0, sizeof ram);
    memcpy(ram, data + in.at, image);
    memcpy(rom_before, ram + ROM_START, sizeof rom_before);

    // Capture without ever writing a file: the buffer is dropped after each input.
    tape.auto_mode = false;
    tape.recording = true;
    speaker_reset();
    for (int i = 0; i < INSTRUCTIONS_PER_INPUT; i++) {
        cpu_step();
    }
    speaker_reset();
    cpu_set_breakpoint(breakpoint, true);
    const int64_t spent = cpu_run(RUN_BUDGET);
    cpu_clear_breakpoints();
    if (spent >= RUN_BUDGET + LONGEST_INSTRUCTION) abort();
    if (cpu_last_stop == CPU_STOP_BUDGET && spent < RUN_BUDGET) abort();
    if (cpu_last_stop == CPU_STOP_BREAKPOINT && cpu.PC != breakpoint) abort();
    if (cpu_last_stop == CPU_STOP_REQUESTED && speaker_edge_count != SPEAKER_LOG_CAPACITY) abort();
    tape.buffer.clear();
    tape.recording = false;
    if (memcmp(rom_before, ram + ROM_START, sizeof rom_before) != 0) abort();
    return 0;
}
