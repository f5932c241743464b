#pragma once
// A short queue of samples between the main thread, which fills it after each
// slice of machine time, and the audio callback, which empties it. One producer,
// one consumer, no lock: each side moves only its own index. The consumer also
// drops the oldest samples when the queue holds more than it should, since only
// it knows what it is about to play.
#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr size_t AUDIO_RING_SIZE = 8192;  // samples; a power of two, 186 ms at 44,100 Hz

struct audio_ring {
    int16_t samples[AUDIO_RING_SIZE];  // indices are taken modulo the size
    std::atomic<size_t> written;       // samples ever pushed (the producer's)
    std::atomic<size_t> taken;         // samples ever taken or dropped (the consumer's)
    std::atomic<size_t> stale_below;   // samples before this index are not to be played
};

// Empties the ring. Only while neither side is running.
void audio_ring_clear(audio_ring &ring);

// Producer: appends as many of the samples as fit; returns how many did. What
// does not fit is the newest and is lost.
size_t audio_ring_push(audio_ring &ring, const int16_t *samples, size_t count);

// Producer: what is queued now is not to be played (the stream starts again
// after a gap); the consumer drops it when it next looks.
void audio_ring_discard_queued(audio_ring &ring);

// Consumer: moves up to count of the oldest samples out; returns how many.
size_t audio_ring_pop(audio_ring &ring, int16_t *out, size_t count);

// Consumer: drops the oldest samples so that at most keep are left; returns how
// many were dropped.
size_t audio_ring_trim(audio_ring &ring, size_t keep);

// Samples waiting to be played. Exact on the consumer's side; on the producer's,
// the consumer may have taken some meanwhile.
size_t audio_ring_available(const audio_ring &ring);
