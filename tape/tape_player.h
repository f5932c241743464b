#pragma once
// The tape player: one tape on the machine's tape input line (bit 4 of 8002h),
// from the machine cycle it was started at. It is told the machine time at every
// question and reads no clock of its own, so it plays the same at any host speed.
// The signal is made as it plays, from the tape's bytes (each bit in the machine's
// phase encoding) or a recording's samples, so memory does not grow with the file
// and starting costs the same for any size. No rewinding, pausing or winding on.
//
// The state is a small value: the file's bytes are shared (tape_source), never
// copied, so a copy of the player plays on exactly where the original was.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include "tape/tape_media.h"
#include "tape/tape_signal.h"
#include "tape/tape_source.h"
#include "tape/wav.h"

enum class tape_player_mode {
    bytes,      // source holds the bytes on the tape, back to back from cycle 0
    recording,  // source is a WAV file, its level decided as it plays
    signal,     // a signal made beforehand
};

struct tape_player_state {
    bool loaded = false;    // a tape is in (until tape_player_stop), played out or not
    tape_player_mode mode = tape_player_mode::bytes;
    int64_t start_cycle = 0;  // machine time of the tape's cycle 0
    int64_t length = 0;       // cycles from the start to the end
    size_t bytes = 0;         // bytes it carries (0: a recording)
    tape_source_ref source;   // the bytes or the recording
    wav_format format;        // the recording's
    std::shared_ptr<const tape_signal> signal;  // the signal mode's
    // How far it has got: the signal's first edge not yet passed, or the
    // recording's decoder, its certain edges not yet passed and the level between.
    size_t next_edge = 0;
    wav_decoder decoder;
    std::deque<int64_t> edges;
    int level = TAPE_IDLE_LEVEL;
    int64_t asked = 0;  // the last cycle asked about, to find a look back in time
};

extern tape_player_state &tape_player;  // the_machine.tape_player (machine/machine_value.h)

// Puts a playable tape in the player and starts it at machine cycle now.
void tape_player_start(const tape_media &media, int64_t now);

// Puts a signal made beforehand in the player and starts it at machine cycle now.
void tape_player_start(tape_signal signal, int64_t now);

// Takes the tape out; the line goes back to the idle level.
void tape_player_stop();

// The input line's level at machine cycle now: the tape's while it plays,
// TAPE_IDLE_LEVEL before its start, after its end and with nothing in.
int tape_player_level(int64_t now);

// A tape is in and has not played to its end at machine cycle now.
bool tape_player_playing(int64_t now);

// Cycles of the tape played by machine cycle now, 0 up to its length.
int64_t tape_player_position(int64_t now);

// Bytes played by machine cycle now, for a tape of bytes.
size_t tape_player_bytes_played(int64_t now);
