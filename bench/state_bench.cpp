// The cost of the way back and of save states, on the monitor at its prompt:
// taking a snapshot (one every second of machine time, and after each outside
// change), putting one back, back over up to a second of machine time, the
// history rebuilt over as much, a state
// file written and read, and the ring's memory after ten minutes of machine time
// at max speed.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include "cpu/cpu.h"
#include "machine/machine.h"
#include "machine/machine_value.h"
#include "state/rewind.h"
#include "state/state_file.h"

namespace {

void boot() {
    the_machine = machine_value{};
    machine_start_up(32);
    machine_run(MACHINE_CLOCK_HZ / 2);
    rewind_reset();
}

void BM_snapshot_take(benchmark::State &state) {
    boot();
    for (auto _ : state) {
        cpu.instructions++;  // a new instruction count each time: a slot of its own
        rewind_snapshot();
    }
}
BENCHMARK(BM_snapshot_take)->Unit(benchmark::kMicrosecond);

void BM_snapshot_restore(benchmark::State &state) {
    boot();
    auto snapshot = std::make_unique<machine_value>(the_machine);
    for (auto _ : state) {
        the_machine = *snapshot;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_snapshot_restore)->Unit(benchmark::kMicrosecond);

// back 1 with the newest snapshot the given share of a second of machine time
// before: the snapshot put back, then the run forward instruction by instruction.
void BM_back_one(benchmark::State &state) {
    const int64_t ahead = MACHINE_CLOCK_HZ * state.range(0) / 100;
    for (auto _ : state) {
        state.PauseTiming();
        boot();
        machine_run(ahead);
        state.ResumeTiming();
        benchmark::DoNotOptimize(rewind_instructions(1));
    }
}
BENCHMARK(BM_back_one)->Arg(1)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// `history 400`: the last 1,024 addresses, rebuilt with the newest snapshot the
// given share of a second of machine time before, the machine left as it was.
void BM_history(benchmark::State &state) {
    boot();
    machine_run(MACHINE_CLOCK_HZ * state.range(0) / 100);
    uint16_t addresses[REWIND_HISTORY_SIZE];
    for (auto _ : state) benchmark::DoNotOptimize(rewind_history(addresses, REWIND_HISTORY_SIZE));
}
BENCHMARK(BM_history)->Arg(1)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_state_encode(benchmark::State &state) {
    boot();
    size_t size = 0;
    for (auto _ : state) size = state_encode(the_machine).size();
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_state_encode)->Unit(benchmark::kMicrosecond);

void BM_state_decode(benchmark::State &state) {
    boot();
    const std::string bytes = state_encode(the_machine);
    auto scratch = std::make_unique<machine_value>();
    for (auto _ : state) benchmark::DoNotOptimize(state_decode(bytes, *scratch));
}
BENCHMARK(BM_state_decode)->Unit(benchmark::kMicrosecond);

// Ten minutes of machine time in the run loop's slices, a snapshot check after
// each, as max speed runs them: what the ring holds at the end.
void BM_ring_after_ten_minutes(benchmark::State &state) {
    rewind_figures figures{};
    for (auto _ : state) {
        boot();
        for (int64_t end = cpu.cycles + 600 * MACHINE_CLOCK_HZ; cpu.cycles < end;) {
            machine_run(CPU_RUN_SLICE);
            rewind_after_slice();
        }
        figures = rewind_measure();
    }
    state.counters["snapshots"] = figures.snapshots;
    state.counters["resident_MB"] = double(figures.resident_bytes) / (1 << 20);
    state.counters["window_s"] = double(cpu.cycles - figures.oldest_cycle) / MACHINE_CLOCK_HZ;
}
BENCHMARK(BM_ring_after_ten_minutes)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
