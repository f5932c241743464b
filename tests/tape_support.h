#pragma once
// Tape signals for the tests: the bytes a signal carries read back the way the
// machine's encoding means them, and WAV files made the way a cassette deck and a
// sound card would: any rate and sample size, a DC offset, hiss, a second channel.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>
#include "tape/tape_signal.h"

namespace tape_test {

// The bytes of a signal encoded from cycle 0 at the monitor's speed: each bit's
// level in the middle of its second half.
inline std::vector<uint8_t> decode_at_nominal_speed(const tape_signal &signal) {
    std::vector<uint8_t> bytes;
    for (int64_t at = 0; at + TAPE_BYTE_CYCLES <= signal.length; at += TAPE_BYTE_CYCLES) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; bit++) {
            int64_t middle_of_second_half = at + (2 * bit + 1) * TAPE_HALF_BIT_CYCLES + TAPE_HALF_BIT_CYCLES / 2;
            byte = uint8_t(byte << 1 | tape_signal_level(signal, middle_of_second_half));
        }
        bytes.push_back(byte);
    }
    return bytes;
}

// The bytes after the first sync byte, read the way the machine's readers do: the
// level after each middle transition is a bit, and the next middle transition is
// the first one more than one and a half of the monitor's half-bits on (of a tape
// running at speed),
// so that timing errors never add up from bit to bit.
inline std::vector<uint8_t> read_after_sync(const tape_signal &signal, double speed = 1) {
    std::vector<uint8_t> bytes;
    const std::vector<int64_t> &edges = signal.edges;
    const int64_t skip = int64_t(double(TAPE_MONITOR_LEADER_BYTE_CYCLES) / 16 * 1.5 / speed);
    unsigned shifter = 0;
    int bits = 0;
    bool synced = false;
    for (size_t k = 0; k < edges.size();) {
        int level = signal.initial_level ^ int((k + 1) & 1);
        shifter = (shifter << 1 | unsigned(level)) & 0xFF;
        bits++;
        if (!synced && shifter == TAPE_SYNC_BYTE) synced = true, bits = 0;
        else if (synced && bits == 8) bytes.push_back(uint8_t(shifter)), bits = 0;
        const int64_t next = edges[k] + skip;
        while (k < edges.size() && edges[k] < next) k++;
    }
    return bytes;
}

// The bytes as the monitor's O writes them: 556 cycles from the first write of a
// bit to its second, 599 to the next bit, 713 to the next byte.
inline tape_signal written_by_monitor(const std::vector<uint8_t> &bytes) {
    tape_signal signal;
    int level = signal.initial_level;
    int64_t t = 0;
    for (uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; bit--) {
            const int value = byte >> bit & 1;
            for (int half : {value ^ 1, value}) {
                if (half != level) signal.edges.push_back(t);
                level = half;
                t += half == value ? (bit ? 599 : 713) : TAPE_HALF_BIT_CYCLES;
            }
        }
    }
    signal.length = t;
    signal.bytes = bytes.size();
    return signal;
}

struct recording_form {
    int rate = 44100;
    int bits = 8;
    int channels = 1;
    double amplitude = 0.4;  // of full scale, each side of the offset
    double offset = 0;       // DC, of full scale
    double hiss = 0;         // peak of uniform noise, of full scale
    double speed = 1;        // 1.25: the deck ran 25 % fast
};

inline void put_le(std::string &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) out += char(value >> (8 * i) & 0xFF);
}

// A WAV header for PCM of the given form and data size.
inline std::string wav_header(int rate, int bits, int channels, uint32_t data_size, uint16_t tag = 1) {
    std::string out = "RIFF";
    put_le(out, 36 + data_size, 4);
    out += "WAVEfmt ";
    put_le(out, 16, 4);
    put_le(out, tag, 2);
    put_le(out, uint32_t(channels), 2);
    put_le(out, uint32_t(rate), 4);
    put_le(out, uint32_t(rate * channels * bits / 8), 4);
    put_le(out, uint32_t(channels * bits / 8), 2);
    put_le(out, uint32_t(bits), 2);
    out += "data";
    put_le(out, data_size, 4);
    return out;
}

// The signal as a deck and a sound card would record it: each sample the mean of
// the line over its period (the card's filter), smoothed a little more (the tape
// head rounds the edges), with offset and hiss, and a second channel of noise.
inline std::string recorded_wav(const tape_signal &signal, const recording_form &form, unsigned seed = 1) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1, 1);
    const double cycles_per_sample = MACHINE_CLOCK_HZ * form.speed / form.rate;
    const size_t frames = size_t(double(signal.length) / cycles_per_sample) + 1;
    std::string data;
    double smooth = -form.amplitude;
    // A worn head rounds the edges over some 30 microseconds, whatever the sample rate.
    const double head_weight = 1 - std::exp(-cycles_per_sample / (30e-6 * MACHINE_CLOCK_HZ));
    int level = signal.initial_level;
    size_t next = 0;
    for (size_t n = 0; n < frames; n++) {
        const double from = double(n) * cycles_per_sample, to = from + cycles_per_sample;
        double high = 0, at = from;
        for (; next < signal.edges.size() && double(signal.edges[next]) < to; next++) {
            if (level) high += double(signal.edges[next]) - at;
            at = double(signal.edges[next]);
            level ^= 1;
        }
        if (level) high += to - at;
        const double target = form.amplitude * (2 * high / cycles_per_sample - 1);
        smooth += (target - smooth) * head_weight;
        for (int channel = 0; channel < form.channels; channel++) {
            double x = channel == 0 ? smooth + form.offset + form.hiss * noise(random) : 0.5 * noise(random);
            x = std::fmax(-1, std::fmin(x, 32767.0 / 32768));
            if (form.bits == 8) put_le(data, uint32_t(std::lround(128 + x * 127)), 1);
            else put_le(data, uint32_t(uint16_t(int16_t(std::lround(x * 32767)))), 2);
        }
    }
    return wav_header(form.rate, form.bits, form.channels, uint32_t(data.size())) + data;
}

}  // namespace tape_test
