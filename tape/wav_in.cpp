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
// Chunks looked at for the format and the sound; real files have a handful. The
// bound keeps a file of countless tiny chunks from holding up the start.
constexpr int CHUNKS_LOOKED_AT = 64;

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

struct chunk_format {
    bool found = false;
    uint32_t tag = 0, channels = 0, rate = 0, block_align = 0, bits = 0;
    bool pcm = false;
};

chunk_format read_format_body(const uint8_t *body, uint32_t size) {
    chunk_format f;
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

// The first channel of frame n on a scale of -32,768 to 32,767.
double sample_at(const tape_source &source, const wav_format &f, int64_t n) {
    const int64_t at = f.data_at + n * f.block_align;
    if (f.bits == 8) return (tape_source_byte(source, at) - SAMPLE_8_BIT_ZERO) * SAMPLE_8_BIT_SCALE;
    const int low = tape_source_byte(source, at), high = tape_source_byte(source, at + 1);
    return double(int16_t(uint16_t(low | high << 8)));
}

// No edge not yet found can come before this cycle: a pending crossing places the
// next edge there, else it comes at the next frame at the earliest.
int64_t next_edge_bound(const wav_decoder &d) {
    const double earliest = d.crossing >= 0 ? d.crossing : double(d.next - 1) * d.cycles_per_sample;
    return std::max<int64_t>(int64_t(earliest) - 1, d.last_raw + 1);
}

// An edge found: pairs closer than the shortest pulse are a click and both go;
// otherwise the edge held before is certain.
void take_edge(wav_decoder &d, int64_t edge, std::deque<int64_t> &edges) {
    if (d.held >= 0 && edge - d.held < SHORTEST_PULSE) {
        d.held = -1;
        return;
    }
    if (d.held >= 0) edges.push_back(d.held);
    d.held = edge;
}

// One more frame of the level decision.
void step(wav_decoder &d, const tape_source &source, std::deque<int64_t> &edges) {
    const int64_t n = d.next++;
    const double x = sample_at(source, d.format, n);
    const double reach = OUTLIER_SWINGS * std::max(HYSTERESIS_FLOOR, d.swing);
    d.mean += std::clamp(x - d.mean, -reach, reach) * d.mean_weight;
    d.swing += (std::min(std::fabs(x - d.mean), reach) - d.swing) * d.swing_weight;
    const double towards = d.level ? d.mean - x : x - d.mean;  // > 0: on the other side of the mean
    const double before = d.level ? d.mean - d.previous : d.previous - d.mean;
    if (towards > 0 && before <= 0) d.crossing = (double(n - 1) + -before / (towards - before)) * d.cycles_per_sample;
    const double hysteresis = std::max(HYSTERESIS_FLOOR, HYSTERESIS_SHARE * d.swing);
    if (towards > hysteresis) {
        // A mean that moved under the signal can hide the crossing; then the
        // sample that passed the hysteresis marks the edge.
        int64_t edge = int64_t(std::llround(d.crossing >= 0 ? d.crossing : double(n) * d.cycles_per_sample));
        d.crossing = -1;
        if (d.last_raw >= 0) edge = std::max<int64_t>(edge, d.last_raw + 1);
        d.last_raw = edge;
        take_edge(d, edge, edges);
        d.level ^= 1;
    }
    d.previous = x;
}

}  // namespace

