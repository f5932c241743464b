#pragma once
// The processor's side of the debugger: watches on every access the program
// makes, a check before and a trace after each instruction, and the address of
// the last one executed. (The history of where the program went is rebuilt on
// demand from the way back, state/rewind.h, so that no run pays for it.)
//
// While a watch, a check or a trace is set, runs and steps take the checked
// variant of the core; with none set they take the plain one. Watches see the data accesses an instruction makes (its memory
// operand, the stack, a device register), not the fetch of the instruction and
// its operands; bytes written from outside the processor (a program load, a
// poke) are no access. Left out: watches on ports (IN reads 0, OUT writes
// nothing), more than one access record per run.
#include <cstdint>

#include "cpu/cpu.h"

// Bits of cpu_watch_map: which accesses of an address stop a run.
enum : uint8_t {
    CPU_WATCH_READ = 1,   // a read by an instruction (the value read is recorded)
    CPU_WATCH_WRITE = 2,  // every write, the same value included
};

// One entry per address as the program addresses it, memory and device
// addresses alike. Call cpu_debug_changed() after changing it.
extern uint8_t cpu_watch_map[0x10000];

// The first watched access of the last run or step, and whether there was one
// (cleared when a run starts; a caller of cpu_step clears it itself).
struct cpu_access {
    uint16_t address;      // as the program addressed it
    uint16_t instruction;  // the address of the instruction that made it
    uint8_t value;         // the byte read or written
    uint8_t old_value;     // for a write, the byte that was stored there before
    uint8_t kind;          // CPU_WATCH_READ or CPU_WATCH_WRITE
};
extern cpu_access cpu_watch_access;
extern bool cpu_watch_hit;

// Called before every instruction of a run but its first, after the breakpoint
// test, with cpu holding the registers; true stops the run before the
// instruction (CPU_STOP_CHECK). nullptr removes it. It must not change the machine.
void cpu_set_instruction_check(bool (*check)());

// Whether the check, if one is set, stops before the instruction at PC now (not
// while halted): for a caller that cuts a run in two, as machine_run does.
bool cpu_check_stops_here();

// Called after every instruction (runs and steps) with its address, cpu holding
// the registers after it. nullptr removes it. It must not change the machine.
void cpu_set_trace(void (*after)(uint16_t pc));

// After cpu_watch_map, the check or the trace changed: picks the checked
// variant while anything is set and the plain one otherwise.
void cpu_debug_changed();

// Whether runs and steps take the checked variant now.
bool cpu_debug_active();

// The address of the last instruction a step or a checked run executed (a plain
// run leaves it as it was): what a check looks back at, as `out` does.
extern uint16_t cpu_last_instruction;
