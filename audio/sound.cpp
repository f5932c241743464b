// The stream is cut rather than caught up: when it starts again (after sound off,
// a pause, max speed) nothing queued from before is played, and a slice far longer
// than the run loop makes only restarts the converter at its end, so the device
// never gets a burst of stale samples to play.
#include "audio/sound.h"
#include "audio/device.h"
#include "cpu/cpu.h"
#include "cpu/speaker.h"
#include "text/cp866.h"
#include "text/report.h"

sound_state sound = {true, false, false, 0, 0, {}, {}, {}};

void sound_start() {
    sound.why_silent.clear();
    if (audio_open(sound.why_silent)) return;
    if (sound.why_silent.empty()) sound.why_silent = "?";
    report(cp866("Звука нет: %s\n"), sound.why_silent.c_str());
}

void sound_after_slice(const speaker_edge *edges, size_t count, int64_t end, uint8_t level, bool audible) {
    const int64_t start = sound.last_end;
    const uint8_t start_level = sound.last_level;
    const bool continues = sound.slices_seen && end >= start && end - start <= SOUND_MAX_GAP;
    sound.slices_seen = true;
    sound.last_end = end;
    sound.last_level = level;
    if (!audible || !sound.enabled || !audio_device.open) {
        sound.streaming = false;
        return;
    }
    if (!sound.streaming || !continues) {
        // A slice that follows on from the last one is heard whole, so a tone that
        // starts with the machine's return to real speed keeps its first periods.
        audio_converter_start(sound.converter, continues ? start : end, continues ? start_level : level);
        audio_ring_discard_queued(audio_device.ring);
        sound.streaming = true;
        if (!continues) return;
    }
    sound.samples.clear();
    audio_convert(sound.converter, edges, count, end, sound.samples);
    audio_ring_push(audio_device.ring, sound.samples.data(), sound.samples.size());
}

void sound_after_run(bool audible) {
    sound_after_slice(speaker_edges, size_t(speaker_edge_count), cpu.cycles, uint8_t(cpu.interrupts_enabled),
                      audible);
    speaker_reset();
}

void sound_finish() {
    audio_close();
    sound.streaming = false;
}
