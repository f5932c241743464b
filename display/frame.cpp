// Frame composition. The order matters: the console's black fill must come
// before the screen cells it lies under, and the blended console text after them.
#include "display/frame.h"
#include "console/console.h"
#include "display/console_layer.h"
#include "display/present.h"
#include "display/screen.h"
#include "display/video.h"

uint32_t render_time;
bool frame_steady_cursors;

namespace {

void blink_console_cursor(uint32_t now) {
    if (int32_t(now - console_layer.cursor_ticks) > int32_t(CONSOLE_CURSOR_BLINK_MS)) {
        console_layer.cursor_phase = !console_layer.cursor_phase;
        console_layer.cursor_ticks = now;
    }
}

}  // namespace

uint32_t present_frame() {
    const uint32_t start = SDL_GetTicks();
    if (frame_steady_cursors) {
        // Both cursors stay lit: no blink by the host's clock changes a picture.
        screen_renderer.cursor_ticks = start;
        console_layer.cursor_ticks = start;
        console_layer.cursor_phase = true;
    }
    screen_follow_machine();
    if (console.visible) console_draw_background();
    else console_clear_indicator();
    screen_draw_cells();
    screen_blink_cursor(start);
    // The shown console's first row reaches into the corner: its text is read
    // there, and the indicator comes back when the console hides.
    if (!console.visible) console_draw_indicator();
    if (console.visible) {
        console_draw_text();
        blink_console_cursor(start);
        if (console_layer.cursor_phase) console_draw_cursor();
    }
    display_present();
    render_time = SDL_GetTicks() - start;
    return render_time;
}
