// The indices only grow (a size_t does not wrap in any run), so the fill is their
// difference. Release on the store of an index publishes the samples (or the room)
// behind it to the other side's acquire.
#include "audio/ring.h"

namespace {

constexpr size_t INDEX_MASK = AUDIO_RING_SIZE - 1;
static_assert((AUDIO_RING_SIZE & INDEX_MASK) == 0, "the ring's size must be a power of two");

// The consumer's index, past whatever the producer has declared stale.
size_t fresh_taken(const audio_ring &ring) {
    const size_t taken = ring.taken.load(std::memory_order_relaxed);
    const size_t stale_below = ring.stale_below.load(std::memory_order_acquire);
    return stale_below > taken ? stale_below : taken;
}

}  // namespace

void audio_ring_clear(audio_ring &ring) {
    ring.written.store(0);
    ring.taken.store(0);
    ring.stale_below.store(0);
}

void audio_ring_discard_queued(audio_ring &ring) {
    ring.stale_below.store(ring.written.load(std::memory_order_relaxed), std::memory_order_release);
}

size_t audio_ring_push(audio_ring &ring, const int16_t *samples, size_t count) {
    const size_t written = ring.written.load(std::memory_order_relaxed);
    const size_t taken = ring.taken.load(std::memory_order_acquire);
    const size_t room = AUDIO_RING_SIZE - (written - taken);
    if (count > room) count = room;
    for (size_t i = 0; i < count; i++) ring.samples[(written + i) & INDEX_MASK] = samples[i];
    ring.written.store(written + count, std::memory_order_release);
    return count;
}

size_t audio_ring_pop(audio_ring &ring, int16_t *out, size_t count) {
    const size_t taken = fresh_taken(ring);
    const size_t written = ring.written.load(std::memory_order_acquire);
    if (count > written - taken) count = written - taken;
    for (size_t i = 0; i < count; i++) out[i] = ring.samples[(taken + i) & INDEX_MASK];
    ring.taken.store(taken + count, std::memory_order_release);
    return count;
}

size_t audio_ring_trim(audio_ring &ring, size_t keep) {
    const size_t taken = fresh_taken(ring);
    const size_t written = ring.written.load(std::memory_order_acquire);
    if (written - taken <= keep) {
        ring.taken.store(taken, std::memory_order_release);
        return 0;
    }
    const size_t dropped = written - taken - keep;
    ring.taken.store(taken + dropped, std::memory_order_release);
    return dropped;
}

size_t audio_ring_available(const audio_ring &ring) {
    const size_t taken = fresh_taken(ring);
    return ring.written.load(std::memory_order_acquire) - taken;
}
