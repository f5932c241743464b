// Runs of instructions against a cycle budget, and the steps of the variants
// that are not compiled into their callers. The registers live in locals for
// the whole run (see run_registers), and with threaded dispatch every instruction
// ends in its own indirect jump to the next, so the host's branch predictor learns
// each instruction's likely successor instead of guessing at one shared switch.
// Each model and each kind of run (plain, breakpoints, the debug hooks) is its
// own compiled variant, picked once per run.
#include <cstdint>
#include <limits>

#include "cpu/cpu.h"
#include "cpu/cpu_core.h"
#include "cpu/cpu_debug.h"

#ifndef RADIOLA_THREADED_DISPATCH
#if defined(__GNUC__)
#define RADIOLA_THREADED_DISPATCH 1  // labels as values, a GCC and Clang extension
#else
#define RADIOLA_THREADED_DISPATCH 0
#endif
#endif

cpu_stop_reason cpu_last_stop;
bool cpu_stop_requested;
uint8_t cpu_watch_map[0x10000];
cpu_access cpu_watch_access;
bool cpu_watch_hit;
uint16_t cpu_last_instruction;

namespace cpu_core {
bool debug_checks_on;

void record_access(uint16_t address, uint16_t instruction, uint8_t value, uint8_t old_value, uint8_t kind) {
    if (cpu_watch_hit) return;
    cpu_watch_hit = true;
    cpu_watch_access = {address, instruction, value, old_value, kind};
}
}  // namespace cpu_core

