// Playing a tape into the tape input line.
#include "tape/tape_player.h"
#include <algorithm>
#include <utility>

namespace {

constexpr int BITS_PER_BYTE = 8;
constexpr size_t EDGES_HELD = 256;  // a recording's edges decoded ahead at most, however far a look jumps

// Byte i's bit b (7 first) goes as its complement for a half-bit, then itself.
int bytes_level(const tape_player_state &p, int64_t t) {
    const int byte = tape_source_byte(*p.source, t / TAPE_BYTE_CYCLES);
    if (byte < 0) return TAPE_IDLE_LEVEL;
    const int64_t half = t % TAPE_BYTE_CYCLES / TAPE_HALF_BIT_CYCLES;
    const int value = byte >> (BITS_PER_BYTE - 1 - half / 2) & 1;
    return half & 1 ? value : value ^ 1;
}

// Machine time only moves on, so the edge cursor normally steps forward a little;
// a look back in time (a reset machine clock) searches afresh.
int signal_level(tape_player_state &p, int64_t t) {
    const std::vector<int64_t> &edges = p.signal->edges;
    size_t &next = p.next_edge;
    if (next > 0 && edges[next - 1] > t) next = size_t(std::upper_bound(edges.begin(), edges.end(), t) - edges.begin());
    while (next < edges.size() && edges[next] <= t) next++;
    return p.signal->initial_level ^ int(next & 1);
}

void restart_recording(tape_player_state &p) {
    wav_decoder_start(p.decoder, *p.source, p.format);
    p.edges.clear();
    p.level = TAPE_IDLE_LEVEL;
}

// A look back in time decodes again from the start.
int recording_level(tape_player_state &p, int64_t t) {
    if (t < p.asked) restart_recording(p);
    p.asked = t;
    bool certain = false;
    while (!certain) {
        certain = wav_decoder_run(p.decoder, *p.source, t, p.edges, EDGES_HELD);
        while (!p.edges.empty() && p.edges.front() <= t) {
            p.level ^= 1;
            p.edges.pop_front();
        }
    }
    return p.level;
}

}  // namespace

void tape_player_start(const tape_media &media, int64_t now) {
    tape_player = tape_player_state();
    tape_player.loaded = true;
    tape_player.start_cycle = now;
    tape_player.source = media.source;
    if (media.kind == tape_media_kind::recording) {
        tape_player.mode = tape_player_mode::recording;
        tape_player.format = media.format;
        tape_player.length = wav_length_cycles(media.format);
        restart_recording(tape_player);
    } else {
        tape_player.mode = tape_player_mode::bytes;
        tape_player.bytes = size_t(media.source->size);
        tape_player.length = media.source->size * TAPE_BYTE_CYCLES;
    }
}

void tape_player_start(tape_signal signal, int64_t now) {
    tape_player = tape_player_state();
    tape_player.loaded = true;
    tape_player.mode = tape_player_mode::signal;
    tape_player.start_cycle = now;
    tape_player.length = signal.length;
    tape_player.bytes = signal.bytes;
    tape_player.signal = std::make_shared<const tape_signal>(std::move(signal));
}

void tape_player_stop() { tape_player = tape_player_state(); }

int tape_player_level(int64_t now) {
    if (!tape_player.loaded) return TAPE_IDLE_LEVEL;
    const int64_t t = now - tape_player.start_cycle;
    if (t < 0 || t >= tape_player.length) return TAPE_IDLE_LEVEL;
    switch (tape_player.mode) {
    case tape_player_mode::bytes: return bytes_level(tape_player, t);
    case tape_player_mode::recording: return recording_level(tape_player, t);
    case tape_player_mode::signal: return signal_level(tape_player, t);
    }
    return TAPE_IDLE_LEVEL;
}

bool tape_player_playing(int64_t now) {
    return tape_player.loaded && now - tape_player.start_cycle < tape_player.length;
}

int64_t tape_player_position(int64_t now) {
    if (!tape_player.loaded) return 0;
    return std::clamp<int64_t>(now - tape_player.start_cycle, 0, tape_player.length);
}

size_t tape_player_bytes_played(int64_t now) {
    return std::min(size_t(tape_player_position(now) / TAPE_BYTE_CYCLES), tape_player.bytes);
}
