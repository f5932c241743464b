#pragma once
// The debugger: the machine paused and resumed, stepped an instruction at a time
// or over a call, run until the current routine returns (out) or to an address
// (go), stopped before the instruction at a breakpoint (when its condition, if it
// has one, holds) and after an instruction that accesses a watched address. It
// knows no host: the shell runs the machine through debugger_run and shows the
// stops it takes with debugger_take_stop.
//
// A watch stops after every write the program makes to a watched address, the
// value it held included, and a read watch after every read as well; device
// registers are watched like memory (the twin address a device register also
// answers to included). Bytes written from outside the processor (a program load,
// a poke) are no access. A breakpoint's condition is tried when PC reaches it, so
// a condition costs nothing until then. Left out: hit counts, watches on ports.
#include <cstdint>
#include <vector>
#include "cpu/cpu.h"
#include "debug/condition.h"

constexpr int DEBUGGER_MAX_STEPS = 0xFFFF;  // one step command executes at most this many

enum debugger_stop_kind : uint8_t {
    DEBUG_STOP_PAUSE,       // the user asked
    DEBUG_STOP_BREAKPOINT,  // PC reached a breakpoint (whose condition held)
    DEBUG_STOP_WATCH,       // an instruction changed a watched byte
    DEBUG_STOP_STEP,        // a step or an over finished
    DEBUG_STOP_GO,          // PC reached the address of a go
    DEBUG_STOP_OUT,         // the routine an out ran in returned
};

struct debugger_stop {
    debugger_stop_kind kind;
    uint16_t address;      // the breakpoint, the go's address, or the watched address accessed
    uint8_t old_value;     // a watched byte before a write
    uint8_t new_value;     // the byte written or read
    bool read;             // a watch stop on a read
    uint16_t instruction;  // a watch stop: where the instruction that accessed starts
};

struct debugger_breakpoint {
    uint16_t address;
    bool conditional;               // stops only when condition holds
    debugger_condition condition;
};

struct debugger_watch {
    uint16_t start;
    uint32_t count;  // 1 .. 10000h - start
    bool reads;      // reads stop too, not only writes
};

// Where the run itself is to stop: the return of a call stepped over, or the
// address of a go. It ends with any stop.
struct debugger_target {
    bool active;
    debugger_stop_kind kind;   // DEBUG_STOP_STEP (over) or DEBUG_STOP_GO
    uint16_t address;
    bool checks_stack;         // only with SP at stack (over: deeper recursions pass)
    uint16_t stack;
    bool breakpoint_added;     // the processor's breakpoint at address is ours, not the user's
};

struct debugger_state {
    bool paused;                                // nothing runs; machine time stands still
    std::vector<debugger_breakpoint> breakpoints;  // in the order they were set
    std::vector<debugger_watch> watches;        // in the order they were set
    debugger_target target;
    bool out_running;                           // running until the current routine returns
    uint16_t out_stack;                         // SP when the out began
    bool resuming;                              // going on from a stop: its breakpoint is passed
    bool stop_pending;                          // a stop the shell has not shown yet
    debugger_stop last_stop;
    bool has_marks_base;                        // marks_base holds registers
    cpu_state marks_base;                       // the registers when the machine last went on from a stop
};

extern debugger_state debugger;

// The machine for a budget of cycles as machine_run runs it, unless paused: a
// stop ends the slice early and pauses. Returns the cycles spent (0 while paused,
// when only a requested reset is carried out).
int64_t debugger_run(int64_t budget);

// Pause now (a stop to show) and go on from where it stood. Going on from a
// breakpoint executes its instruction before the breakpoint counts again.
void debugger_pause();
void debugger_continue();

// Pauses, then executes count instructions (1 .. DEBUGGER_MAX_STEPS), ending
// early at a breakpoint or a watch; a step stop unless another came first.
void debugger_step(int count);

// Like debugger_step(1), except that a CALL, a taken Ccc or an RST is run through:
// the machine runs on until the instruction after it comes back with the same SP.
void debugger_over();

// Runs on until a return instruction (RET, a taken Rcc) leaves SP above where it
// stood now: the current routine has returned to its caller, its stack back where
// it was before the CALL. Calls made on the way, nested or recursive, return below
// that and pass.
void debugger_out();

// Runs on until PC reaches address, once (the instruction at PC now runs first).
void debugger_go(uint16_t address);

// Breakpoints, with a condition or without (nullptr). Setting one that is set
// gives it the new condition; false when there is nothing to do (set the same
// way already, not set).
bool debugger_set_breakpoint(uint16_t address, const debugger_condition *condition = nullptr);
bool debugger_remove_breakpoint(uint16_t address);
void debugger_clear_breakpoints();

// Watches: count bytes from start (count 1 .. 10000h - start), on writes or on
// reads as well. Removing takes the watch that starts at that address; false when
// there is none.
void debugger_add_watch(uint16_t start, uint32_t count, bool reads = false);
bool debugger_remove_watch(uint16_t start);
void debugger_clear_watches();

// The stop not yet shown, once: true and the stop, or false.
bool debugger_take_stop(debugger_stop &stop);

// Nothing paused, set or pending (start-up, tests).
void debugger_reset();
