// Frame composition. The order matters: the console's black fill must come
// before the screen cells it lies under, and the blended console text after them.
#include "display/frame.h"
#include "console/console_render.h"
#include "display/screen.h"
#include "display/video.h"

uint32_t render_time;

namespace {

void blink_console_cursor(uint32_t now) {
    if (int32_t(now - console_cursor_ticks) > int32_t(CONSOLE_CURSOR_BLINK_MS)) {
        console_cursor_phase = !console_cursor_phase;
        console_cursor_ticks = now;
    }
}

}  // namespace

uint32_t present_frame() {
    const uint32_t start = SDL_GetTicks();
    screen_follow_machine();
    if (console_visible) console_draw_background();
    console_clear_indicator();
    screen_draw_cells();
    screen_blink_cursor(start);
    console_draw_indicator();
    if (console_visible) {
        console_draw_text();
        blink_console_cursor(start);
        if (console_cursor_phase) console_draw_cursor();
    }
    if (display_surface != nullptr) SDL_Flip(display_surface);
    render_time = SDL_GetTicks() - start;
    return render_time;
}
