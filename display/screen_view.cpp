#include "display/screen_view.h"
#include "bus/bus.h"
#include "display/screen.h"

screen_view screen_current_view() {
    // The window takes the machine's video state once a frame; a screenshot between
    // frames must not show the last frame's grid or cursor.
    screen_follow_machine();
    const screen_renderer_state &s = screen_renderer;
    return {ram, s.video_memory, s.columns, s.rows, s.cursor_column, s.cursor_row};
}
