#pragma once
// The way back: snapshots of the machine at least every second of machine time
// for the last minute, and every call from outside that changed it since, so
// that the machine can be taken back seconds (rewind) or instructions (back).
//
// A snapshot is a whole copy of the machine value; a tape in the player is
// shared, never copied. What comes from outside between the machine's runs is
// either recorded with the instruction count it came at (the key queue's calls,
// the host seconds told) or, for anything else (a console command, a hotkey),
// followed by a snapshot of its own. So a run forward from a snapshot, given the
// recorded calls at their instructions, is the machine as it went. Left out of
// that run: a tape capture's automatic cut, which the run loop's slices time.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include "cpu/cpu.h"

constexpr int REWIND_SNAPSHOTS = 72;                   // snapshots held: a minute and some over
constexpr int64_t REWIND_INTERVAL = MACHINE_CLOCK_HZ;  // machine time between the regular ones
constexpr int64_t REWIND_DEFAULT_SECONDS = 5;          // rewind with no figure
constexpr int64_t REWIND_WINDOW_SECONDS = 60;          // how far back is kept at least
constexpr size_t REWIND_MEMORY_LIMIT = 32 << 20;       // the ring's bound: big snapshots shorten the minute

// Empties the ring and the record, and starts them at the machine as it is now
// (start-up, a state loaded). Switches the key queue's recording on.
void rewind_reset();

// After each slice of machine time: a snapshot once REWIND_INTERVAL has passed
// since the last one.
void rewind_after_slice();

// After something outside changed the machine in a way not recorded (a console
// command, a hotkey): a snapshot of the machine as it is now. Several at one
// instruction count keep one slot.
void rewind_snapshot();

// The host's calendar time told to the machine's seconds counter, recorded.
void rewind_tell_seconds(time_t now);

// The machine back to the newest snapshot at least seconds of machine time ago
// (the oldest held when the ring does not reach that far); later snapshots and
// what was recorded since are dropped. Returns the machine time gone back, 0
// when there is nothing to go back to.
int64_t rewind_seconds(int64_t seconds);

// The machine as it was count instructions ago, exactly: the newest snapshot
// before then, run forward instruction by instruction with what was recorded.
// False, the machine untouched, when that is before the oldest snapshot.
bool rewind_instructions(int64_t count);

// The instructions rewind_instructions can undo now.
int64_t rewind_instructions_held();

constexpr int REWIND_HISTORY_SIZE = 1024;  // the most addresses rewind_history gives

// Where the program went: the addresses of up to count of the last instructions
// executed (at most REWIND_HISTORY_SIZE), oldest first, into out; returns how
// many. Made by running a copy forward from a snapshot, so that no run pays
// for keeping it; the machine is left exactly as it was. None from before the
// oldest snapshot.
int rewind_history(uint16_t *out, int count);

// What the ring holds now, for the benchmark and the tests.
struct rewind_figures {
    int snapshots;
    int64_t oldest_cycle;   // machine time of the oldest, -1 with none
    size_t recorded_calls;  // calls and seconds recorded since it
    size_t resident_bytes;  // memory the snapshots and the record take
};
rewind_figures rewind_measure();
