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
#include <deque>
#include <string>
#include "tape/tape_signal.h"
#include "tape/tape_source.h"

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

// Where a recording's samples are and what they are.
struct wav_format {
    int rate = 0, channels = 0, bits = 0;
    int block_align = 0;   // bytes a frame (a sample of every channel)
    int64_t data_at = 0;   // the first frame's offset in the file
    int64_t frames = 0;
};

// The format of the WAV file in source, read from its chunk heads alone.
wav_error tape_wav_read_format(const tape_source &source, wav_format &format);

// The level decision as it goes, a sample at a time, in memory that does not grow
// with the recording: what the player keeps of a recording while it plays.
struct wav_decoder {
    wav_format format;
    double cycles_per_sample = 0, mean_weight = 0, swing_weight = 0;
    double mean = 0, swing = 0, previous = 0;
    double crossing = -1;     // the crossing of the mean since the last edge, -1 none
    int level = TAPE_IDLE_LEVEL;
    int64_t next = 1;         // the next frame to look at
    int64_t last_raw = -1;    // the last edge found, before clicks are dropped (-1 none)
    int64_t held = -1;        // the last edge kept, until the next shows it is no click (-1 none)
    bool ended = false;       // every frame looked at, every edge given
};

// A decoder at the recording's start.
void wav_decoder_start(wav_decoder &decoder, const tape_source &source, const wav_format &format);

// Decodes on until every edge at or before cycle until is certain, or the recording
// ends; the edges made certain on the way are appended to edges, ascending. Stops
// early, returning false, once edges holds most.
bool wav_decoder_run(wav_decoder &decoder, const tape_source &source, int64_t until, std::deque<int64_t> &edges,
                     size_t most = SIZE_MAX);

// The recording's length in machine cycles, at its own pace.
int64_t wav_length_cycles(const wav_format &format);

// How fast the first leader in the edges ran against the monitor's writing (1.25:
// 25 % fast), 1 when there is none.
double wav_leader_speed(const std::deque<int64_t> &edges);

// The bytes of a WAV file holding the signal.
std::string tape_wav_encode(const tape_signal &signal);

// A WAV file's bytes as a signal to play, or why they cannot be one.
wav_recording tape_wav_decode(const std::string &file);
