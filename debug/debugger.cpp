// Pause, steps, out, go, breakpoints and watches on top of the machine's slices.
#include "debug/debugger.h"
#include <algorithm>
#include <cstring>
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "cpu/disasm.h"
#include "machine/machine.h"
#include "machine/monitor.h"
#include "debug/trace.h"

debugger_state debugger;

namespace {

// CALL, the eight Ccc and the eight RST: the instructions `over` runs through.
bool is_call(uint8_t opcode) {
    if (opcode == 0xCD) return true;
    if ((opcode & 0xC7) == 0xC4) return true;  // Ccc
    return (opcode & 0xC7) == 0xC7;            // RST n
}

// RET and the eight Rcc: what ends a routine for `out`.
bool is_return(uint8_t opcode) { return opcode == 0xC9 || (opcode & 0xC7) == 0xC0; }

void end_target() {
    if (debugger.target.active && debugger.target.breakpoint_added) cpu_set_breakpoint(debugger.target.address, false);
    debugger.target = debugger_target{};
}

// Every stop ends what was running towards one of its own (over, go, out).
void stop(debugger_stop_kind kind, uint16_t address = 0, uint8_t old_value = 0, uint8_t new_value = 0) {
    end_target();
    debugger.out_running = false;
    debugger.paused = true;
    debugger.resuming = true;
    debugger.stop_pending = true;
    debugger.last_stop = {kind, address, old_value, new_value};
}

// The machine goes on from a stop (or from where it was paused): the registers
// that `regs` then marks as changed are measured from here.
void leave_stop() {
    debugger.marks_base = cpu;
    debugger.has_marks_base = true;
}

std::vector<debugger_breakpoint>::iterator find_breakpoint(uint16_t address) {
    return std::find_if(debugger.breakpoints.begin(), debugger.breakpoints.end(),
                        [address](const debugger_breakpoint &b) { return b.address == address; });
}

bool is_user_breakpoint(uint16_t address) { return find_breakpoint(address) != debugger.breakpoints.end(); }

void start_target(debugger_stop_kind kind, uint16_t address, bool checks_stack, uint16_t stack) {
    debugger.target = {true, kind, address, checks_stack, stack, !is_user_breakpoint(address)};
    if (debugger.target.breakpoint_added) cpu_set_breakpoint(address, true);
}

void take_watched_bytes() {
    debugger.watched_bytes.clear();
    for (const debugger_watch &watch : debugger.watches)
        debugger.watched_bytes.insert(debugger.watched_bytes.end(), ram + watch.start, ram + watch.start + watch.count);
}

// After an instruction: the first watched byte it changed becomes a stop.
bool watch_hit() {
    const uint8_t *before = debugger.watched_bytes.data();
    for (const debugger_watch &watch : debugger.watches) {
        const uint8_t *now = ram + watch.start;
        if (std::memcmp(before, now, watch.count) != 0) {
            uint32_t i = 0;
            while (before[i] == now[i]) ++i;
            stop(DEBUG_STOP_WATCH, uint16_t(watch.start + i), before[i], now[i]);
            take_watched_bytes();
            return true;
        }
        before += watch.count;
    }
    return false;
}

// PC stands at a breakpoint: the user's, or the run's own target. Returns
// whether the machine stops there.
bool reached_breakpoint() {
    const uint16_t pc = cpu.PC;
    const debugger_target &target = debugger.target;
    if (target.active && pc == target.address) {
        if (!target.checks_stack || cpu.SP == target.stack) {
            stop(target.kind, pc);
            return true;
        }
        // The same address deeper in a recursion: not yet the return.
    }
    const auto found = find_breakpoint(pc);
    if (found == debugger.breakpoints.end()) return false;
    if (found->conditional && !condition_holds(found->condition)) return false;
    stop(DEBUG_STOP_BREAKPOINT, pc);
    return true;
}

bool at_breakpoint() {
    return is_user_breakpoint(cpu.PC) || (debugger.target.active && cpu.PC == debugger.target.address);
}

// Before an instruction while an out runs: the one just run was a return that
// took the stack above where the out began. The difference is taken signed, so
// that a stack that wraps from FFFFh to 0000h on the way up still rises.
bool out_reached() {
    if (debugger.out_after_return && int16_t(uint16_t(cpu.SP - debugger.out_stack)) > 0) {
        stop(DEBUG_STOP_OUT, cpu.PC);
        return true;
    }
    debugger.out_after_return = is_return(ram[cpu.PC]);
    return false;
}

// One instruction as a slice of the machine runs it. Returns whether it stopped
// the machine (a watch).
bool one_instruction() {
    const uint16_t pc = cpu.PC;
    machine_run(1);
    if (trace_running()) trace_instruction(pc);
    return !debugger.watches.empty() && watch_hit();
}

// Instruction by instruction, for watches, out and the trace: a breakpoint is checked before
// each instruction but the first, as the processor's own runs do.
int64_t stepped_run(int64_t budget) {
    take_watched_bytes();
    const int64_t start = cpu.cycles;
    for (bool first = true; !debugger.paused && cpu.cycles - start < budget; first = false) {
        if (!first && at_breakpoint() && reached_breakpoint()) break;
        if (debugger.out_running && out_reached()) break;
        one_instruction();
    }
    return cpu.cycles - start;
}

// A slice that begins at a breakpoint stops there at once (the processor's run
// never stops on its first instruction), unless the machine stopped there and is
// now going on from it.
bool stops_before_slice() {
    const bool resuming = debugger.resuming;
    debugger.resuming = false;
    return !resuming && at_breakpoint() && reached_breakpoint();
}

}  // namespace

