#pragma once
// The machine as a whole, as the program and the tests drive it: its cold start,
// and running it for a budget of machine time (clock cycles of the 2 MHz clock).
// It knows no host: whoever calls it turns host time into cycles and back.
#include <cstdint>
#include "cpu/cpu.h"  // MACHINE_CLOCK_HZ


// The one start-up of the machine: ram and devices cleared, every key up, the
// processor initialised (machine time 0), the monitor of the mode (32 or 16)
// installed. Its reset is requested, so the first machine_run starts at F800h.
void machine_start_up(int mode);

// Runs whole instructions (cpu_run) until at least cycles have passed (the
// instruction that crosses the budget finishes), or a breakpoint or a stop request
// ends the slice early (cpu_last_stop tells which): a requested reset first, then
// the instructions with the key queue played between them when a key change is
// due, then the tape's auto-mode check. Returns the cycles spent.
int64_t machine_run(int64_t cycles);
