// Placeholder.
#include "display/frame.h"
// Starts at zero; present_frame below does not write it.
uint32_t render_time;
uint32_t present_frame() { return 0; }
