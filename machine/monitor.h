#pragma once
// Memory mode, the monitor ROM image and the machine reset. The memory mode only
// chooses the monitor build and its screen buffer; it never limits memory.
#include <cstdint>
#include <string>

struct machine_state {
    int memory_mode = 32;     // 32 or 16 (or what load_monitor was last given)
    int reset_requested = 1;  // machine_run resets the machine before its next instruction
};

extern machine_state &machine;  // the_machine.settings (machine/machine_value.h)

// Places "mon32.bin" (mode 32) or "mon16.bin" (any other mode), from disk or built
// in, so that its last byte lands at FFFFh; points the screen at 76D0h or 36D0h;
// requests a reset. A disk image that is empty or unreadable gives way to the
// built-in one; so does one that is not a regular file or is longer than 64 KB,
// which is reported (text/report.h), as is a disk image of another size than 2048
// bytes, with where it landed. Ends the program with "Unable to load monitor" if
// there is no image at all.
void load_monitor(int mode);

// What load_monitor does with the image it found: the screen to screen_memory, the
// image up to FFFFh, a reset requested, machine.memory_mode = mode. An empty (or too long)
// image ends the program with "Unable to load monitor".
void install_monitor_image(const std::string &image, uint16_t screen_memory, int mode);

// The machine reset a run performs when one was requested: cpu_reset, PC F800h, a tape
// capture in progress written out, every key up and the key queue emptied; clears
// machine.reset_requested. Memory, the other registers, the machine time and the
// devices keep their state.
void machine_reset();
