#pragma once
// One frame: the machine's video state taken, console background, indicator area, changed screen cells and the
// cursor, the indicator (only while the console is hidden: its text takes the corner), the console layer; then
// the flip. With the console hidden
// and the screen unchanged a frame draws only the indicator and a blinking cursor.
#include <cstdint>

extern uint32_t render_time;  // milliseconds the last present_frame took, flip included
extern bool frame_steady_cursors;  // the screen's and the console's cursor drawn lit, never blinking

uint32_t present_frame();
