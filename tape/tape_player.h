#pragma once
// The tape player: one signal on the machine's tape input line (bit 4 of 8002h),
// from the machine cycle it was started at. It is told the machine time at every
// question and reads no clock of its own, so it plays the same at any host speed.
// No rewinding, pausing or winding on.
#include <cstddef>
#include <cstdint>
#include "tape/tape_signal.h"

struct tape_player_state {
    tape_signal signal;   // what is in the player
    bool loaded;          // a signal is in (until tape_player_stop), played out or not
    int64_t start_cycle;  // machine time of the signal's cycle 0
    size_t next_edge;     // the first edge not yet passed, where the next look starts
};

extern tape_player_state &tape_player;  // the_machine.tape_player (machine/machine_value.h)

// Puts signal in the player and starts it at machine cycle now.
void tape_player_start(tape_signal signal, int64_t now);

// Takes the signal out; the line goes back to the idle level.
void tape_player_stop();

// The input line's level at machine cycle now: the signal's while it plays,
// TAPE_IDLE_LEVEL before its start, after its end and with nothing in.
int tape_player_level(int64_t now);

// A signal is in and has not played to its end at machine cycle now.
bool tape_player_playing(int64_t now);

// Cycles of the signal played by machine cycle now, 0 up to signal.length.
int64_t tape_player_position(int64_t now);

// Bytes played by machine cycle now, of signal.bytes, for a signal made from bytes.
size_t tape_player_bytes_played(int64_t now);