namespace {

uint8_t breakpoint_at[0x10000];  // 1 where a breakpoint is set
int breakpoint_count;            // addresses with a breakpoint
bool (*instruction_check)();
void (*instruction_trace)(uint16_t pc);

constexpr int64_t HALTED_STEP_CYCLES = 1;  // a step of a halted 8080: time goes on
// Below this every fetch is plain memory, and the address after it needs no wrap.
[[maybe_unused]] constexpr uint32_t LOW_MEMORY_END = KEYBOARD_SCAN;
[[maybe_unused]] constexpr uint8_t JNZ_OPCODE = 0xC2;  // the threaded run's loop pair

using cpu_core::run_registers;

enum run_kind { RUN_PLAIN, RUN_BREAKPOINTS, RUN_CHECKED };
enum run_end { END_BUDGET, END_BREAKPOINT, END_CHECK };

// Ends a run: the registers back to cpu, the reason, the cycles spent.
template <class R> [[gnu::always_inline]] inline int64_t finish(const R &r, int64_t start, run_end end) {
    cpu_core::store_registers(r);
    if constexpr (cpu_core::is_checked<R>) cpu_last_instruction = uint16_t(r.at);
    cpu_last_stop = cpu_watch_hit            ? CPU_STOP_WATCH
                    : cpu_stop_requested     ? CPU_STOP_REQUESTED
                    : end == END_BREAKPOINT  ? CPU_STOP_BREAKPOINT
                    : end == END_CHECK       ? CPU_STOP_CHECK
                                             : CPU_STOP_BUDGET;
    return cpu.cycles - start;
}

// Hands the registers to a hook; it may read cpu but changes nothing.
template <class R> void trace(const R &r) {
    if (!instruction_trace) return;
    cpu_core::store_registers(r);
    instruction_trace(r.at);
}

template <class R> bool check(const R &r) {
    if (!instruction_check) return false;
    cpu_core::store_registers(r);
    cpu_last_instruction = uint16_t(r.at);  // the instruction just run: r.at moves on after the check
    return instruction_check();
}

// No zero-cycle loop is possible: only the settled model's undefined opcodes
// take no cycles, each moves PC on by one, and a fetch from C001h (FFh, RST 7)
// always costs 11.
template <cpu_model model, run_kind kind> int64_t run(int64_t budget) {
    using namespace cpu_core;
    constexpr bool checked = kind == RUN_CHECKED;
    constexpr bool check_breakpoints = kind != RUN_PLAIN;
    using R = run_registers<model, checked>;
    R r;
    const int64_t start = cpu.cycles;
    load_registers(r, start + std::min(budget, std::numeric_limits<int64_t>::max() - start));
    if (model == CPU_8080 && cpu.halted) {
        r.cycles = 0;
        return finish(r, start, END_BUDGET);
    }
#if !RADIOLA_THREADED_DISPATCH
    uint16_t pc;
    uint8_t opcode;
#endif

#if RADIOLA_THREADED_DISPATCH
#define ROW(h)                                                                                      \
    &&op_0x##h##0, &&op_0x##h##1, &&op_0x##h##2, &&op_0x##h##3, &&op_0x##h##4, &&op_0x##h##5,      \
        &&op_0x##h##6, &&op_0x##h##7, &&op_0x##h##8, &&op_0x##h##9, &&op_0x##h##A, &&op_0x##h##B,  \
        &&op_0x##h##C, &&op_0x##h##D, &&op_0x##h##E, &&op_0x##h##F
    static void *const handlers[256] = {ROW(0), ROW(1), ROW(2), ROW(3), ROW(4), ROW(5), ROW(6), ROW(7),
                                        ROW(8), ROW(9), ROW(A), ROW(B), ROW(C), ROW(D), ROW(E), ROW(F)};
#undef ROW
// Fetch (plain memory below 8000h, the whole bus from there on), count the
// instruction and jump to it; it counts its own base cycles as a constant. Each
// instruction takes the address after its opcode from r.PC, so that one host
// register holds both.
#define FETCH_AND_GO                                                          \
    do {                                                                      \
        const uint32_t at = r.PC;                                             \
        r.PC = at + 1; /* below 8000h no wrap is possible */                  \
        r.instructions++;                                                     \
        if constexpr (checked) r.at = at;                                     \
        if (__builtin_expect(at < LOW_MEMORY_END, 1)) goto *handlers[ram[at]]; \
        r.PC = uint16_t(r.PC);                                                \
        goto *handlers[fetch_read(r, uint16_t(at))];                          \
    } while (0)
#define OP(opcode)                      \
    op_##opcode : {                     \
        [[maybe_unused]] const uint16_t pc = uint16_t(r.PC); \
        r.cycles += cycle_table<model>[opcode];
#define DISPATCH                                                              \
    do {                                                                      \
        if constexpr (checked) trace(r);                                      \
        if (r.cycles >= 0) goto budget_spent;                                 \
        if (check_breakpoints && breakpoint_at[r.PC]) goto breakpoint_reached; \
        if constexpr (checked) {                                              \
            if (check(r)) goto check_stop;                                    \
        }                                                                     \
        FETCH_AND_GO;                                                         \
    } while (0)
#define NEXT \
    DISPATCH; \
    }

// A register decrement followed by JNZ is how 8080 code counts its loops, and
// every loop's JNZ would otherwise share one jump to the next instruction, which
// the host then mispredicts as its loops take turns. The run does such a JNZ in
// the decrement's own body, so that each register's loops have their own jump.
// The pair stays two instructions, checked between them as any two are.
#define NEXT_LOOP                                                             \
    do {                                                                      \
        if constexpr (!checked) {                                             \
            if (r.cycles >= 0) goto budget_spent;                             \
            if (check_breakpoints && breakpoint_at[r.PC]) goto breakpoint_reached; \
            const uint32_t at = r.PC;                                         \
            if (at < LOW_MEMORY_END && ram[at] == JNZ_OPCODE) {               \
                r.PC = at + 1;                                                \
                r.instructions++;                                             \
                r.cycles += cycle_table<model>[JNZ_OPCODE];                   \
                jump_if(r, uint16_t(at + 1), !(r.F & FLAG_Z));                \
            }                                                                 \
        }                                                                     \
        DISPATCH;                                                             \
    } while (0);                                                              \
    }

    FETCH_AND_GO;
