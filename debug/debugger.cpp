// Pause, steps, breakpoints and watches on top of the machine's slices.
#include "debug/debugger.h"
#include <algorithm>
#include <cstring>
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "cpu/disasm.h"
#include "machine/machine.h"
#include "machine/monitor.h"

debugger_state debugger;

namespace {

// CALL, the eight Ccc and the eight RST: the instructions `over` runs through.
bool is_call(uint8_t opcode) {
    if (opcode == 0xCD) return true;
    if ((opcode & 0xC7) == 0xC4) return true;  // Ccc
    return (opcode & 0xC7) == 0xC7;            // RST n
}

void stop(debugger_stop_kind kind, uint16_t address = 0, uint8_t old_value = 0, uint8_t new_value = 0) {
    debugger.paused = true;
    debugger.resuming = true;
    debugger.stop_pending = true;
    debugger.last_stop = {kind, address, old_value, new_value};
}

void end_over() {
    if (debugger.over_running && debugger.over_breakpoint_added) cpu_set_breakpoint(debugger.over_return, false);
    debugger.over_running = false;
    debugger.over_breakpoint_added = false;
}

bool is_user_breakpoint(uint16_t address) {
    return std::find(debugger.breakpoints.begin(), debugger.breakpoints.end(), address) !=
           debugger.breakpoints.end();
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

// PC stands at a breakpoint: the user's, or the return of a call being stepped
// over. Returns whether the machine stops there.
bool reached_breakpoint() {
    const uint16_t pc = cpu.PC;
    if (debugger.over_running && pc == debugger.over_return) {
        if (cpu.SP == debugger.over_stack) {
            end_over();
            stop(DEBUG_STOP_STEP);
            return true;
        }
        // The same address deeper in a recursion: not yet the return.
        if (debugger.over_breakpoint_added) return false;
    }
    if (!is_user_breakpoint(pc)) return false;
    end_over();
    stop(DEBUG_STOP_BREAKPOINT, pc);
    return true;
}

bool at_breakpoint() {
    return is_user_breakpoint(cpu.PC) || (debugger.over_running && cpu.PC == debugger.over_return);
}

// One instruction as a slice of the machine runs it. Returns whether it stopped
// the machine (a watch).
bool one_instruction() {
    machine_run(1);
    return !debugger.watches.empty() && watch_hit();
}

// Instruction by instruction, for watches: a breakpoint is checked before each
// instruction but the first, as the processor's own runs do.
int64_t watched_run(int64_t budget) {
    take_watched_bytes();
    const int64_t start = cpu.cycles;
    for (bool first = true; !debugger.paused && cpu.cycles - start < budget; first = false) {
        if (!first && at_breakpoint() && reached_breakpoint()) break;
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
    if (!debugger.watches.empty()) return watched_run(budget);
    const int64_t start = cpu.cycles;
    machine_run(budget);
    // A breakpoint that is not a stop (a recursion of a call being stepped over)
    // ends the processor's run early: the rest of the slice runs on from it.
    while (cpu.cycles - start < budget && cpu_last_stop == CPU_STOP_BREAKPOINT && !reached_breakpoint())
        machine_run(budget - (cpu.cycles - start));
    return cpu.cycles - start;
}

void debugger_pause() {
    if (debugger.paused) return;
    end_over();
    stop(DEBUG_STOP_PAUSE);
}

void debugger_continue() {
    debugger.paused = false;
}

void debugger_step(int count) {
    debugger.paused = true;
    end_over();
    take_watched_bytes();
    for (int i = 0; i < count; ++i) {
        if (i > 0 && at_breakpoint() && reached_breakpoint()) return;
        if (one_instruction()) return;
    }
    stop(DEBUG_STOP_STEP);
}

void debugger_over() {
    debugger.paused = true;
    end_over();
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
    debugger.over_running = true;
    debugger.over_return = next;
    debugger.over_stack = stack;
    debugger.over_breakpoint_added = !is_user_breakpoint(next);
    if (debugger.over_breakpoint_added) cpu_set_breakpoint(next, true);
    debugger.paused = false;
}

bool debugger_set_breakpoint(uint16_t address) {
    if (is_user_breakpoint(address)) return false;
    debugger.breakpoints.push_back(address);
    cpu_set_breakpoint(address, true);
    // The call being stepped over may return here: the stop is now the user's too.
    if (debugger.over_running && address == debugger.over_return) debugger.over_breakpoint_added = false;
    return true;
}

bool debugger_remove_breakpoint(uint16_t address) {
    auto found = std::find(debugger.breakpoints.begin(), debugger.breakpoints.end(), address);
    if (found == debugger.breakpoints.end()) return false;
    debugger.breakpoints.erase(found);
    if (debugger.over_running && address == debugger.over_return) debugger.over_breakpoint_added = true;
    else cpu_set_breakpoint(address, false);
    return true;
}

void debugger_clear_breakpoints() {
    while (!debugger.breakpoints.empty()) debugger_remove_breakpoint(debugger.breakpoints.back());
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
    end_over();
    debugger_clear_breakpoints();
    cpu_clear_breakpoints();
    debugger = debugger_state{};
}
