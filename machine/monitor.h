#pragma once
// Memory mode, the monitor ROM image and the machine reset.

extern int memory_mode;      // 32 or 16 (or what load_monitor was last given)
extern int reset_requested;  // the run loop resets the machine before the next instruction

// Places "mon32.bin" (mode 32) or "mon16.bin" (any other mode), from disk or built
// in, so that its last byte lands at FFFFh; points the screen at 76D0h or 36D0h;
// requests a reset. Ends the program with "Unable to load monitor" if no image.
void load_monitor(int mode);

// The machine reset the run loop performs: cpu_reset, cycles 0, PC F800h, a tape
// capture in progress written out, every key up. Memory and devices keep their state.
void machine_reset();