#include "cpu/cpu_instructions.inc"
#undef OP
#undef NEXT
#undef NEXT_LOOP
#undef DISPATCH
#undef FETCH_AND_GO
budget_spent:
    return finish(r, start, END_BUDGET);
breakpoint_reached:
    return finish(r, start, END_BREAKPOINT);
check_stop:  // reached from the checked variants only
    __attribute__((unused));
    return finish(r, start, END_CHECK);
#else
    for (bool first = true; r.cycles < 0; first = false) {
        if (check_breakpoints && !first && breakpoint_at[r.PC]) return finish(r, start, END_BREAKPOINT);
        if (checked && !first && check(r)) return finish(r, start, END_CHECK);
        pc = r.PC;
        r.PC = uint16_t(pc + 1);
        r.instructions++;
        r.at = pc;
        opcode = fetch_read(r, pc);
        execute(r, opcode, uint16_t(pc + 1));
        if (checked) trace(r);
    }
    return finish(r, start, END_BUDGET);
#endif
}

// One instruction as cpu_step makes it, in a variant its callers do not compile.
template <cpu_model model, bool checked> void step() {
    using namespace cpu_core;
    if (model == CPU_8080 && cpu.halted) {
        cpu.cycles += HALTED_STEP_CYCLES;
        return;
    }
    run_registers<model, checked> r;
    load_registers(r, cpu.cycles);  // a HLT spends its own cycles only
    const uint16_t pc = r.PC;
    r.PC = uint16_t(pc + 1);
    r.instructions++;
    r.at = pc;
    cpu_last_instruction = pc;
    execute(r, fetch_read(r, pc), uint16_t(pc + 1));
    store_registers(r);
    if (checked) trace(r);
}

using run_function = int64_t (*)(int64_t);
constexpr run_function runs[2][3] = {
    {run<CPU_SETTLED, RUN_PLAIN>, run<CPU_SETTLED, RUN_BREAKPOINTS>, run<CPU_SETTLED, RUN_CHECKED>},
    {run<CPU_8080, RUN_PLAIN>, run<CPU_8080, RUN_BREAKPOINTS>, run<CPU_8080, RUN_CHECKED>},
};

}  // namespace

int64_t cpu_run(int64_t cycle_budget) {
    cpu_stop_requested = false;
    cpu_watch_hit = false;
    if (cycle_budget <= 0) {
        cpu_last_stop = CPU_STOP_BUDGET;
        return 0;
    }
    const run_kind kind = cpu_core::debug_checks_on ? RUN_CHECKED : breakpoint_count ? RUN_BREAKPOINTS : RUN_PLAIN;
    return runs[cpu.model == CPU_8080][kind](cycle_budget);
}

void cpu_core::step_variant() {
    const bool checked = debug_checks_on;
    if (cpu.model == CPU_8080) checked ? step<CPU_8080, true>() : step<CPU_8080, false>();
    else checked ? step<CPU_SETTLED, true>() : step<CPU_SETTLED, false>();
}

void execute_instruction(uint8_t opcode) {
    if (cpu.model != CPU_8080) {
        cpu_core::execute(cpu, opcode, cpu.PC);
        return;
    }
    run_registers<CPU_8080, false> r;
    cpu_core::load_registers(r, cpu.cycles);
    cpu_core::execute(r, opcode, uint16_t(r.PC));
    cpu_core::store_registers(r);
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

void cpu_set_instruction_check(bool (*check)()) { instruction_check = check; }

void cpu_set_trace(void (*after)(uint16_t pc)) { instruction_trace = after; }

bool cpu_check_stops_here() {
    return cpu_core::debug_checks_on && instruction_check && !cpu.halted && instruction_check();
}

void cpu_debug_changed() {
    bool watched = false;
    for (uint8_t bits : cpu_watch_map) watched |= bits != 0;
    cpu_core::debug_checks_on = watched || instruction_check || instruction_trace;
}

bool cpu_debug_active() { return cpu_core::debug_checks_on; }

