// Start-up and the run of one slice of machine time.
#include "machine/machine.h"
#include "cpu/cpu_core.h"
#include "machine/devices.h"
#include "machine/keyboard.h"
#include "machine/monitor.h"
#include "tape/tape.h"

void machine_start_up(int mode) {
    bus_reset();
    keyboard_reset();
    cpu_init();
    load_monitor(mode);
}

int64_t machine_run(int64_t cycles) {
    if (reset_requested) machine_reset();
    const int64_t start = cpu.cycles;
    while (cpu.cycles - start < cycles) cpu_step();
    if (tape.auto_mode) tape_poll(cpu.cycles);
    return cpu.cycles - start;
}
