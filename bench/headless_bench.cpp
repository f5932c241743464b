// A headless scripted run as someone's CI makes it: start-up, the monitor booted,
// a directive typed through the key queue and its output waited for, then quit.
// x_real_time is the machine time the run covered over the host time it took,
// start-up included: how many times faster than the machine itself the run goes.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include "app/script.h"
#include "app/shell.h"
#include "cpu/cpu.h"
#include "machine/machine.h"

namespace {

constexpr const char *SCRIPT_NAME = "headless_bench_script.txt";
// The monitor's first four rows of bytes dumped: the directive typed, its last row waited for.
constexpr const char *DIRECTIVE_SCRIPT =
    "wait-for -->\n"
    "keys d f800,f83f\\n\n"
    "wait-for F830\n"
    "quit\n";
// Start-up alone, up to the monitor's first prompt.
constexpr const char *START_UP_SCRIPT = "quit\n";

void run_script(benchmark::State &state, const char *text) {
    std::ofstream(SCRIPT_NAME) << text;
    std::string arguments[] = {"radiola", "--headless", "--script", SCRIPT_NAME};
    std::vector<char *> argv;
    for (std::string &argument : arguments) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    double machine_seconds = 0;
    for (auto _ : state) {
        start_up(int(argv.size()) - 1, argv.data());
        run_loop();
        if (finish_run() != 0 || script.exit_status != 0) state.SkipWithError("the script failed");
        machine_seconds += double(cpu.cycles) / MACHINE_CLOCK_HZ;
    }
    state.counters["machine_s"] = machine_seconds / double(state.iterations());
    state.counters["x_real_time"] = benchmark::Counter(machine_seconds, benchmark::Counter::kIsRate);
    std::remove(SCRIPT_NAME);
}

void BM_headless_directive(benchmark::State &state) { run_script(state, DIRECTIVE_SCRIPT); }
BENCHMARK(BM_headless_directive)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_headless_start_up(benchmark::State &state) { run_script(state, START_UP_SCRIPT); }
BENCHMARK(BM_headless_start_up)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
