// Pause, steps, out, go, breakpoints and watches on top of the machine's slices.
// Watches and out use the processor's debug hooks (cpu/cpu_debug.h); with none of
// them set a slice is the processor's plain run.
#include "debug/debugger.h"
#include <algorithm>
#include <cstring>
#include <iterator>
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "cpu/cpu_debug.h"
#include "machine/machine.h"
#include "machine/monitor.h"

debugger_state debugger;

namespace {

constexpr uint16_t DEVICE_MIRROR_BIT = 0x1000;  // the address bit device writes do not decode

// The undefined opcodes the data sheet's processor runs as CALL and RET; the
// settled model runs them as nothing.
constexpr uint8_t CALL_ALIASES[] = {0xDD, 0xED, 0xFD};
constexpr uint8_t RETURN_ALIAS = 0xD9;

// CALL, the eight Ccc and the eight RST (and CALL's aliases in the 8080 model):
// the instructions `over` runs through.
bool is_restart(uint8_t opcode) { return (opcode & 0xC7) == 0xC7; }

bool is_call(uint8_t opcode) {
    if (opcode == 0xCD) return true;
    if ((opcode & 0xC7) == 0xC4) return true;  // Ccc
    if (is_restart(opcode)) return true;
    return cpu.model == CPU_8080 && std::find(std::begin(CALL_ALIASES), std::end(CALL_ALIASES), opcode) !=
                                        std::end(CALL_ALIASES);
}

// RET and the eight Rcc (and RET's alias in the 8080 model): what ends a routine
// for `out`.
bool is_return(uint8_t opcode) {
    return opcode == 0xC9 || (opcode & 0xC7) == 0xC0 || (cpu.model == CPU_8080 && opcode == RETURN_ALIAS);
}

// Device registers whose writes arrive through either address of a pair (the
// tape line's 8002h is wired to its own address only).
bool is_mirrored_device(uint16_t address) {
    const uint16_t m = address & DEVICE_MIRROR_MASK;
    return address >= FIRST_DEVICE && address < ROM_START &&
           (m == KEYBOARD_CONTROL || m == CRT_PARAMETER || m == CRT_COMMAND || m == DMA_CH2_ADDRESS ||
            m == DMA_CH2_COUNT || m == DMA_MODE);
}

void end_target() {
    if (debugger.target.active && debugger.target.breakpoint_added) cpu_set_breakpoint(debugger.target.address, false);
    debugger.target = debugger_target{};
}

// Before an instruction while an out runs: the one just run was a return that took the stack above where the out began. The
// difference is taken signed, so that a stack that wraps from FFFFh to 0000h on
// the way up still rises.
bool out_reached() {
    // Most instructions leave the stack at or below where the out began.
    if (int16_t(uint16_t(cpu.SP - debugger.out_stack)) <= 0) return false;
    return is_return(ram[cpu_last_instruction]);
}

void set_out(bool on) {
    debugger.out_running = on;
    cpu_set_instruction_check(on ? out_reached : nullptr);
    cpu_debug_changed();
}

// Every stop ends what was running towards one of its own (over, go, out).
void stop(const debugger_stop &what) {
    end_target();
    if (debugger.out_running) set_out(false);
    debugger.paused = true;
    debugger.resuming = true;
    debugger.stop_pending = true;
    debugger.last_stop = what;
}

void stop(debugger_stop_kind kind, uint16_t address = 0) {
    debugger_stop what{};
    what.kind = kind;
    what.address = address;
    stop(what);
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

// The processor's watch map from the watches: every byte of each, a device
// register's twin address too.
void map_watches() {
    std::memset(cpu_watch_map, 0, sizeof cpu_watch_map);
    for (const debugger_watch &watch : debugger.watches) {
        const uint8_t bits = uint8_t(CPU_WATCH_WRITE | (watch.reads ? CPU_WATCH_READ : 0));
        for (uint32_t i = 0; i < watch.count; ++i) {
            const uint16_t address = uint16_t(watch.start + i);
            cpu_watch_map[address] |= bits;
            if (is_mirrored_device(address)) cpu_watch_map[address ^ DEVICE_MIRROR_BIT] |= CPU_WATCH_WRITE;
        }
    }
    cpu_debug_changed();
}

// After a slice or a step that a watched access ended.
void stop_at_access() {
    const cpu_access &access = cpu_watch_access;
    debugger_stop what{};
    what.kind = DEBUG_STOP_WATCH;
    what.address = access.address;
    what.old_value = access.old_value;
    what.new_value = access.value;
    what.read = access.kind == CPU_WATCH_READ;
    what.instruction = access.instruction;
    stop(what);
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

// What ended a slice or a step, made a stop: a watched access or the check.
// Returns whether the machine stopped.
bool stopped_by_hooks() {
    if (cpu_last_stop == CPU_STOP_WATCH) {
        stop_at_access();
        return true;
    }
    if (cpu_last_stop == CPU_STOP_CHECK || (debugger.out_running && out_reached())) {
        stop(DEBUG_STOP_OUT, cpu.PC);
        return true;
    }
    return false;
}

// One instruction as a slice of the machine runs it. Returns whether it stopped
// the machine (a watch, an out).
bool one_instruction() {
    machine_run(1);
    return stopped_by_hooks();
}

// A slice that begins at a breakpoint stops there at once (the processor's run
// never stops on its first instruction), unless the machine stopped there and is
// now going on from it. An out whose return ended the last slice stops here too,
// since the check never sees the first instruction of a run.
bool stops_before_slice() {
    const bool resuming = debugger.resuming;
    debugger.resuming = false;
    if (!resuming && at_breakpoint() && reached_breakpoint()) return true;
    if (debugger.out_running && out_reached()) {
        stop(DEBUG_STOP_OUT, cpu.PC);
        return true;
    }
    return false;
}

}  // namespace

int64_t debugger_run(int64_t budget) {
    if (debugger.paused) {
        if (machine.reset_requested) machine_reset();
        return 0;
    }
    if (stops_before_slice()) return 0;
    const int64_t start = cpu.cycles;
    machine_run(budget);
    // A breakpoint that is not a stop (a recursion of a call being stepped over, a
    // condition that does not hold) ends the processor's run early: the rest of
    // the slice runs on from it.
    for (;;) {
        if (stopped_by_hooks()) break;
        if (cpu.cycles - start >= budget || cpu_last_stop != CPU_STOP_BREAKPOINT || reached_breakpoint()) break;
        machine_run(budget - (cpu.cycles - start));
    }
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
    if (debugger.out_running) set_out(false);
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
    if (debugger.out_running) set_out(false);
    const uint16_t pc = cpu.PC;
    const uint8_t opcode = ram[pc];
    const bool call = is_call(opcode);
    // The calls take an address after the opcode; a restart is the opcode alone.
    const uint16_t next = uint16_t(pc + (is_restart(opcode) ? 1 : 3));
    const uint16_t stack = cpu.SP;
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
    debugger.out_stack = cpu.SP;
    set_out(true);
    debugger.paused = false;
}

void debugger_go(uint16_t address) {
    if (debugger.paused) leave_stop();
    end_target();
    if (debugger.out_running) set_out(false);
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

void debugger_add_watch(uint16_t start, uint32_t count, bool reads) {
    debugger.watches.push_back({start, count, reads});
    map_watches();
}

bool debugger_remove_watch(uint16_t start) {
    auto found = std::find_if(debugger.watches.begin(), debugger.watches.end(),
                              [start](const debugger_watch &watch) { return watch.start == start; });
    if (found == debugger.watches.end()) return false;
    debugger.watches.erase(found);
    map_watches();
    return true;
}

void debugger_clear_watches() {
    debugger.watches.clear();
    map_watches();
}

bool debugger_take_stop(debugger_stop &stop) {
    if (!debugger.stop_pending) return false;
    debugger.stop_pending = false;
    stop = debugger.last_stop;
    return true;
}

void debugger_reset() {
    end_target();
    set_out(false);
    debugger_clear_breakpoints();
    cpu_clear_breakpoints();
    debugger = debugger_state{};
    map_watches();
}
