#include "display/screen_view.h"
#include "display/screen.h"
#include "bus/bus.h"

screen_view screen_current_view() {
    const screen_renderer_state &s = screen_renderer;
    return {ram, s.video_memory, s.columns, s.rows, s.cursor_column, s.cursor_row};
}
