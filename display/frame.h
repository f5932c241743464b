#pragma once
// One frame: console background, indicator area, changed screen cells and the
// cursor, the indicator, the console layer; then the flip.
#include <cstdint>

extern uint32_t render_time;  // milliseconds the last present_frame took

uint32_t present_frame();
