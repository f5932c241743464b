#include "display/screen_view.h"
#include "display/screen.h"

screen_view screen_current_view() {
    // The window takes the machine's video state once a frame; a screenshot between
    // frames must not show the last frame's grid or cursor.
    screen_follow_machine();
    return screen_renderer_view();
}
