#pragma once
// How large the machine's 512 x 384 picture is drawn: a whole zoom, each machine
// pixel a block of zoom x zoom host pixels. A window starts at the largest zoom
// that leaves a quarter of the desktop free; full screen takes the largest zoom
// the display holds and centres the picture on black.
//
// Pure arithmetic: the sizes come from SDL (the desktop before the first video
// mode, the display's size in full screen), nothing here asks for them.
#include "display/video.h"

constexpr int MIN_ZOOM = 1;
constexpr int MAX_ZOOM = 4;  // the largest the user can choose (zoom, Alt+4)
constexpr int DESKTOP_SHARE_NUMERATOR = 3;  // a window may take 3/4 of the desktop
constexpr int DESKTOP_SHARE_DENOMINATOR = 4;

struct zoom_placement {
    int zoom;  // 1 or more
    int x, y;  // top left corner of the picture on the display
};

// The window's zoom for a desktop of that size: the picture fits within three
// quarters of it in both directions; 1 to 4, 1 when the size is unknown (0 or less).
int zoom_for_window(int desktop_width, int desktop_height);

// Full screen on a display of that size: the largest zoom whose picture it holds
// (at least 1) and where the picture goes to sit in the middle (never negative).
zoom_placement zoom_for_full_screen(int display_width, int display_height);
