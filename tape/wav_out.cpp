// Signals into 8-bit mono WAV files. Sample n stands for the time n / rate, as
// a reader takes it: the share of high in the sample period centred there.
#include <cmath>
#include "tape/wav.h"

namespace {

constexpr uint32_t FORMAT_CHUNK_SIZE = 16;
constexpr uint16_t FORMAT_PCM = 1;
constexpr uint32_t HEADER_AFTER_RIFF_SIZE = 36;  // "WAVE", the format chunk, the data chunk's head

void put_u16(std::string &out, uint32_t value) {
    out += char(value & 0xFF);
    out += char(value >> 8 & 0xFF);
}

void put_u32(std::string &out, uint32_t value) {
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

}  // namespace

std::string tape_wav_encode(const tape_signal &signal) {
    const double cycles_per_sample = double(MACHINE_CLOCK_HZ) / WAV_OUT_RATE;
    const uint32_t samples = uint32_t(std::ceil(double(signal.length) / cycles_per_sample - 0.5)) + 1;
    std::string out;
    out.reserve(HEADER_AFTER_RIFF_SIZE + 8 + samples);
    out += "RIFF";
    put_u32(out, HEADER_AFTER_RIFF_SIZE + samples + (samples & 1));
    out += "WAVEfmt ";
    put_u32(out, FORMAT_CHUNK_SIZE);
    put_u16(out, FORMAT_PCM);
    put_u16(out, 1);  // mono
    put_u32(out, WAV_OUT_RATE);
    put_u32(out, WAV_OUT_RATE);  // bytes per second
    put_u16(out, 1);             // bytes per sample
    put_u16(out, 8);             // bits per sample
    out += "data";
    put_u32(out, samples);

    int level = signal.initial_level;
    size_t next = 0;
    for (uint32_t n = 0; n < samples; n++) {
        const double from = (n - 0.5) * cycles_per_sample, to = from + cycles_per_sample;
        double high = 0, at = from;
        for (; next < signal.edges.size() && double(signal.edges[next]) < to; next++) {
            const double edge = double(signal.edges[next]);
            if (level) high += edge - at;
            at = edge;
            level ^= 1;
        }
        if (level) high += to - at;
        out += char(std::lround(WAV_OUT_LOW + (WAV_OUT_HIGH - WAV_OUT_LOW) * high / cycles_per_sample));
    }
    if (samples & 1) out += char(0);  // chunks are padded to an even size
    return out;
}
