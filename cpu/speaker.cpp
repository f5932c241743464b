// The speaker's edge log.
#include "cpu/speaker.h"
#include <algorithm>

int speaker_take_edges(speaker_edge *out, int capacity) {
    const int taken = std::clamp(capacity, 0, speaker_edge_count);
    std::copy(speaker_edges, speaker_edges + taken, out);
    std::copy(speaker_edges + taken, speaker_edges + speaker_edge_count, speaker_edges);
    speaker_edge_count -= taken;
    return taken;
}

void speaker_reset() { speaker_edge_count = 0; }
