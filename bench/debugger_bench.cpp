// The debugger's whole path (debugger_run, machine_run, the processor's run) on
// the benchmarks' work mix, in slices of 40,000 cycles as the run loop drives it:
// with nothing set, with one write watch, with one breakpoint condition, with an
// out running, and with the trace written. A watch and a condition sit where the
// mix never stops, as while the user waits for them; the condition is tried on
// every pass of the mix's busiest loop (BM_..._condition) or once a round
// (BM_..._condition_once). Reports emulated instructions per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/work_mix.h"
#include "cpu/cpu.h"
#include "debug/condition.h"
#include "debug/debugger.h"
#include "debug/trace.h"
#include "machine/key_queue.h"
#include "machine/machine.h"
#include "machine/monitor.h"
#include "tape/tape.h"

namespace {

using namespace bench_mix;

constexpr uint16_t UNTOUCHED = 0x6000;     // the mix neither reads nor writes here
constexpr uint16_t COPY_LOOP = 0x010B;     // MOV A,M at the head of the block copy: 64 times a round
constexpr uint16_t ROUND_START = 0x0103;   // the first instruction of each round
constexpr const char *NEVER = "B == 0 && [2000] == 55";  // B counts 40h..1 in the copy loop

// Instructions per cycle of the mix, from single steps, so that a run's cycles
// give its instructions.
double instructions_per_cycle() {
    load_mix(whole_mix);
    constexpr int calibration = 1 << 20;
    for (int i = 0; i < calibration; i++) machine_run(1);
    return double(calibration) / double(cpu.cycles);
}

void start() {
    debugger_reset();
    key_queue_clear();
    tape.auto_mode = false;
    machine.reset_requested = 0;
    load_mix(whole_mix);
}

// Slices until the state says stop; every stop the mix makes is an error.
void run_slices(benchmark::State &state, void (*set_up)(), void (*tear_down)() = nullptr) {
    static const double ratio = instructions_per_cycle();
    start();
    set_up();
    const int64_t first = cpu.cycles;
    for (auto _ : state) {
        debugger_run(CPU_RUN_SLICE);
        if (debugger.paused) {
            state.SkipWithError("the debugger stopped the mix");
            break;
        }
    }
    const int64_t cycles = cpu.cycles - first;
    if (tear_down) tear_down();
    debugger_reset();
    state.counters["instructions"] = benchmark::Counter(double(cycles) * ratio, benchmark::Counter::kIsRate);
}

void set_nothing() {}

void set_write_watch() { debugger_add_watch(UNTOUCHED, 1); }

void set_condition_at(uint16_t address) {
    debugger_condition condition;
    condition_error error;
    condition_parse(NEVER, condition, error);
    debugger_set_breakpoint(address, &condition);
}

void BM_debugger_work_mix(benchmark::State &state) { run_slices(state, set_nothing); }
void BM_debugger_work_mix_write_watch(benchmark::State &state) { run_slices(state, set_write_watch); }
void BM_debugger_work_mix_breakpoint(benchmark::State &state) {
    run_slices(state, [] { debugger_set_breakpoint(UNTOUCHED); });
}
void BM_debugger_work_mix_condition(benchmark::State &state) {
    load_mix(whole_mix);
    if (ram[COPY_LOOP] != 0x7E) state.SkipWithError("the copy loop moved: COPY_LOOP is not its MOV A,M");
    run_slices(state, [] { set_condition_at(COPY_LOOP); });
}
void BM_debugger_work_mix_condition_once(benchmark::State &state) {
    run_slices(state, [] { set_condition_at(ROUND_START); });
}
// Begun once the mix has set its stack: its calls return to the level the out
// began at, never above it.
void BM_debugger_work_mix_out(benchmark::State &state) {
    run_slices(state, [] {
        machine_run(CPU_RUN_SLICE);
        debugger_out();
    });
}

const std::string trace_path = "/tmp/radiola-debugger-bench-trace.txt";

void BM_debugger_work_mix_trace(benchmark::State &state) {
    run_slices(
        state,
        [] {
            std::remove(trace_path.c_str());
            trace_start(trace_path);
        },
        [] {
            uint64_t lines;
            trace_stop(lines);
            std::remove(trace_path.c_str());
        });
}

BENCHMARK(BM_debugger_work_mix);
BENCHMARK(BM_debugger_work_mix_write_watch);
BENCHMARK(BM_debugger_work_mix_breakpoint);
BENCHMARK(BM_debugger_work_mix_condition);
BENCHMARK(BM_debugger_work_mix_condition_once);
BENCHMARK(BM_debugger_work_mix_out);
// A trace writes some 100 bytes an instruction: a few hundred slices are enough.
BENCHMARK(BM_debugger_work_mix_trace)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
