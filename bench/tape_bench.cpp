// A 16 KB block loaded from tape by the monitor's block reader (F824h, what I
// calls) with the machine running flat out, as in max mode without frames: the
// wall time of one load, and the machine time it takes, from which its time at
// 100 % follows (cycles / 2,000,000). Also the parts of the way there: a program
// file made into its signal, and a WAV recording of it decoded.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "machine/machine.h"
#include "tape/tape.h"
#include "tape/tape_player.h"
#include "tape/tape_signal.h"
#include "tape/wav.h"

namespace {

constexpr unsigned BLOCK_START = 0x1000;
constexpr unsigned BLOCK_SIZE = 16 * 1024;
constexpr uint16_t READ_TAPE_BLOCK = 0xF824;
constexpr uint16_t CALLER = 0x0100;
constexpr uint16_t CALLER_STACK = 0x0F00;
constexpr int64_t BOOT_CYCLES = 20000000;
constexpr int64_t SLICE_CYCLES = 40000;  // 20 ms of machine time, as a paced loop runs it

// A program file of 16 KB: start, end and the bytes.
std::string program_file() {
    const unsigned end = BLOCK_START + BLOCK_SIZE - 1;
    std::string file = {char(BLOCK_START >> 8), char(BLOCK_START & 0xFF), char(end >> 8), char(end & 0xFF)};
    for (unsigned i = 0; i < BLOCK_SIZE; i++) file += char(i * 37 + (i >> 8));
    return file;
}

void BM_load_16k_through_the_monitor(benchmark::State &state) {
    const tape_signal signal = tape_encode_bytes(tape_file_bytes(program_file()).bytes);
    tape.auto_mode = false;
    tape.recording = false;
    machine_start_up(32);
    machine_run(BOOT_CYCLES);
    int64_t cycles = 0;
    for (auto _ : state) {
        // CALL F824h; HLT, with the tape started as the call begins.
        ram[CALLER] = 0xCD;
        ram[CALLER + 1] = uint8_t(READ_TAPE_BLOCK);
        ram[CALLER + 2] = uint8_t(READ_TAPE_BLOCK >> 8);
        ram[CALLER + 3] = 0x76;
        cpu.SP = CALLER_STACK;
        cpu.PC = CALLER;
        cpu.HL = 0;
        const int64_t start = cpu.cycles;
        tape_player_start(signal, start);
        while (cpu.PC != CALLER + 3) machine_run(SLICE_CYCLES);
        cycles = cpu.cycles - start;
        tape_player_stop();
    }
    if (ram[BLOCK_START + 1] != char(37)) state.SkipWithError("the block did not load");
    state.counters["machine_s"] = double(cycles) / MACHINE_CLOCK_HZ;  // the load at 100 %
}
BENCHMARK(BM_load_16k_through_the_monitor)->Unit(benchmark::kMillisecond);

void BM_encode_16k(benchmark::State &state) {
    const std::string file = program_file();
    for (auto _ : state) benchmark::DoNotOptimize(tape_encode_bytes(tape_file_bytes(file).bytes));
}
BENCHMARK(BM_encode_16k)->Unit(benchmark::kMillisecond);

void BM_decode_16k_wav(benchmark::State &state) {
    const std::string wav = tape_wav_encode(tape_encode_bytes(tape_file_bytes(program_file()).bytes));
    for (auto _ : state) benchmark::DoNotOptimize(tape_wav_decode(wav));
    state.counters["wav_MB"] = double(wav.size()) / 1e6;
}
BENCHMARK(BM_decode_16k_wav)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
