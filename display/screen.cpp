// Placeholder.
#include "display/screen.h"
void screen_set_geometry(int, int) {}
void screen_set_cursor(int, int) {}
void screen_set_video_memory(uint16_t) {}
void screen_invalidate() {}
void screen_draw_cells() {}
void screen_blink_cursor(uint32_t) {}
int screen_columns() { return 78; }
int screen_rows() { return 30; }
