// Zoom arithmetic, in whole host pixels.
#include "display/zoom.h"
#include <algorithm>

namespace {

// The largest zoom whose picture fits width x height, at least 1.
int largest_zoom_within(int width, int height) {
    const int across = width / WINDOW_WIDTH;
    const int down = height / WINDOW_HEIGHT;
    return std::max(MIN_ZOOM, std::min(across, down));
}

}  // namespace

int zoom_for_window(int desktop_width, int desktop_height) {
    if (desktop_width <= 0 || desktop_height <= 0) return MIN_ZOOM;
    // Exactly: WINDOW_WIDTH x zoom <= 3/4 of the width, with no rounding of the share.
    const long across = long(desktop_width) * DESKTOP_SHARE_NUMERATOR / (WINDOW_WIDTH * DESKTOP_SHARE_DENOMINATOR);
    const long down = long(desktop_height) * DESKTOP_SHARE_NUMERATOR / (WINDOW_HEIGHT * DESKTOP_SHARE_DENOMINATOR);
    return int(std::clamp(std::min(across, down), long(MIN_ZOOM), long(MAX_ZOOM)));
}

zoom_placement zoom_for_full_screen(int display_width, int display_height) {
    const int zoom = largest_zoom_within(display_width, display_height);
    return {zoom, std::max(0, (display_width - WINDOW_WIDTH * zoom) / 2),
            std::max(0, (display_height - WINDOW_HEIGHT * zoom) / 2)};
}
