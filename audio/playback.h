#pragma once
// What the audio callback plays: the ring's samples while they flow, and a tail
// that holds the last value and fades when they do not (a host stall, a paused
// machine, sound switched off), so that neither a gap nor a restart clicks and
// no old sample is ever played twice. Live samples fade in over the tail when
// they come back (at once when both are near silence). The queue is kept short: playing waits for a little in hand,
// and what waits longer than it should is dropped.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "audio/ring.h"

constexpr size_t AUDIO_PREFILL = 1024;    // samples in hand before playing (re)starts: 23 ms
constexpr size_t AUDIO_MAX_QUEUE = 1764;  // more waiting than this (40 ms) is too old
constexpr double AUDIO_TAIL_SAMPLES = 220;  // time constant of the fading tail: 5 ms
constexpr double AUDIO_RAMP_SAMPLES = 220;  // live samples fade in over this many

struct audio_playback {
    bool playing;                 // live samples flow; false until the prefill is in hand
    double held;                  // the tail: the value that fades while nothing flows
    double mix;                   // share of live samples in the output, 0 ... 1
    double last_output;           // the last sample played
    std::atomic<bool> stopping;   // set by the main thread: take nothing more, fade out
    std::atomic<bool> silent;     // set by the callback: stopping and faded to zero
    std::atomic<size_t> dropped;  // samples dropped as too old, since start
    std::atomic<size_t> dry;      // samples played from the tail for want of live ones
};

// Silence, nothing in hand, not stopping.
void audio_playback_start(audio_playback &playback);

// Fills out with count samples from the ring (the audio callback's work): the
// only function that runs on the audio thread.
void audio_playback_fill(audio_playback &playback, audio_ring &ring, int16_t *out, size_t count);
