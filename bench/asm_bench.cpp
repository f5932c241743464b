// A 3,000-line source assembled whole: both passes, every operand evaluated, the
// bytes placed. The goal is at most 20 ms a run. The source is the project's own
// kind of code: labels, EQUs, instructions of every operand form, DB and DW lists
// with strings and expressions, comments.
#include <benchmark/benchmark.h>
#include <string>
#include "asm/assembler.h"

namespace {

constexpr int SOURCE_LINES = 3000;
constexpr int BLOCK_LINES = 12;  // lines of one routine below

std::string source_of_3000_lines() {
    std::string source = "; a generated program\nSCREEN  EQU 76D0H\nWIDTH   EQU 78\n        ORG 0100H\n";
    int lines = 4;
    for (int i = 0; lines + BLOCK_LINES <= SOURCE_LINES; ++i, lines += BLOCK_LINES) {
        const std::string n = std::to_string(i);
        source += "R" + n + ":    LXI H,SCREEN+WIDTH*" + std::to_string(i % 30) + "  ; where it draws\n";
        source += "        MVI B,(" + n + " % 7)+1\n";
        source += "L" + n + ":    MOV A,M\n";
        source += "        ANI 7FH\n";
        source += "        CPI 'A'\n";
        source += "        JC S" + n + "\n";
        source += "        CALL R" + std::to_string(i / 2) + "\n";
        source += "S" + n + ":    INX H\n";
        source += "        DCR B\n";
        source += "        JNZ L" + n + "\n";
        source += "        RET\n";
        source += "T" + n + ":    DB \"TEXT " + n + "\", 0DH, 0AH, " + n + " & 0FFH, 0\n";
    }
    while (lines++ < SOURCE_LINES) source += "        DW T0, $, R0+2\n";
    return source;
}

void BM_assemble_3000_lines(benchmark::State &state) {
    const std::string source = source_of_3000_lines();
    size_t bytes = 0;
    for (auto _ : state) {
        const asm_result result = assemble(source, "bench.asm", nullptr);
        if (!result.errors.empty()) {
            state.SkipWithError(result.errors[0].message.c_str());
            break;
        }
        bytes = result.byte_count;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
    state.counters["lines"] = SOURCE_LINES;
}
BENCHMARK(BM_assemble_3000_lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
