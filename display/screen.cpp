// Placeholder: records what it is given so that the machine's tests can see it.
#include "display/screen.h"
namespace {
int columns = 78, rows = 30, cursor_column, cursor_row;
uint16_t video_memory = 0x76D0;
}
void screen_set_geometry(int c, int r) { columns = c; rows = r; }
void screen_set_cursor(int c, int r) { cursor_column = c; cursor_row = r; }
void screen_set_video_memory(uint16_t address) { video_memory = address; }
void screen_invalidate() {}
void screen_draw_cells() {}
void screen_blink_cursor(uint32_t) {}
int screen_columns() { return columns; }
int screen_rows() { return rows; }
uint16_t screen_video_memory() { return video_memory; }
int screen_cursor_column() { return cursor_column; }
int screen_cursor_row() { return cursor_row; }
