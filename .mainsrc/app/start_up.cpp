// Start-up and leaving. The order matters: the window must exist before the fonts
// and the host key settings, and the monitor's load requests the reset that the
// first slice performs.
#include <cstdio>
#include <cstdlib>
#include "app/host_keys.h"
#include "app/shell.h"
#include "console/console.h"
#include "console/line_editor.h"
#include "display/video.h"
#include "machine/machine.h"
#include "machine/video_ports.h"
#include "storage/files.h"
#include "storage/program_loader.h"
#include "tape/tape.h"
#include "text/report.h"

void start_up(int argc, char **argv) {
    if (SDL_Init(0) < 0) {
        std::fprintf(stderr, "Unable to init SDL, error: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(SDL_Quit);
    files_directory = files_directory_for(argc > 0 ? argv[0] : "");
    report_set_sink(console_print_report);
    machine_start_up(32);
    video_init(machine_video.screen_address, full_screen);
    host_keys_start();
    if (argc > 1) load_program(argv[1]);
    tape.auto_mode = true;
    console_start();
}

// A capture paused with the console's tape off still holds bytes the machine sent;
// quitting writes them out like those of a running capture.
void finish_run() {
    if (!tape.buffer.empty()) tape_stop_recording();
}
