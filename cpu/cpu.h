#pragma once
// Intel 8080 processor core.
//
// Emulates every opcode with its effect, bus order, flags and clock cycles, one
// instruction per call or whole runs of them against a budget of cycles, with
// breakpoints and a stop a device can ask for; EI and DI that change the level are
// logged for the speaker (cpu/speaker.h). Two models of the processor:
// - settled (the default, which stored captures and the shipped programs' timing
//   rely on) departs from the data sheet where the machine's software may observe
//   it: bit 1 of F is a subtract flag (N) read by DAA, which therefore has a
//   subtraction mode; AC after subtractions is the half-borrow; bits 3 and 5 of F
//   are never forced; MOV B,B, SUB A, HLT, POP rp and a taken Rcc take 4, 7, 4, 11
//   and 16 cycles; HLT steps PC back onto itself; the twelve undefined opcodes do
//   nothing in 0 cycles;
// - 8080 is the data sheet's: F bit 1 always 1 and bits 3 and 5 always 0; AC after
//   subtractions and DCR is the carry out of bit 3 of the two's-complement
//   addition, ANA and ANI take it from bit 3 of (A OR operand); DAA adjusts only
//   after an addition; the data sheet's cycle counts; the undefined opcodes are
//   aliases (NOP, JMP, RET, CALL); HLT halts: time goes on, nothing executes until
//   a reset.
// In both IN reads 0 and OUT writes nothing. There is no interrupt input.
#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "register pairs assume a little-endian host");

// Flag bits of F.
constexpr uint8_t FLAG_S = 0x80;   // sign: bit 7 of the result
constexpr uint8_t FLAG_Z = 0x40;   // zero: the 8-bit result is 0
constexpr uint8_t FLAG_AC = 0x10;  // auxiliary carry / half-borrow out of bit 3
constexpr uint8_t FLAG_P = 0x04;   // parity: the result has an even number of one bits
constexpr uint8_t FLAG_N = 0x02;   // last arithmetic was a subtraction (read by DAA)
constexpr uint8_t FLAG_CY = 0x01;  // carry, or borrow after subtractions

// The processor a run or step executes as (cpu.model).
enum cpu_model : uint8_t {
    CPU_SETTLED,  // today's departures from the data sheet, the default
    CPU_8080,     // the data sheet's processor
};

// The register file. Each pair is one little-endian 16-bit value whose bytes are
// the two 8-bit registers, so PSW = A*256 + F, BC = B*256 + C and so on.
struct cpu_state {
    int64_t cycles;  // clock cycles since start-up: the machine's time, never reset by a run
    union { struct { uint8_t F, A; }; uint16_t PSW; };
    union { struct { uint8_t C, B; }; uint16_t BC; };
    union { struct { uint8_t E, D; }; uint16_t DE; };
    union { struct { uint8_t L, H; }; uint16_t HL; };
    uint16_t SP;
    uint16_t PC;
    uint16_t interrupts_enabled;  // 1 after EI, 0 after DI: the speaker's level
    cpu_model model;              // set through cpu_set_model
    uint8_t halted;               // 1 after HLT in the 8080 model, until a reset
    int64_t instructions;         // instructions executed since start-up (the way back's clock)
};

extern cpu_state &cpu;  // the_machine.cpu (machine/machine_value.h)

// The model runs and steps execute; a change takes effect from the next
// instruction. Entering the 8080 model forces F's fixed bits; leaving it while
// halted puts PC back on the HLT, where the settled model loops.
void cpu_set_model(cpu_model model);
cpu_model cpu_get_model();

// The model's name ("settled", "8080") and the model a name gives; false for
// a name that is neither.
const char *cpu_model_name(cpu_model model);
bool cpu_model_from_name(const char *name, cpu_model &model);

// Executes the instruction whose opcode the caller has fetched; PC already points
// past the opcode. Operands are fetched through the bus; cycles are added. In the
// model set, without the debug hooks, uncounted.
void execute_instruction(uint8_t opcode);

// cpu_step(), one whole instruction from the fetch of its opcode on, is inline in
// cpu/cpu_core.h.

// Why the last cpu_run ended.
enum cpu_stop_reason : uint8_t {
    CPU_STOP_BUDGET,      // the budget was spent
    CPU_STOP_BREAKPOINT,  // the next instruction's address is a breakpoint
    CPU_STOP_REQUESTED,   // cpu_request_stop during the run (a device, a full speaker log)
    CPU_STOP_WATCH,       // an instruction made a watched access (cpu/cpu_debug.h)
    CPU_STOP_CHECK,       // the instruction check said stop before the next instruction
};

constexpr int64_t MACHINE_CLOCK_HZ = 2000000;            // the machine's clock: cycles a second at 100 %
constexpr int64_t CPU_RUN_SLICE = MACHINE_CLOCK_HZ / 50;  // 20 ms of machine time, the slice the run loop uses

extern cpu_stop_reason cpu_last_stop;
extern bool cpu_stop_requested;  // set by cpu_request_stop, cleared when a run starts

// Runs whole instructions, exactly as cpu_step does, until at least cycle_budget
// cycles are spent (the instruction that crosses it finishes), the next instruction
// starts at a breakpoint (never the first one of a run, so a run resumes from a
// breakpoint) or a stop was requested; returns the cycles spent. A settled HLT
// spends its cycles and the run goes on; a halted 8080 spends the rest of the
// budget. A budget of 0 or less runs nothing. With the debug hooks set
// (cpu/cpu_debug.h) a watched access and the check stop it as well.
int64_t cpu_run(int64_t cycle_budget);

// Sets or clears a breakpoint at an address. With none set a run checks nothing;
// breakpoints changed during a run (from a device) count from the next run.
void cpu_set_breakpoint(uint16_t address, bool on);
void cpu_clear_breakpoints();

// Whether a breakpoint is set at an address.
bool cpu_breakpoint_at(uint16_t address);

// Ends the current run after the instruction in progress; meant for bus accesses
// (a watchpoint). Outside a run it does nothing: the next run clears it.
void cpu_request_stop();

// Start-up state: F keeps only bit 1, cycles = 0, instructions = 0, PC = 0, not
// halted; the rest is untouched.
void cpu_init();

// PC = 0 and not halted, nothing else; machine_reset then points PC at the monitor.
void cpu_reset();
