#pragma once
// Tones as the speaker makes them, and their pitch read back from samples the way
// a tuner does: from the rising zero crossings, placed between samples by linear
// interpolation.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "audio/converter.h"

namespace audio_test {

// An environment variable set for as long as this lives, then put back as it was.
struct scoped_env {
    std::string name;
    bool had;
    std::string old;
    scoped_env(const char *variable, const char *value) : name(variable), had(std::getenv(variable) != nullptr) {
        if (had) old = std::getenv(variable);
        setenv(variable, value, 1);
    }
    ~scoped_env() {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
    scoped_env(const scoped_env &) = delete;
    scoped_env &operator=(const scoped_env &) = delete;
};

// SDL's disk driver writing what the device plays to file; it sleeps between
// buffers instead of waiting for a sound card, and the tests feed it at its pace.
// 40 ms for a 512-sample buffer (11.6 ms of sound) plays slower than real time, so
// a feeder held up by a loaded host (a sanitizer build among parallel tests) for
// up to about 100 ms still never lets the queue run dry.
struct disk_audio {
    scoped_env driver{"SDL_AUDIODRIVER", "disk"};
    scoped_env file;
    scoped_env delay{"SDL_DISKAUDIODELAY", "40"};
    explicit disk_audio(const char *name) : file("SDL_DISKAUDIOFILE", name) {}
};

// A square wave from cycle start: high for half of period, low for the rest,
// count periods, ending low.
inline std::vector<speaker_edge> square_wave(int64_t start, int64_t period, int count) {
    std::vector<speaker_edge> edges;
    for (int i = 0; i < count; i++) {
        edges.push_back({start + i * period, 1});
        edges.push_back({start + i * period + period / 2, 0});
    }
    return edges;
}

// Where the samples rise through zero in [from, to), in fractional sample indices.
inline std::vector<double> rising_crossings(const std::vector<int16_t> &samples, size_t from, size_t to) {
    std::vector<double> crossings;
    for (size_t i = from + 1; i < to && i < samples.size(); i++)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            crossings.push_back(double(i - 1) + double(-samples[i - 1]) / double(samples[i] - samples[i - 1]));
    return crossings;
}

// Mean frequency over the whole periods between the first and the last crossing.
inline double frequency_of(const std::vector<double> &crossings, double rate = AUDIO_SAMPLE_RATE) {
    if (crossings.size() < 2) return 0;
    return double(crossings.size() - 1) / (crossings.back() - crossings.front()) * rate;
}

}  // namespace audio_test
