// A headless scripted run as someone's CI makes it: the monitor booted, a directive
// typed through the key queue and its output waited for, then quit.
// BM_headless_directive times the run itself, from the machine's first instruction
// to the script's quit; x_real_time is the machine time it covered over the host
// time it took. BM_headless_start_up times what comes before it in every process
// (the options, the machine, the window's surfaces and fonts in memory, the
// console) and after it, once per run, apart.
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
// Nothing but the end: the run is the monitor's 200 ms to come up.
constexpr const char *START_UP_SCRIPT = "quit\n";

std::vector<char *> arguments_for(std::string (&arguments)[4]) {
    std::vector<char *> argv;
    for (std::string &argument : arguments) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    return argv;
}

void BM_headless_directive(benchmark::State &state) {
    std::ofstream(SCRIPT_NAME) << DIRECTIVE_SCRIPT;
    std::string arguments[] = {"radiola", "--headless", "--script", SCRIPT_NAME};
    std::vector<char *> argv = arguments_for(arguments);
    double machine_seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        start_up(int(argv.size()) - 1, argv.data());
        state.ResumeTiming();
        run_loop();
        state.PauseTiming();
        if (finish_run() != 0 || script.exit_status != 0) state.SkipWithError("the script failed");
        machine_seconds += double(cpu.cycles) / MACHINE_CLOCK_HZ;
        state.ResumeTiming();
    }
    state.counters["machine_s"] = machine_seconds / double(state.iterations());
    state.counters["x_real_time"] = benchmark::Counter(machine_seconds, benchmark::Counter::kIsRate);
    std::remove(SCRIPT_NAME);
}
BENCHMARK(BM_headless_directive)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_headless_start_up(benchmark::State &state) {
    std::ofstream(SCRIPT_NAME) << START_UP_SCRIPT;
    std::string arguments[] = {"radiola", "--headless", "--script", SCRIPT_NAME};
    std::vector<char *> argv = arguments_for(arguments);
    for (auto _ : state) {
        start_up(int(argv.size()) - 1, argv.data());
        state.PauseTiming();
        run_loop();
        state.ResumeTiming();
        if (finish_run() != 0 || script.exit_status != 0) state.SkipWithError("the script failed");
    }
    std::remove(SCRIPT_NAME);
}
BENCHMARK(BM_headless_start_up)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
