// Start-up and the run of one slice of machine time.
#include "machine/machine.h"
#include <algorithm>
#include "cpu/cpu.h"
#include "cpu/cpu_debug.h"
#include "machine/devices.h"
#include "machine/key_queue.h"
#include "machine/keyboard.h"
#include "machine/monitor.h"
#include "tape/tape.h"

void machine_start_up(int mode) {
    bus_reset();
    keyboard_reset();
    key_queue_forget();
    cpu_init();
    load_monitor(mode);
}

int64_t machine_run(int64_t cycles) {
    if (machine.reset_requested) machine_reset();
    const int64_t start = cpu.cycles;
    const int64_t end = start + cycles;
    cpu_last_stop = CPU_STOP_BUDGET;
    while (cpu.cycles < end) {
        key_queue_run(cpu.cycles);
        // A cut for the key queue must not pass over a breakpoint or a check,
        // which the processor never sees on the first instruction of a run (nor
        // while halted, when nothing executes).
        if (cpu.cycles != start && !cpu.halted && cpu_breakpoint_at(cpu.PC)) {
            cpu_last_stop = CPU_STOP_BREAKPOINT;
            break;
        }
        if (cpu.cycles != start && cpu_check_stops_here()) {
            cpu_last_stop = CPU_STOP_CHECK;
            break;
        }
        // On to the next key change at most, so that it lands on time in any budget.
        const int64_t until = std::min(end, key_queue.due);
        cpu_run(std::max<int64_t>(until - cpu.cycles, 1));
        if (cpu_last_stop != CPU_STOP_BUDGET) break;  // a breakpoint or a stop request
    }
    tape_poll(cpu.cycles);
    return cpu.cycles - start;
}
