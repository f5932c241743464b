#pragma once
// The machine's speaker, heard. After each slice of machine time the run loop
// hands over the slice's speaker edges; they become samples on their way to the
// audio device. Sound flows only while the machine runs at its own speed: at max
// speed, paused, or switched off the stream stops, the device's tail fades it to
// silence, and it starts afresh (nothing old queued) when the machine is heard again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "audio/converter.h"

constexpr int64_t SOUND_MAX_GAP = MACHINE_CLOCK_HZ / 4;  // a slice longer than this starts the stream afresh

struct sound_state {
    bool enabled;                  // the console's `sound on` (the default) or `sound off`
    bool streaming;                // the last slice's samples went to the device
    bool slices_seen;              // last_end and last_level hold
    int64_t last_end;              // machine cycle at which the last slice ended
    uint8_t last_level;            // the speaker's level then
    std::string why_silent;        // why no device could be opened; empty when one is
    audio_converter converter;     // the stream's edges-to-samples state
    std::vector<int16_t> samples;  // one slice's samples, kept to spare allocations
};

extern sound_state sound;

// Opens the audio device. When it cannot, a report says once that there is no
// sound and why, and the program goes on without it.
void sound_start();

// After a slice that ended at machine cycle end with the speaker at level: its
// edges (in cycle order) go to the device while the machine is audible.
void sound_after_slice(const speaker_edge *edges, size_t count, int64_t end, uint8_t level, bool audible);

// After each run of the machine: the speaker's log, emptied, as the slice that
// ended at the machine's present time. The log is emptied whether heard or not,
// so that it never fills and cuts the machine's runs short.
void sound_after_run(bool audible);

// Leaving: fades out and closes the device.
void sound_finish();
