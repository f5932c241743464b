// The run loop's own cost per pass, side by side with a loop of the two host calls
// every pass must make (SDL_GetTicks, SDL_PollEvent). The machine runs the
// monitor's keyboard poll; frames are kept out, as they are measured on their own.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <unistd.h>
#include "SDL.h"
#include "app/shell.h"
#include "cpu/cpu_core.h"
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

// The two host calls and the instruction, with none of the loop's bookkeeping:
// the difference to a pass is what the loop itself adds.
void BM_ticks_poll_and_instruction(benchmark::State &state) {
    load_program(idle);
    SDL_Event event;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SDL_GetTicks());
        while (SDL_PollEvent(&event)) benchmark::DoNotOptimize(event);
        cpu_step();
    }
}
BENCHMARK(BM_ticks_poll_and_instruction);

template <size_t size>
void run_passes(benchmark::State &state, const uint8_t (&program)[size]) {
    load_program(program);
    machine.reset_requested = 0;
    tape.auto_mode = true;
    run_loop_state loop = {};
    loop.last_frame_ticks = SDL_GetTicks() + 1000000;  // no frame falls due while measuring
    loop.last_stats_ticks = loop.last_frame_ticks;
    for (auto _ : state) benchmark::DoNotOptimize(run_loop_pass(loop));
    if (tape.recording) tape_stop_recording();
}

void BM_run_loop_pass_idle(benchmark::State &state) { run_passes(state, idle); }
BENCHMARK(BM_run_loop_pass_idle);

void BM_run_loop_pass_key_wait(benchmark::State &state) { run_passes(state, key_wait); }
BENCHMARK(BM_run_loop_pass_key_wait);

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
