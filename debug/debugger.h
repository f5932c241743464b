#pragma once
// The debugger: the machine paused and resumed, stepped an instruction at a time
// or over a call, stopped before the instruction at a breakpoint and after an
// instruction that changes a watched byte. It knows no host: the shell runs the
// machine through debugger_run and shows the stops it takes with
// debugger_take_stop.
//
// A watch compares the watched bytes after every instruction, so it sees the
// processor's writes that change a byte; a write of the value a byte already
// holds, and anything written between two slices (a program load, a poke), is no
// stop. Left out: conditions, counts, watches on reads.
#include <cstdint>
#include <vector>

constexpr int DEBUGGER_MAX_STEPS = 0xFFFF;  // one step command executes at most this many

enum debugger_stop_kind : uint8_t {
    DEBUG_STOP_PAUSE,       // the user asked
    DEBUG_STOP_BREAKPOINT,  // PC reached a breakpoint
    DEBUG_STOP_WATCH,       // an instruction changed a watched byte
    DEBUG_STOP_STEP,        // a step or an over finished
};

struct debugger_stop {
    debugger_stop_kind kind;
    uint16_t address;    // the breakpoint, or the watched byte that changed
    uint8_t old_value;   // a watched byte before the instruction
    uint8_t new_value;   // and after it
};

struct debugger_watch {
    uint16_t start;
    uint32_t count;  // 1 .. 10000h - start
};

struct debugger_state {
    bool paused;                           // nothing runs; machine time stands still
    std::vector<uint16_t> breakpoints;     // in the order they were set
    std::vector<debugger_watch> watches;   // in the order they were set
    std::vector<uint8_t> watched_bytes;    // every watch's bytes at the last look, in order
    bool over_running;                     // running until the call being stepped over returns
    uint16_t over_return;                  // the address after the call
    uint16_t over_stack;                   // SP before the call
    bool over_breakpoint_added;            // the stop at over_return is ours, not the user's
    bool resuming;                         // going on from a stop: its breakpoint is passed
    bool stop_pending;                     // a stop the shell has not shown yet
    debugger_stop last_stop;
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

// Breakpoints: false when there is nothing to do (already set, not set).
bool debugger_set_breakpoint(uint16_t address);
bool debugger_remove_breakpoint(uint16_t address);
void debugger_clear_breakpoints();

// Watches: count bytes from start (count 1 .. 10000h - start). Removing takes the
// watch that starts at that address; false when there is none.
void debugger_add_watch(uint16_t start, uint32_t count);
bool debugger_remove_watch(uint16_t start);
void debugger_clear_watches();

// The stop not yet shown, once: true and the stop, or false.
bool debugger_take_stop(debugger_stop &stop);

// Nothing paused, set or pending (start-up, tests).
void debugger_reset();
