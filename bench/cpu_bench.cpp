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
#include "cpu/cpu_debug.h"
#include "bus/bus.h"
#include "bench/work_mix.h"

namespace {

using namespace bench_mix;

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
// The model run_mix runs in.
cpu_model mix_model = CPU_SETTLED;

void run_mix(benchmark::State &state, mix_counts counts, void (*after_slice)() = nullptr) {
    load_mix(counts);
    cpu_set_model(mix_model);
    constexpr int calibration = 1 << 22;
    for (int i = 0; i < calibration; i++) cpu_step();
    const double instructions_per_cycle = double(calibration) / double(cpu.cycles);
    load_mix(counts);
    cpu_set_model(mix_model);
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
// The work mix in the 8080 model.
void BM_cpu_run_work_mix_8080(benchmark::State &state) {
    mix_model = CPU_8080;
    run_mix(state, whole_mix);
    mix_model = CPU_SETTLED;
}
// The processor's side of the debugger (bench/debugger_bench.cpp has its whole
// path): the checked variant with one write watch on a byte the mix never
// writes, so that no run is cut short, and with a check before every
// instruction that is never true.
void BM_cpu_run_work_mix_write_watch(benchmark::State &state) {
    cpu_watch_map[0x5000] = CPU_WATCH_WRITE;
    cpu_debug_changed();
    run_mix(state, whole_mix);
    cpu_watch_map[0x5000] = 0;
    cpu_debug_changed();
}
bool never_true() { return cpu.A == 0x77 && cpu.HL == 0x5000; }
void BM_cpu_run_work_mix_check(benchmark::State &state) {
    cpu_set_instruction_check(never_true);
    cpu_debug_changed();
    run_mix(state, whole_mix);
    cpu_set_instruction_check(nullptr);
    cpu_debug_changed();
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
BENCHMARK(BM_cpu_run_work_mix_8080);
BENCHMARK(BM_cpu_run_work_mix_write_watch);
BENCHMARK(BM_cpu_run_work_mix_check);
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
