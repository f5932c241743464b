// Processor speed on a fixed mix of 8080 work, driven two ways: one instruction at
// a time (cpu_step) and in slices of 40,000 cycles (cpu_run, as the run loop does).
// Reports emulated instructions per second and the emulated clock reached (cycles
// per second, MHz).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/sound.h"
#include "cpu/cpu_core.h"
#include "bus/bus.h"

namespace {

constexpr uint16_t program_start = 0x0100;
constexpr uint16_t stack_top = 0x7000;
constexpr uint16_t copy_source = 0x1000;
constexpr uint16_t copy_target = 0x2000;

// A little assembler: bytes go out in order, labels are addresses taken with here().
struct program {
    std::vector<uint8_t> bytes;
    uint16_t here() const { return uint16_t(program_start + bytes.size()); }
    void op(uint8_t opcode) { bytes.push_back(opcode); }
    void op_byte(uint8_t opcode, uint8_t value) { op(opcode), op(value); }
    void op_word(uint8_t opcode, uint16_t value) { op(opcode), op(uint8_t(value)), op(uint8_t(value >> 8)); }
};

// How many times each part of the loop repeats before the next part begins.
struct mix_counts {
    uint8_t copy, arithmetic, calls, polling;
};
constexpr mix_counts whole_mix{0x40, 0x20, 0x10, 0x10};

// The loop touches the usual work of monitor and game code: a block copy, a
// loop of arithmetic and logic, subroutine calls with stack traffic, and polling
// of the keyboard and display controller through their memory-mapped registers.
std::vector<uint8_t> work_mix(mix_counts counts) {
    program p;
    p.op_word(0x31, stack_top);           // LXI SP
    uint16_t subroutine_operand = 0;      // patched once the subroutine is placed
    uint16_t loop = p.here();

    p.op_word(0x21, copy_source);         // LXI H
    p.op_word(0x11, copy_target);         // LXI D
    p.op_byte(0x06, counts.copy);         // MVI B, count
    uint16_t copy = p.here();
    p.op(0x7E);                           // MOV A,M
    p.op(0x12);                           // STAX D
    p.op(0x23);                           // INX H
    p.op(0x13);                           // INX D
    p.op(0x05);                           // DCR B
    p.op_word(0xC2, copy);                // JNZ copy

    p.op_byte(0x0E, counts.arithmetic);   // MVI C, count
    p.op(0xAF);                           // XRA A
    uint16_t arithmetic = p.here();
    p.op_byte(0xC6, 0x07);                // ADI 07h
    p.op(0x27);                           // DAA
    p.op_byte(0xCE, 0x13);                // ACI 13h
    p.op_byte(0xD6, 0x05);                // SUI 05h
    p.op(0x27);                           // DAA
    p.op_byte(0xE6, 0x7F);                // ANI 7Fh
    p.op(0xB1);                           // ORA C
    p.op_byte(0xEE, 0x55);                // XRI 55h
    p.op(0x07);                           // RLC
    p.op(0x1F);                           // RAR
    p.op(0x80);                           // ADD B
    p.op_byte(0xFE, 0x10);                // CPI 10h
    p.op(0x0D);                           // DCR C
    p.op_word(0xC2, arithmetic);          // JNZ arithmetic

    p.op_byte(0x0E, counts.calls);        // MVI C, count
    uint16_t calls = p.here();
    subroutine_operand = uint16_t(p.bytes.size() + 1);
    p.op_word(0xCD, 0);                   // CALL subroutine
    p.op(0x0D);                           // DCR C
    p.op_word(0xC2, calls);               // JNZ calls

    p.op_byte(0x0E, counts.polling);      // MVI C, count
    uint16_t polling = p.here();
    p.op_byte(0x3E, 0xFE);                // MVI A, FEh
    p.op_word(0x32, 0x8000);              // STA 8000h (scan line select)
    p.op_word(0x3A, 0x8001);              // LDA 8001h (return lines)
    p.op_word(0x3A, 0x8002);              // LDA 8002h (modifiers)
    p.op_word(0x3A, 0xC001);              // LDA C001h (display status)
    p.op(0x0D);                           // DCR C
    p.op_word(0xC2, polling);             // JNZ polling
    p.op_word(0xC3, loop);                // JMP loop

    uint16_t subroutine = p.here();
    p.op(0xC5);                           // PUSH B
    p.op(0xE5);                           // PUSH H
    p.op_word(0x01, 0x0123);              // LXI B, 0123h
    p.op(0x09);                           // DAD B
    p.op(0xEB);                           // XCHG
    p.op(0xE1);                           // POP H
    p.op(0xC1);                           // POP B
    p.op(0xC8);                           // RZ (not taken: C counts down from 10h)
    p.op(0xC9);                           // RET
    p.bytes[subroutine_operand] = uint8_t(subroutine);
    p.bytes[subroutine_operand + 1] = uint8_t(subroutine >> 8);
    return p.bytes;
}

void load_mix(mix_counts counts) {
    std::memset(ram, 0, sizeof ram);
    std::vector<uint8_t> code = work_mix(counts);
    std::memcpy(ram + program_start, code.data(), code.size());
    for (int i = 0; i < 0x40; i++) ram[copy_source + i] = uint8_t(i * 7);
    cpu = cpu_state{};
    cpu.PC = program_start;
}

void report(benchmark::State &state, int64_t instructions, int64_t cycles) {
    benchmark::DoNotOptimize(cpu);
    // Shown per second: "cycles=900M/s" is an emulated clock of 900 MHz.
    state.counters["instructions"] = benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
    state.counters["cycles"] = benchmark::Counter(double(cycles), benchmark::Counter::kIsRate);
}

// One instruction at a time, as cpu_step is driven by hand.
void step_mix(benchmark::State &state, mix_counts counts) {
    load_mix(counts);
    constexpr int batch = 1 << 16;
    int64_t instructions = 0;
    const int64_t start = cpu.cycles;
    for (auto _ : state) {
        for (int i = 0; i < batch; i++) cpu_step();
        instructions += batch;
    }
    report(state, instructions, cpu.cycles - start);
}

// Slices through cpu_run, as the run loop drives the core. A run does not count
// instructions, so their number comes from the mix's own ratio of instructions
// to cycles, measured by single steps over many rounds of the loop.
void run_mix(benchmark::State &state, mix_counts counts, void (*after_slice)() = nullptr) {
    load_mix(counts);
    constexpr int calibration = 1 << 22;
    for (int i = 0; i < calibration; i++) cpu_step();
    const double instructions_per_cycle = double(calibration) / double(cpu.cycles);
    load_mix(counts);
    const int64_t start = cpu.cycles;
    for (auto _ : state) {
        cpu_run(CPU_RUN_SLICE);
        if (after_slice) after_slice();
    }
    const int64_t cycles = cpu.cycles - start;
    report(state, int64_t(double(cycles) * instructions_per_cycle), cycles);
}

// The whole mix is the figure to watch; each part on its own (the others run
// once per round) shows where the time goes.
constexpr mix_counts block_copy{0xFF, 1, 1, 1};
constexpr mix_counts arithmetic{1, 0xFF, 1, 1};
constexpr mix_counts calls{1, 1, 0xFF, 1};
constexpr mix_counts device_polling{1, 1, 1, 0xFF};
// The work mix with a few breakpoints set where the mix never goes (the
// debugger's case: the user waits for a routine the program has not reached).
void BM_cpu_run_work_mix_breakpoints(benchmark::State &state) {
    constexpr uint16_t far_away[] = {0x6000, 0x6100, 0x6200, 0xF803};
    for (const uint16_t address : far_away) cpu_set_breakpoint(address, true);
    run_mix(state, whole_mix);
    cpu_clear_breakpoints();
}
// The work mix with the run loop's sound step after every slice, as at max speed
// (or with no device): the speaker's log taken and emptied, nothing converted.
void BM_cpu_run_work_mix_sound(benchmark::State &state) {
    run_mix(state, whole_mix, [] { sound_after_run(false); });
}
void BM_cpu_work_mix(benchmark::State &state) { step_mix(state, whole_mix); }
void BM_cpu_run_work_mix(benchmark::State &state) { run_mix(state, whole_mix); }
void BM_cpu_block_copy(benchmark::State &state) { step_mix(state, block_copy); }
void BM_cpu_run_block_copy(benchmark::State &state) { run_mix(state, block_copy); }
void BM_cpu_arithmetic(benchmark::State &state) { step_mix(state, arithmetic); }
void BM_cpu_run_arithmetic(benchmark::State &state) { run_mix(state, arithmetic); }
void BM_cpu_calls(benchmark::State &state) { step_mix(state, calls); }
void BM_cpu_run_calls(benchmark::State &state) { run_mix(state, calls); }
void BM_cpu_device_polling(benchmark::State &state) { step_mix(state, device_polling); }
void BM_cpu_run_device_polling(benchmark::State &state) { run_mix(state, device_polling); }
BENCHMARK(BM_cpu_work_mix);
BENCHMARK(BM_cpu_run_work_mix);
BENCHMARK(BM_cpu_run_work_mix_breakpoints);
BENCHMARK(BM_cpu_run_work_mix_sound);
BENCHMARK(BM_cpu_block_copy);
BENCHMARK(BM_cpu_run_block_copy);
BENCHMARK(BM_cpu_arithmetic);
BENCHMARK(BM_cpu_run_arithmetic);
BENCHMARK(BM_cpu_calls);
BENCHMARK(BM_cpu_run_calls);
BENCHMARK(BM_cpu_device_polling);
BENCHMARK(BM_cpu_run_device_polling);

}  // namespace

BENCHMARK_MAIN();
