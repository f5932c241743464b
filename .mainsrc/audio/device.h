#pragma once
// The sound card: SDL's audio device at 44,100 Hz, 16-bit signed, mono, about
// 512 samples a buffer, its callback playing the ring (audio/playback.h). The
// callback runs on SDL's audio thread and touches nothing but the ring and the
// playback state. No device, no sound: the program runs on without one.
#include <string>
#include "audio/playback.h"
#include "audio/ring.h"

constexpr int AUDIO_BUFFER_SAMPLES = 512;  // per callback: 11.6 ms
constexpr unsigned AUDIO_STOP_WAIT_MS = 200;  // longest wait for the fade-out when closing

// Shared with the audio thread.
struct audio_device_state {
    bool open;                // the device is open and its callback running
    audio_ring ring;          // samples on their way to the callback
    audio_playback playback;  // what the callback plays
};

extern audio_device_state audio_device;

// Opens and starts the device with the ring empty. On failure returns false and
// why holds SDL's reason; the device stays closed.
bool audio_open(std::string &why);

// Fades out, then stops and closes the device. Nothing when it is not open.
void audio_close();
