#pragma once
// WAV recordings of the tape line, both ways.
//
// Out: RIFF/WAVE PCM, 44,100 Hz, 8-bit mono; each sample is the share of its time
// the line spent high, so every level keeps its duration in machine time.
// In: PCM of 8 or 16 bits, mono or stereo (the first channel is heard), 8,000 to
// 192,000 Hz, as real cassettes give it: the level is decided with hysteresis around
// a running mean, so a DC offset and noise below the hysteresis do no harm, and the
// edges are placed where the signal crosses that mean between two samples. The
// timing is the recording's own: a tape that ran fast or slow plays so, and the
// monitor's reader follows it, timing the leader of each block; how fast the first
// leader ran is told. Not read: compressed formats, floating point, 24 or 32 bits,
// more than two channels, polarity inverted by the recorder.
#include <cstdint>
#include <string>
#include "tape/tape_signal.h"

constexpr int WAV_OUT_RATE = 44100;    // samples per second written
constexpr uint8_t WAV_OUT_HIGH = 208;  // 8-bit sample of the line held high
constexpr uint8_t WAV_OUT_LOW = 48;    // and held low
constexpr int WAV_MIN_RATE = 8000;     // sample rates read
constexpr int WAV_MAX_RATE = 192000;

// What makes a file a WAV that cannot be read.
enum class wav_error {
    none,
    not_riff,      // no "RIFF" at the start
    not_wave,      // a RIFF file of another form than "WAVE"
    bad_sizes,     // a chunk runs past the end of the file, or the format's sizes disagree
    no_format,     // no "fmt " chunk
    not_pcm,       // compressed or floating-point samples
    bad_channels,  // neither mono nor stereo
    bad_bits,      // samples of neither 8 nor 16 bits
    bad_rate,      // a sample rate outside 8,000 to 192,000 Hz
    no_data,       // no "data" chunk, or no whole sample in it
};

struct wav_recording {
    wav_error error = wav_error::none;
    tape_signal signal;  // the line's levels in machine cycles, at the recording's own pace
    int rate = 0;        // samples per second, from the header
    int channels = 0;
    int bits = 0;
    double speed = 1;    // how fast the first leader ran against the monitor's writing (1.25: 25 % fast)
};

// The bytes of a WAV file holding the signal.
std::string tape_wav_encode(const tape_signal &signal);

// A WAV file's bytes as a signal to play, or why they cannot be one.
wav_recording tape_wav_decode(const std::string &file);
