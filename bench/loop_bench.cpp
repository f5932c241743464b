// The run loop's own cost: a paced wake-up beside the host calls every pass makes
// (the clock, SDL_PollEvent), and the machine's speed at max speed. The machine
// runs a NOP loop or the monitor's keyboard poll; frames are kept out, as they are
// measured on their own.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <unistd.h>
#include "SDL.h"
#include "app/shell.h"
#include "cpu/cpu.h"
#include "bus/bus.h"
#include "machine/monitor.h"
#include "tape/tape.h"

namespace {

// F800: NOP; NOP; NOP; JMP F800h - next to nothing for the processor, so that
// what remains is mostly the loop's own work.
const uint8_t idle[] = {0x00, 0x00, 0x00, 0xC3, 0x00, 0xF8};
// F800: LDA 8001h; CPI FFh; JZ F800h - a wait for a key, as the monitor does.
const uint8_t key_wait[] = {0x3A, 0x01, 0x80, 0xFE, 0xFF, 0xCA, 0x00, 0xF8};

void BM_ticks_and_poll(benchmark::State &state) {
    SDL_Event event;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SDL_GetTicks());
        while (SDL_PollEvent(&event)) benchmark::DoNotOptimize(event);
    }
}
BENCHMARK(BM_ticks_and_poll);

template <size_t size>
void load_program(const uint8_t (&program)[size]) {
    for (size_t i = 0; i < size; ++i) ram[ROM_START + i] = program[i];
    ram[KEYBOARD_SCAN] = 0x00;
    cpu.PC = ROM_START;
}

// A real-time wake-up with 2 ms of machine time due, as the paced loop makes
// 500 of them a second at an idle prompt: what one costs, times 500, is the idle
// load without frames.
template <size_t size>
void BM_paced_wake_up(benchmark::State &state, const uint8_t (&program)[size]) {
    load_program(program);
    machine.reset_requested = 0;
    tape.auto_mode = true;
    run_loop_state loop;
    run_loop_start(loop, host_clock_us(), PACING_REAL);
    loop.next_frame_us = host_clock_us() + 1000000000;  // no frame falls due while measuring
    for (auto _ : state) {
        loop.pacing.anchored = true;
        loop.pacing.anchor_us = host_clock_us();
        loop.pacing.anchor_cycles = cpu.cycles + PACING_WAKE_BEHIND;
        benchmark::DoNotOptimize(run_loop_pass(loop));
    }
    if (tape.recording) tape_stop_recording();
}
BENCHMARK_CAPTURE(BM_paced_wake_up, idle, idle);
BENCHMARK_CAPTURE(BM_paced_wake_up, key_wait, key_wait);

// Max speed without frames: one pass runs slices for MAX_SPEED_BURST_US; the
// cycles counter is the machine's speed (600M/s is 300 times real time).
template <size_t size>
void BM_max_speed(benchmark::State &state, const uint8_t (&program)[size]) {
    load_program(program);
    machine.reset_requested = 0;
    run_loop_state loop;
    run_loop_start(loop, host_clock_us(), PACING_MAX);
    loop.next_frame_us = host_clock_us() + 1000000000;
    const int64_t start = cpu.cycles;
    for (auto _ : state) benchmark::DoNotOptimize(run_loop_pass(loop));
    state.counters["cycles"] = benchmark::Counter(double(cpu.cycles - start), benchmark::Counter::kIsRate);
    if (tape.recording) tape_stop_recording();
}
BENCHMARK_CAPTURE(BM_max_speed, key_wait, key_wait);

}  // namespace

int main(int argc, char **argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char scratch[] = "/tmp/radiola-bench-XXXXXX";  // the tape capture's name lands here
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) return 2;
    char name[] = "loop_bench";
    char *arguments[] = {name, nullptr};
    start_up(1, arguments);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    SDL_Quit();
    return 0;
}
