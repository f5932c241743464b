#pragma once
// The speaker's edges turned into samples: the machine's interrupt-enable level,
// given as the machine cycles at which it changed, becomes 16-bit mono samples at
// the output rate. Each sample is the level averaged over its own span of cycles
// (a box filter), so a tone whose period is no whole number of samples keeps its
// pitch; a DC-blocking high-pass then lets a level left high fade to silence, as the
// machine's coupled speaker did. No resampling beyond the box, no volume control.
#include <cstddef>
#include <cstdint>
#include "cpu/cpu.h"  // MACHINE_CLOCK_HZ
#include <vector>
#include "cpu/speaker.h"

constexpr int AUDIO_SAMPLE_RATE = 44100;      // output samples per second
constexpr double AUDIO_STEP_HEIGHT = 12000;   // output swing of one level change
constexpr double AUDIO_HIGH_PASS_HZ = 20;     // corner of the DC-blocking filter

// The converter between calls. Time inside is counted in ticks: one machine cycle
// is AUDIO_SAMPLE_RATE ticks and one sample MACHINE_CLOCK_HZ ticks, so sample
// boundaries fall on whole ticks and never drift.
struct audio_converter {
    int64_t sample_end;     // tick at which the sample being summed ends
    int64_t position;       // tick up to which it has been summed
    int64_t high_ticks;     // ticks of that sample spent at level 1
    uint8_t level;          // the speaker level at position
    double last_input;      // the previous box-filtered sample, before the high-pass
    double last_output;     // the previous high-passed sample
};

// Starts the converter at a machine cycle with the speaker at level: no sample
// before it, and the level it starts at makes no step (no click).
void audio_converter_start(audio_converter &converter, int64_t cycle, uint8_t level);

// Appends to samples every sample that ends at or before cycle until, with the
// edges (in cycle order, none before the converter's position) applied.
void audio_convert(audio_converter &converter, const speaker_edge *edges, size_t count, int64_t until,
                   std::vector<int16_t> &samples);
