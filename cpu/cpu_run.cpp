// Runs of instructions against a cycle budget. The registers live in locals for
// the whole run (see run_registers), and with threaded dispatch every instruction
// ends in its own indirect jump to the next, so the host's branch predictor learns
// each instruction's likely successor instead of guessing at one shared switch.
#include <cstdint>
#include <limits>

#include "cpu/cpu.h"
#include "cpu/cpu_core.h"

#ifndef RADIOLA_THREADED_DISPATCH
#if defined(__GNUC__)
#define RADIOLA_THREADED_DISPATCH 1  // labels as values, a GCC and Clang extension
#else
#define RADIOLA_THREADED_DISPATCH 0
#endif
#endif

cpu_stop_reason cpu_last_stop;
bool cpu_stop_requested;

namespace {

uint8_t breakpoint_at[0x10000];  // 1 where a breakpoint is set
int breakpoint_count;            // addresses with a breakpoint

using cpu_core::cycle_table;
using cpu_core::run_registers;

// Ends a run: the registers back to cpu, the reason, the cycles spent.
int64_t finish(const run_registers &r, int64_t start, bool at_breakpoint) {
    cpu_core::store_registers(r);
    cpu_last_stop = cpu_stop_requested ? CPU_STOP_REQUESTED : at_breakpoint ? CPU_STOP_BREAKPOINT : CPU_STOP_BUDGET;
    return r.cycles - start;
}

// No zero-cycle loop is possible: only the undefined opcodes take no cycles, each
// moves PC on by one, and a fetch from C001h (FFh, RST 7) always costs 11.
template <bool check_breakpoints> int64_t run(int64_t budget) {
    using namespace cpu_core;
    run_registers r;
    load_registers(r);
    const int64_t start = r.cycles;
    r.end = start + std::min(budget, std::numeric_limits<int64_t>::max() - start);
    uint16_t pc;
    uint8_t opcode;

#if RADIOLA_THREADED_DISPATCH
#define ROW(h)                                                                                      \
    &&op_0x##h##0, &&op_0x##h##1, &&op_0x##h##2, &&op_0x##h##3, &&op_0x##h##4, &&op_0x##h##5,      \
        &&op_0x##h##6, &&op_0x##h##7, &&op_0x##h##8, &&op_0x##h##9, &&op_0x##h##A, &&op_0x##h##B,  \
        &&op_0x##h##C, &&op_0x##h##D, &&op_0x##h##E, &&op_0x##h##F
    static void *const handlers[256] = {ROW(0), ROW(1), ROW(2), ROW(3), ROW(4), ROW(5), ROW(6), ROW(7),
                                        ROW(8), ROW(9), ROW(A), ROW(B), ROW(C), ROW(D), ROW(E), ROW(F)};
#undef ROW
// Fetch through the full bus and jump to the instruction, which counts its own
// base cycles as a constant.
#define FETCH_AND_GO             \
    pc = r.PC;                   \
    r.PC = uint16_t(pc + 1);     \
    opcode = read_byte(r, pc);   \
    pc = uint16_t(pc + 1);       \
    goto *handlers[opcode]
#define OP(opcode) \
    op_##opcode:   \
    r.cycles += cycle_table[opcode];
#define NEXT                                                                  \
    do {                                                                      \
        if (r.cycles >= r.end) goto budget_spent;                             \
        if (check_breakpoints && breakpoint_at[r.PC]) goto breakpoint_reached; \
        FETCH_AND_GO;                                                         \
    } while (0)

    FETCH_AND_GO;
#include "cpu/cpu_instructions.inc"
#undef OP
#undef NEXT
#undef FETCH_AND_GO
budget_spent:
    return finish(r, start, false);
breakpoint_reached:
    return finish(r, start, true);
#else
    (void)cycle_table;
    for (bool first = true; r.cycles < r.end; first = false) {
        if (check_breakpoints && !first && breakpoint_at[r.PC]) return finish(r, start, true);
        pc = r.PC;
        r.PC = uint16_t(pc + 1);
        opcode = read_byte(r, pc);
        execute(r, opcode, uint16_t(pc + 1));
    }
    return finish(r, start, false);
#endif
}

}  // namespace

int64_t cpu_run(int64_t cycle_budget) {
    cpu_stop_requested = false;
    if (cycle_budget <= 0) {
        cpu_last_stop = CPU_STOP_BUDGET;
        return 0;
    }
    return breakpoint_count ? run<true>(cycle_budget) : run<false>(cycle_budget);
}

bool cpu_breakpoint_at(uint16_t address) { return breakpoint_at[address] != 0; }

void cpu_set_breakpoint(uint16_t address, bool on) {
    breakpoint_count += int(on) - breakpoint_at[address];
    breakpoint_at[address] = on;
}

void cpu_clear_breakpoints() {
    for (uint8_t &at : breakpoint_at) at = 0;
    breakpoint_count = 0;
}

void cpu_request_stop() { cpu_stop_requested = true; }
