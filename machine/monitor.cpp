// Placeholder.
#include "machine/monitor.h"
int memory_mode = 32;
int reset_requested = 1;
void load_monitor(int mode) { memory_mode = mode; reset_requested = 1; }
void machine_reset() {}
