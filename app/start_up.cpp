// Start-up and leaving. The order matters: the window must exist before the
// fonts, and the monitor's load requests the reset that the first pass performs.
#include <cstdio>
#include <cstdlib>
#include "app/shell.h"
#include "console/line_editor.h"
#include "cpu/cpu.h"
#include "display/screen.h"
#include "display/video.h"
#include "machine/bus.h"
#include "machine/keyboard.h"
#include "machine/monitor.h"
#include "storage/files.h"
#include "storage/program_loader.h"
#include "tape/tape.h"

void start_up(int argc, char **argv) {
    if (SDL_Init(0) < 0) {
        std::fprintf(stderr, "Unable to init SDL, error: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(SDL_Quit);
    files_directory = files_directory_for(argc > 0 ? argv[0] : "");
    bus_reset();
    video_init(INITIAL_VIDEO_MEMORY, full_screen);
    keyboard_reset();
    cpu_init();
    load_monitor(32);
    if (argc > 1) load_program(argv[1]);
    tape_auto = true;
    console_start();
}

// A capture paused with the console's tape off still holds bytes the machine sent;
// quitting writes them out like those of a running capture.
void finish_run() {
    if (!tape_buffer.empty()) tape_stop_recording();
}
