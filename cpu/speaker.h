#pragma once
// The machine's speaker, wired to the 8080's interrupt-enable output: software
// makes tones by toggling EI and DI in timed loops (the monitor's bell does).
//
// The core records each change of the level with the machine cycle it happened
// at; the application takes the edges after each slice and turns them into sound.
// Only the log lives here: no samples, no host clock, no audio.
#include <cstdint>

// One change of the level; cycle is cpu.cycles as the EI or DI that made it ends.
struct speaker_edge {
    int64_t cycle;
    uint8_t level;  // 1 after EI, 0 after DI
};

// Edges held between two drains. A slice of 40,000 cycles holds at most 10,000
// (EI and DI take 4 cycles each); a full log ends the run, so none is lost.
constexpr int SPEAKER_LOG_CAPACITY = 4096;

struct speaker_log_state {
    speaker_edge edges[SPEAKER_LOG_CAPACITY];  // oldest first
    int count;                                 // edges in the log
};

// Parts of the_machine.speaker (machine/machine_value.h).
extern speaker_edge (&speaker_edges)[SPEAKER_LOG_CAPACITY];
extern int &speaker_edge_count;

// Appends an edge; returns true when that filled the log. An edge that finds the
// log full is dropped (only a caller that never drains, stepping by hand, meets it).
inline bool speaker_record_edge(int64_t cycle, uint8_t level) {
    if (speaker_edge_count >= SPEAKER_LOG_CAPACITY) return true;
    speaker_edges[speaker_edge_count++] = {cycle, level};
    return speaker_edge_count == SPEAKER_LOG_CAPACITY;
}

// Moves up to capacity of the oldest edges, in order, into out and returns how
// many; later ones stay in the log.
int speaker_take_edges(speaker_edge *out, int capacity);

// Empties the log.
void speaker_reset();