int64_t debugger_run(int64_t budget) {
    if (debugger.paused) {
        if (machine.reset_requested) machine_reset();
        return 0;
    }
    if (stops_before_slice()) return 0;
    if (!debugger.watches.empty() || debugger.out_running || trace_running()) return stepped_run(budget);
    const int64_t start = cpu.cycles;
    machine_run(budget);
    // A breakpoint that is not a stop (a recursion of a call being stepped over, a
    // condition that does not hold) ends the processor's run early: the rest of
    // the slice runs on from it.
    while (cpu.cycles - start < budget && cpu_last_stop == CPU_STOP_BREAKPOINT && !reached_breakpoint())
        machine_run(budget - (cpu.cycles - start));
    return cpu.cycles - start;
}

void debugger_pause() {
    if (debugger.paused) return;
    stop(DEBUG_STOP_PAUSE);
}

void debugger_continue() {
    if (debugger.paused) leave_stop();
    debugger.paused = false;
}

void debugger_step(int count) {
    leave_stop();
    debugger.paused = true;
    end_target();
    debugger.out_running = false;
    take_watched_bytes();
    for (int i = 0; i < count; ++i) {
        if (i > 0 && at_breakpoint() && reached_breakpoint()) return;
        if (one_instruction()) return;
    }
    stop(DEBUG_STOP_STEP);
}

void debugger_over() {
    leave_stop();
    debugger.paused = true;
    end_target();
    debugger.out_running = false;
    const uint16_t pc = cpu.PC;
    const uint16_t next = uint16_t(pc + instruction_length(pc));
    const uint16_t stack = cpu.SP;
    const bool call = is_call(ram[pc]);
    take_watched_bytes();
    if (one_instruction()) return;
    if (!call || cpu.PC == next) {
        stop(DEBUG_STOP_STEP);
        return;
    }
    start_target(DEBUG_STOP_STEP, next, true, stack);
    debugger.paused = false;
}

void debugger_out() {
    if (debugger.paused) leave_stop();
    end_target();
    debugger.out_running = true;
    debugger.out_stack = cpu.SP;
    debugger.out_after_return = false;
    debugger.paused = false;
}

void debugger_go(uint16_t address) {
    if (debugger.paused) leave_stop();
    end_target();
    debugger.out_running = false;
    start_target(DEBUG_STOP_GO, address, false, 0);
    debugger.paused = false;
}

bool debugger_set_breakpoint(uint16_t address, const debugger_condition *condition) {
    const auto found = find_breakpoint(address);
    if (found != debugger.breakpoints.end()) {
        const bool same = condition ? found->conditional && found->condition.text == condition->text
                                    : !found->conditional;
        if (same) return false;
        found->conditional = condition != nullptr;
        found->condition = condition ? *condition : debugger_condition{};
        return true;
    }
    debugger.breakpoints.push_back({address, condition != nullptr, condition ? *condition : debugger_condition{}});
    cpu_set_breakpoint(address, true);
    // The run's own target may be here: the stop is now the user's too.
    if (debugger.target.active && address == debugger.target.address) debugger.target.breakpoint_added = false;
    return true;
}

bool debugger_remove_breakpoint(uint16_t address) {
    const auto found = find_breakpoint(address);
    if (found == debugger.breakpoints.end()) return false;
    debugger.breakpoints.erase(found);
    if (debugger.target.active && address == debugger.target.address) debugger.target.breakpoint_added = true;
    else cpu_set_breakpoint(address, false);
    return true;
}

void debugger_clear_breakpoints() {
    while (!debugger.breakpoints.empty()) debugger_remove_breakpoint(debugger.breakpoints.back().address);
}

void debugger_add_watch(uint16_t start, uint32_t count) {
    debugger.watches.push_back({start, count});
    take_watched_bytes();
}

bool debugger_remove_watch(uint16_t start) {
    auto found = std::find_if(debugger.watches.begin(), debugger.watches.end(),
                              [start](const debugger_watch &watch) { return watch.start == start; });
    if (found == debugger.watches.end()) return false;
    debugger.watches.erase(found);
    take_watched_bytes();
    return true;
}

void debugger_clear_watches() {
    debugger.watches.clear();
    debugger.watched_bytes.clear();
}

bool debugger_take_stop(debugger_stop &stop) {
    if (!debugger.stop_pending) return false;
    debugger.stop_pending = false;
    stop = debugger.last_stop;
    return true;
}

void debugger_reset() {
    end_target();
    debugger_clear_breakpoints();
    cpu_clear_breakpoints();
    debugger = debugger_state{};
}
