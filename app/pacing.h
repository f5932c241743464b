#pragma once
// Pacing: how much machine time the run loop runs next and how long it may sleep,
// worked out from the host's monotonic clock and the machine's time, both given
// (microseconds and cycles). No clock is read here, so a test drives it with a
// fake one.
//
// Real mode keeps the machine at 2,000,000 cycles per host second, measured from
// a fixed anchor so that rounding never adds up to drift. After a stall (the
// window dragged, the process stopped and continued) it catches up at most 100 ms
// and drops the rest. Max mode runs back to back, except while a machine key is
// down and for 100 ms of machine time after the last one goes up: then it is paced
// as real mode, so that the monitor's debounce and key repeat see a human's timing.
// A paused machine gets no cycles; it is anchored afresh when it goes on.
#include <cstdint>
#include "cpu/cpu.h"  // MACHINE_CLOCK_HZ

enum pacing_mode : uint8_t { PACING_REAL, PACING_MAX };

constexpr int64_t PACING_CYCLES_PER_US = 2;          // the machine's 2 MHz clock
constexpr int64_t PACING_LARGEST_SLICE = CPU_RUN_SLICE;  // 20 ms of machine time per slice at most
constexpr int64_t PACING_WAKE_BEHIND = 4000;         // real mode wakes once 2 ms are due
constexpr int64_t PACING_LONGEST_SLEEP_US = 4000;    // host events are looked at this often at least
constexpr int64_t PACING_CATCH_UP_LIMIT = 200000;    // 100 ms: more behind than this is dropped
constexpr int64_t PACING_KEY_REAL_TIME = 200000;     // max mode stays paced this long after the last key

struct pacing_state {
    pacing_mode mode;       // what the user chose (F12, the speed command)
    bool paused;            // no machine time at all
    bool anchored;          // anchor_us and anchor_cycles hold; false after max speed or a pause
    int64_t anchor_us;      // host time at which the machine was due at anchor_cycles
    int64_t anchor_cycles;  // machine time at anchor_us
    int64_t key_real_until; // max mode is paced while the machine's time is below this
};

// Starts pacing in a mode; the first budget anchors at its own now.
void pacing_start(pacing_state &p, pacing_mode mode);

// A machine key is down now (or not); while one is, max mode runs paced, and it
// stays paced for PACING_KEY_REAL_TIME cycles after the last call that saw one.
void pacing_note_keys(pacing_state &p, bool key_down, int64_t cycles);

// Whether the next cycles are paced: real mode, or max mode while typing.
bool pacing_is_paced(const pacing_state &p, int64_t cycles);

// The cycles to run now: what real time has made due (at most a slice, and at
// most PACING_CATCH_UP_LIMIT behind; the rest is dropped), a whole slice when not
// paced, 0 when paused or ahead.
int64_t pacing_budget(pacing_state &p, int64_t now_us, int64_t cycles);

// Microseconds the loop may sleep before the next slice is due (0 when not
// paced), never more than PACING_LONGEST_SLEEP_US.
int64_t pacing_sleep_us(const pacing_state &p, int64_t now_us, int64_t cycles);
