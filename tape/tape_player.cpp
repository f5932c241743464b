// Playing a signal into the tape input line.
#include "tape/tape_player.h"
#include <algorithm>
#include <utility>

void tape_player_start(tape_signal signal, int64_t now) {
    tape_player.signal = std::move(signal);
    tape_player.loaded = true;
    tape_player.start_cycle = now;
    tape_player.next_edge = 0;
}

void tape_player_stop() {
    tape_player.signal = tape_signal();
    tape_player.loaded = false;
    tape_player.next_edge = 0;
}

// Machine time only moves on, so the edge cursor normally steps forward a little;
// a look back in time (a reset machine clock) searches afresh.
int tape_player_level(int64_t now) {
    if (!tape_player.loaded) return TAPE_IDLE_LEVEL;
    const tape_signal &signal = tape_player.signal;
    const int64_t t = now - tape_player.start_cycle;
    if (t < 0 || t >= signal.length) return TAPE_IDLE_LEVEL;
    const std::vector<int64_t> &edges = signal.edges;
    size_t &next = tape_player.next_edge;
    if (next > 0 && edges[next - 1] > t)
        next = size_t(std::upper_bound(edges.begin(), edges.end(), t) - edges.begin());
    while (next < edges.size() && edges[next] <= t) next++;
    return signal.initial_level ^ int(next & 1);
}

bool tape_player_playing(int64_t now) {
    return tape_player.loaded && now - tape_player.start_cycle < tape_player.signal.length;
}

int64_t tape_player_position(int64_t now) {
    if (!tape_player.loaded) return 0;
    return std::clamp<int64_t>(now - tape_player.start_cycle, 0, tape_player.signal.length);
}

size_t tape_player_bytes_played(int64_t now) {
    return std::min(size_t(tape_player_position(now) / TAPE_BYTE_CYCLES), tape_player.signal.bytes);
}
