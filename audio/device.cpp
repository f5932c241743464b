// SDL converts to what the hardware takes (the format it actually opened is not asked for), so
// the ring always holds samples in the one format the converter makes.
#include "audio/device.h"
#include "audio/converter.h"
#include "SDL.h"

audio_device_state audio_device;

namespace {

constexpr unsigned STOP_POLL_MS = 5;

void fill_callback(void *, Uint8 *stream, int length) {
    audio_playback_fill(audio_device.playback, audio_device.ring, reinterpret_cast<int16_t *>(stream),
                        size_t(length) / sizeof(int16_t));
}

}  // namespace

bool audio_open(std::string &why) {
    if (audio_device.open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        why = SDL_GetError();
        return false;
    }
    audio_ring_clear(audio_device.ring);
    audio_playback_start(audio_device.playback);
    SDL_AudioSpec wanted = {};
    wanted.freq = AUDIO_SAMPLE_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = AUDIO_BUFFER_SAMPLES;
    wanted.callback = fill_callback;
    if (SDL_OpenAudio(&wanted, nullptr) < 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audio_device.open = true;
    SDL_PauseAudio(0);
    return true;
}

void audio_close() {
    if (!audio_device.open) return;
    audio_device.playback.stopping.store(true, std::memory_order_release);
    for (unsigned waited = 0; waited < AUDIO_STOP_WAIT_MS; waited += STOP_POLL_MS) {
        if (audio_device.playback.silent.load(std::memory_order_acquire)) break;
        SDL_Delay(STOP_POLL_MS);
    }
    SDL_PauseAudio(1);
    SDL_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_device.open = false;
}
