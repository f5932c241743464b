// The X server going away ends the program the way F10 does. Xlib calls these
// handlers when the connection is lost (the server ends, another client kills
// ours) or a request fails (another client destroyed the window), and ends the
// process itself if one returns, so each writes out first and ends it with the
// status F10 gives.
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include "app/shell.h"

namespace {

[[noreturn]] void end_without_display(const char *why) {
    std::fprintf(stderr, "%s; quitting\n", why);
    std::fflush(stderr);
    // Exit handlers would talk to the display that is gone.
    std::_Exit(finish_run());
}

int on_lost_connection(Display *) { end_without_display("The connection to the X server was lost"); }

int on_failed_request(Display *, XErrorEvent *error) {
    char why[80];
    std::snprintf(why, sizeof why, "The X server refused a request (error %d)", int(error->error_code));
    end_without_display(why);
}

}  // namespace

void catch_lost_display() {
    XSetIOErrorHandler(on_lost_connection);
    XSetErrorHandler(on_failed_request);
}
