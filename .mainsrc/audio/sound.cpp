// The stream is cut rather than caught up: a slice after a gap (sound off, a
// pause, max speed, a long stall) only restarts the converter at the slice's end,
// so the device never gets a burst of stale samples to play.
#include "audio/sound.h"
#include "audio/device.h"
#include "console/console.h"
#include "text/cp866.h"

sound_state sound = {true, false, {}, {}, {}};

void sound_start() {
    sound.why_silent.clear();
    if (audio_open(sound.why_silent)) return;
    if (sound.why_silent.empty()) sound.why_silent = "?";
    console_print(cp866("Звука нет: %s\n"), sound.why_silent.c_str());
}

void sound_after_slice(const audio_edge *edges, size_t count, int64_t end, uint8_t level, bool audible) {
    if (!audible || !sound.enabled || !audio_device.open) {
        sound.streaming = false;
        return;
    }
    const int64_t since = end - sound.converter.position / AUDIO_SAMPLE_RATE;
    if (!sound.streaming || since > SOUND_MAX_GAP || since < 0) {
        audio_converter_start(sound.converter, end, level);
        audio_ring_discard_queued(audio_device.ring);
        sound.streaming = true;
        return;
    }
    sound.samples.clear();
    audio_convert(sound.converter, edges, count, end, sound.samples);
    audio_ring_push(audio_device.ring, sound.samples.data(), sound.samples.size());
}

void sound_finish() {
    audio_close();
    sound.streaming = false;
}
