// A 64 KB memory image and a register state from the fuzzer, run for a bounded
// number of instructions exactly as the run loop does. The sanitizers catch any
// access outside ram; the monitor ROM area must come out as it went in, since the
// processor cannot write it (but for the seconds counter at its top, which reads
// refresh).
#include <cstdlib>
#include <cstring>
#include "cpu/cpu.h"
#include "cpu/cpu_core.h"
#include "fuzz/fuzz_common.h"
#include "bus/bus.h"
#include "tape/tape.h"

constexpr int INSTRUCTIONS_PER_INPUT = 4000;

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
    cpu.cycles = 0;
    size_t image = size - in.at < sizeof ram ? size - in.at : sizeof ram;
    memset(ram, 0, sizeof ram);
    memcpy(ram, data + in.at, image);
    memcpy(rom_before, ram + ROM_START, sizeof rom_before);

    // Capture without ever writing a file: the buffer is dropped after each input.
    tape.auto_mode = false;
    tape.recording = true;
    for (int i = 0; i < INSTRUCTIONS_PER_INPUT; i++) {
        cpu_step();
    }
    tape.buffer.clear();
    tape.recording = false;
    if (memcmp(rom_before, ram + ROM_START, sizeof rom_before) != 0) abort();
    return 0;
}
