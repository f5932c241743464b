// Per sample the output is mix * live + (1 - mix) * tail. Going dry copies the
// last output into the tail and sets mix to 0, so the output goes on from where it
// was; coming back ramps mix up again. Dropping old samples is a jump in the live
// stream and is smoothed the same way.
#include "audio/playback.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr size_t CHUNK = 512;  // samples taken from the ring at a time
const double TAIL_FACTOR = std::exp(-1.0 / AUDIO_TAIL_SAMPLES);
constexpr double SILENCE = 0.5;  // a tail below this rounds to zero
constexpr int QUIET = 64;        // a live start this close to silence needs no fade-in

int16_t to_sample(double value) { return int16_t(std::lrint(std::clamp(value, -32768.0, 32767.0))); }

void begin_tail(audio_playback &playback) {
    playback.held = playback.last_output;
    playback.mix = 0;
}

double next_tail(audio_playback &playback) {
    playback.held *= TAIL_FACTOR;
    if (std::fabs(playback.held) < SILENCE) playback.held = 0;
    return playback.held;
}

void play_live(audio_playback &playback, const int16_t *live, size_t count, int16_t *out) {
    // From silence into a stream that starts near silence there is no step to hide,
    // and a tone that begins at once keeps its first periods whole.
    if (count > 0 && playback.mix == 0 && playback.held == 0 && std::abs(live[0]) < QUIET) playback.mix = 1;
    for (size_t i = 0; i < count; i++) {
        const double tail = next_tail(playback);
        playback.mix = std::min(1.0, playback.mix + 1 / AUDIO_RAMP_SAMPLES);
        playback.last_output = playback.mix * live[i] + (1 - playback.mix) * tail;
        out[i] = to_sample(playback.last_output);
    }
}

void play_tail(audio_playback &playback, size_t count, int16_t *out) {
    for (size_t i = 0; i < count; i++) {
        playback.last_output = next_tail(playback);
        out[i] = to_sample(playback.last_output);
    }
    playback.dry.fetch_add(count, std::memory_order_relaxed);
}

}  // namespace

void audio_playback_start(audio_playback &playback) {
    playback.playing = false;
    playback.held = 0;
    playback.mix = 0;
    playback.last_output = 0;
    playback.stopping.store(false);
    playback.silent.store(false);
    playback.dropped.store(0);
    playback.dry.store(0);
}

void audio_playback_fill(audio_playback &playback, audio_ring &ring, int16_t *out, size_t count) {
    const bool stopping = playback.stopping.load(std::memory_order_acquire);
    if (stopping && playback.playing) {
        playback.playing = false;
        begin_tail(playback);
    }
    if (!stopping && !playback.playing && audio_ring_available(ring) >= AUDIO_PREFILL) playback.playing = true;
    if (playback.playing && audio_ring_available(ring) > AUDIO_MAX_QUEUE) {
        playback.dropped.fetch_add(audio_ring_trim(ring, AUDIO_PREFILL), std::memory_order_relaxed);
        begin_tail(playback);
    }
    size_t done = 0;
    while (playback.playing && done < count) {
        int16_t live[CHUNK];
        const size_t got = audio_ring_pop(ring, live, std::min(CHUNK, count - done));
        play_live(playback, live, got, out + done);
        done += got;
        if (got == 0) {
            playback.playing = false;
            begin_tail(playback);
        }
    }
    play_tail(playback, count - done, out + done);
    if (stopping && playback.held == 0) playback.silent.store(true, std::memory_order_release);
}
