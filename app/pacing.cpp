// Pacing arithmetic, from an anchor: machine time due = anchor_cycles + the host
// microseconds since anchor_us times two.
#include "app/pacing.h"
#include <algorithm>

void pacing_start(pacing_state &p, pacing_mode mode) {
    p = pacing_state{};
    p.mode = mode;
}

void pacing_note_keys(pacing_state &p, bool key_down, int64_t cycles) {
    if (key_down) p.key_real_until = cycles + PACING_KEY_REAL_TIME;
}

bool pacing_is_paced(const pacing_state &p, int64_t cycles) {
    return p.mode == PACING_REAL || cycles < p.key_real_until;
}

int64_t pacing_budget(pacing_state &p, int64_t now_us, int64_t cycles) {
    if (p.paused) {
        p.anchored = false;
        return 0;
    }
    if (!pacing_is_paced(p, cycles)) {
        p.anchored = false;
        return PACING_LARGEST_SLICE;
    }
    if (!p.anchored) {
        p.anchored = true;
        p.anchor_us = now_us;
        p.anchor_cycles = cycles;
    }
    int64_t behind = p.anchor_cycles + (now_us - p.anchor_us) * PACING_CYCLES_PER_US - cycles;
    if (behind > PACING_CATCH_UP_LIMIT) {
        // The stall's time is given up: the anchor moves as if it had not passed.
        p.anchor_cycles -= behind - PACING_CATCH_UP_LIMIT;
        behind = PACING_CATCH_UP_LIMIT;
    }
    return std::clamp<int64_t>(behind, 0, PACING_LARGEST_SLICE);
}

int64_t pacing_sleep_us(const pacing_state &p, int64_t now_us, int64_t cycles) {
    if (p.paused) return PACING_LONGEST_SLEEP_US;
    if (!pacing_is_paced(p, cycles) || !p.anchored) return 0;
    // When the machine will be PACING_WAKE_BEHIND behind; rounded up.
    const int64_t wake_cycles = cycles + PACING_WAKE_BEHIND - p.anchor_cycles;
    const int64_t wake_us = p.anchor_us + (wake_cycles + PACING_CYCLES_PER_US - 1) / PACING_CYCLES_PER_US;
    return std::clamp<int64_t>(wake_us - now_us, 0, PACING_LONGEST_SLEEP_US);
}
