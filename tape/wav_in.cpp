// WAV files into signals: the header, the level decision, the speed it ran at.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "tape/wav.h"

namespace {

constexpr size_t RIFF_HEADER_SIZE = 12;  // "RIFF", size, "WAVE"
constexpr size_t CHUNK_HEAD_SIZE = 8;    // id and size
constexpr uint32_t FORMAT_MIN_SIZE = 16;
constexpr uint32_t EXTENSIBLE_MIN_SIZE = 40;  // with the sub-format at offset 24
constexpr size_t SUB_FORMAT_OFFSET = 24;
constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// The level decision. The running mean follows a DC offset and its drift over some
// twenty bits, long enough that runs of one bit value barely move it; the swing
// sizes the hysteresis, which never drops below a floor so that the hiss of a
// silent stretch stays one level.
constexpr double MEAN_SECONDS = 0.01;
constexpr double SWING_SECONDS = 0.01;
constexpr double HYSTERESIS_SHARE = 0.25;  // of the swing, each side of the mean
constexpr double HYSTERESIS_FLOOR = 1024;  // of a full scale of 32,768
constexpr double OUTLIER_SWINGS = 2;       // a click moves the mean and swing no more than this far
constexpr double SAMPLE_8_BIT_SCALE = 256;
constexpr int SAMPLE_8_BIT_ZERO = 128;

// Pulses this much shorter than a half-bit are clicks, not signal.
constexpr int64_t SHORTEST_PULSE = TAPE_HALF_BIT_CYCLES / 4;

// A leader: this many edges in a row, each a whole bit (two edges) after the one
// before the last within the tolerance of their mean, with that bit a bit of a tape
// within the speed range. Whole bits, since a recording's filters and a slow
// sample rate shift rising and falling edges differently; the range keeps out the
// twice as long bits of data such as 55h 55h ...
constexpr size_t LEADER_MIN_EDGES = 512;  // 32 bytes of the monitor's 256
constexpr double LEADER_TOLERANCE = 0.25;
constexpr double LEADER_SLOWEST = 1.5;    // times the monitor's bit
constexpr double LEADER_FASTEST = 0.65;

uint32_t u16(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t u32(const uint8_t *p) { return u16(p) | u16(p + 2) << 16; }

struct format {
    bool found = false;
    uint32_t tag = 0, channels = 0, rate = 0, block_align = 0, bits = 0;
    bool pcm = false;
};

struct samples {
    const uint8_t *data = nullptr;
    size_t frames = 0;
};

format read_format(const uint8_t *body, uint32_t size) {
    format f;
    f.found = true;
    f.tag = u16(body);
    f.channels = u16(body + 2);
    f.rate = u32(body + 4);
    f.block_align = u16(body + 12);
    f.bits = u16(body + 14);
    f.pcm = f.tag == FORMAT_PCM ||
            (f.tag == FORMAT_EXTENSIBLE && size >= EXTENSIBLE_MIN_SIZE && u16(body + SUB_FORMAT_OFFSET) == FORMAT_PCM);
    return f;
}

// The chunks of the file; the error, or none with the format and samples found.
wav_error read_chunks(const std::string &file, format &f, samples &s, wav_recording &out) {
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(file.data());
    const size_t size = file.size();
    if (size < RIFF_HEADER_SIZE || memcmp(bytes, "RIFF", 4) != 0) return wav_error::not_riff;
    if (memcmp(bytes + 8, "WAVE", 4) != 0) return wav_error::not_wave;
    bool data_found = false;
    size_t data_size = 0;
    for (size_t at = RIFF_HEADER_SIZE; size - at >= CHUNK_HEAD_SIZE;) {
        const uint8_t *head = bytes + at;
        const uint32_t chunk_size = u32(head + 4);
        const size_t body = at + CHUNK_HEAD_SIZE;
        if (chunk_size > size - body) return wav_error::bad_sizes;
        if (memcmp(head, "fmt ", 4) == 0 && !f.found) {
            if (chunk_size < FORMAT_MIN_SIZE) return wav_error::bad_sizes;
            f = read_format(bytes + body, chunk_size);
        } else if (memcmp(head, "data", 4) == 0 && !data_found) {
            data_found = true;
            s.data = bytes + body;
            data_size = chunk_size;
        }
        at = body + chunk_size;
        if (at < size && (chunk_size & 1)) at++;
    }
    if (!f.found) return wav_error::no_format;
    if (!f.pcm) return wav_error::not_pcm;
    if (f.channels != 1 && f.channels != 2) return wav_error::bad_channels;
    if (f.bits != 8 && f.bits != 16) return wav_error::bad_bits;
    if (f.rate < WAV_MIN_RATE || f.rate > WAV_MAX_RATE) return wav_error::bad_rate;
    if (f.block_align != f.channels * f.bits / 8) return wav_error::bad_sizes;
    if (!data_found) return wav_error::no_data;
    s.frames = data_size / f.block_align;
    if (s.frames == 0) return wav_error::no_data;
    out.rate = int(f.rate);
    out.channels = int(f.channels);
    out.bits = int(f.bits);
    return wav_error::none;
}

// The first channel of frame n on a scale of -32,768 to 32,767.
double sample_at(const samples &s, const format &f, size_t n) {
    const uint8_t *p = s.data + n * f.block_align;
    if (f.bits == 8) return (int(p[0]) - SAMPLE_8_BIT_ZERO) * SAMPLE_8_BIT_SCALE;
    return double(int16_t(u16(p)));
}

// Edges in machine cycles at the recording's own speed.
void decide_levels(const samples &s, const format &f, tape_signal &signal) {
    const double cycles_per_sample = double(TAPE_CLOCK_HZ) / f.rate;
    const double mean_weight = 1 - std::exp(-1 / (MEAN_SECONDS * f.rate));
    const double swing_weight = 1 - std::exp(-1 / (SWING_SECONDS * f.rate));
    // The mean starts as that of the first stretch, so that the first edges of a
    // recording that starts in the signal fall in their places too.
    const size_t first_stretch = std::min(s.frames, size_t(MEAN_SECONDS * f.rate) + 1);
    double mean = 0, swing = 0;
    for (size_t n = 0; n < first_stretch; n++) mean += sample_at(s, f, n) / double(first_stretch);
    double previous = sample_at(s, f, 0);
    int level = TAPE_IDLE_LEVEL;
    signal.initial_level = level;
    double crossing = -1;  // the crossing of the mean towards the other level since the last edge
    for (size_t n = 1; n < s.frames; n++) {
        const double x = sample_at(s, f, n);
        const double reach = OUTLIER_SWINGS * std::max(HYSTERESIS_FLOOR, swing);
        mean += std::clamp(x - mean, -reach, reach) * mean_weight;
        swing += (std::min(std::fabs(x - mean), reach) - swing) * swing_weight;
        const double towards = level ? mean - x : x - mean;  // > 0: on the other side of the mean
        const double before = level ? mean - previous : previous - mean;
        if (towards > 0 && before <= 0) crossing = (n - 1 + -before / (towards - before)) * cycles_per_sample;
        const double hysteresis = std::max(HYSTERESIS_FLOOR, HYSTERESIS_SHARE * swing);
        if (towards > hysteresis) {
            // A mean that moved under the signal can hide the crossing; then the
            // sample that passed the hysteresis marks the edge.
            int64_t edge = int64_t(std::llround(crossing >= 0 ? crossing : n * cycles_per_sample));
            crossing = -1;
            if (!signal.edges.empty()) edge = std::max<int64_t>(edge, signal.edges.back() + 1);
            signal.edges.push_back(edge);
            level ^= 1;
        }
        previous = x;
    }
    signal.length = std::max<int64_t>(std::llround(double(s.frames) * cycles_per_sample),
                             signal.edges.empty() ? int64_t(0) : signal.edges.back() + 1);
}

// Drops every pair of edges closer than the shortest pulse.
void drop_clicks(std::vector<int64_t> &edges) {
    size_t kept = 0;
    for (int64_t edge : edges) {
        if (kept > 0 && edge - edges[kept - 1] < SHORTEST_PULSE) kept--;
        else edges[kept++] = edge;
    }
    edges.resize(kept);
}

// How fast the first leader ran against the monitor's writing (1.25: 25 % fast),
// or 1 when there is none. Each edge is looked at a bounded number of times: a run
// that is no leader is skipped whole.
double first_leader_speed(const std::vector<int64_t> &edges) {
    const double bit = double(TAPE_MONITOR_LEADER_BYTE_CYCLES) / 8;
    auto whole_bit = [&](size_t k) { return double(edges[k + 2] - edges[k]); };
    for (size_t first = 0; first + 2 < edges.size();) {
        double mean = whole_bit(first);
        size_t last = first + 1;  // one past the last edge whose bit is in the run
        for (; last + 2 < edges.size(); last++) {
            const double spacing = whole_bit(last);
            if (std::fabs(spacing - mean) > LEADER_TOLERANCE * mean) break;
            mean += (spacing - mean) / double(last - first + 1);
        }
        if (last - first >= LEADER_MIN_EDGES && mean >= LEADER_FASTEST * bit && mean <= LEADER_SLOWEST * bit)
            return bit / mean;
        first = last;
    }
    return 1;
}

}  // namespace

wav_recording tape_wav_decode(const std::string &file) {
    wav_recording out;
    format f;
    samples s;
    out.error = read_chunks(file, f, s, out);
    if (out.error != wav_error::none) return out;
    decide_levels(s, f, out.signal);
    drop_clicks(out.signal.edges);
    out.speed = first_leader_speed(out.signal.edges);
    return out;
}