wav_error tape_wav_read_format(const tape_source &source, wav_format &out) {
    uint8_t head[RIFF_HEADER_SIZE];
    const int64_t size = source.size;
    if (size < int64_t(RIFF_HEADER_SIZE) || tape_source_read(source, 0, head, RIFF_HEADER_SIZE) < RIFF_HEADER_SIZE ||
        memcmp(head, "RIFF", 4) != 0)
        return wav_error::not_riff;
    if (memcmp(head + 8, "WAVE", 4) != 0) return wav_error::not_wave;
    chunk_format f;
    bool data_found = false;
    int64_t data_at = 0, data_size = 0;
    int chunks = 0;
    for (int64_t at = RIFF_HEADER_SIZE; size - at >= int64_t(CHUNK_HEAD_SIZE) && !(f.found && data_found);) {
        if (++chunks > CHUNKS_LOOKED_AT) return wav_error::bad_sizes;
        uint8_t chunk[CHUNK_HEAD_SIZE];
        if (tape_source_read(source, at, chunk, CHUNK_HEAD_SIZE) < CHUNK_HEAD_SIZE) return wav_error::bad_sizes;
        const uint32_t chunk_size = u32(chunk + 4);
        const int64_t body = at + int64_t(CHUNK_HEAD_SIZE);
        if (int64_t(chunk_size) > size - body) return wav_error::bad_sizes;
        if (memcmp(chunk, "fmt ", 4) == 0 && !f.found) {
            if (chunk_size < FORMAT_MIN_SIZE) return wav_error::bad_sizes;
            uint8_t format_body[EXTENSIBLE_MIN_SIZE] = {};
            tape_source_read(source, body, format_body, std::min<size_t>(chunk_size, EXTENSIBLE_MIN_SIZE));
            f = read_format_body(format_body, chunk_size);
        } else if (memcmp(chunk, "data", 4) == 0 && !data_found) {
            data_found = true;
            data_at = body;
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
    out.frames = data_size / f.block_align;
    if (out.frames == 0) return wav_error::no_data;
    out.rate = int(f.rate);
    out.channels = int(f.channels);
    out.bits = int(f.bits);
    out.block_align = int(f.block_align);
    out.data_at = data_at;
    return wav_error::none;
}

void wav_decoder_start(wav_decoder &d, const tape_source &source, const wav_format &f) {
    d = wav_decoder();
    d.format = f;
    d.cycles_per_sample = double(MACHINE_CLOCK_HZ) / f.rate;
    d.mean_weight = 1 - std::exp(-1 / (MEAN_SECONDS * f.rate));
    d.swing_weight = 1 - std::exp(-1 / (SWING_SECONDS * f.rate));
    // The mean starts as that of the first stretch, so that the first edges of a
    // recording that starts in the signal fall in their places too.
    const int64_t first_stretch = std::min<int64_t>(f.frames, int64_t(MEAN_SECONDS * f.rate) + 1);
    for (int64_t n = 0; n < first_stretch; n++) d.mean += sample_at(source, f, n) / double(first_stretch);
    d.previous = sample_at(source, f, 0);
}

bool wav_decoder_run(wav_decoder &d, const tape_source &source, int64_t until, std::deque<int64_t> &edges,
                     size_t most) {
    while (!d.ended) {
        if (edges.size() >= most) return false;
        if (d.held >= 0 && next_edge_bound(d) >= d.held + SHORTEST_PULSE) {
            edges.push_back(d.held);
            d.held = -1;
        }
        const int64_t certain = d.held >= 0 ? d.held : next_edge_bound(d);
        if (certain > until) return true;
        if (d.next >= d.format.frames) {
            if (d.held >= 0) edges.push_back(d.held);
            d.held = -1;
            d.ended = true;
            return true;
        }
        step(d, source, edges);
    }
    return true;
}

int64_t wav_length_cycles(const wav_format &f) {
    const double cycles_per_sample = double(MACHINE_CLOCK_HZ) / f.rate;
    return std::llround(double(f.frames) * cycles_per_sample);
}

// Each edge is looked at a bounded number of times: a run that is no leader is
// skipped whole.
double wav_leader_speed(const std::deque<int64_t> &edges) {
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

wav_recording tape_wav_decode(const std::string &file) {
    wav_recording out;
    const tape_source_ref source = tape_source_holding(file);
    wav_format f;
    out.error = tape_wav_read_format(*source, f);
    if (out.error != wav_error::none) return out;
    out.rate = f.rate;
    out.channels = f.channels;
    out.bits = f.bits;
    wav_decoder decoder;
    wav_decoder_start(decoder, *source, f);
    std::deque<int64_t> edges;
    wav_decoder_run(decoder, *source, INT64_MAX, edges);
    out.speed = wav_leader_speed(edges);
    out.signal.initial_level = TAPE_IDLE_LEVEL;
    out.signal.edges.assign(edges.begin(), edges.end());
    out.signal.length = std::max<int64_t>(wav_length_cycles(f), edges.empty() ? int64_t(0) : edges.back() + 1);
    return out;
}
