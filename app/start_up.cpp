// Start-up and leaving. The order matters: the window must exist before the fonts
// and the host key settings, and the monitor's load requests the reset that the
// first slice performs.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "app/host_keys.h"
#include "app/shell.h"
#include "audio/sound.h"
#include "console/console.h"
#include "console/line_editor.h"
#include "display/video.h"
#include "machine/machine.h"
#include "machine/video_ports.h"
#include "storage/files.h"
#include "storage/program_loader.h"
#include "tape/tape.h"
#include "text/cp866.h"
#include "text/report.h"

shell_state shell;
volatile sig_atomic_t quit_signal;

namespace {

const int quit_signals[] = {SIGHUP, SIGTERM, SIGINT};
constexpr int TEMPORARY_NAME_TRIES = 100;  // names tried in the temporary directory

void note_quit_signal(int signal_number) { quit_signal = signal_number; }

// Reports made before the console has a grid wait here, and every report during
// start-up also goes to standard error: the window hides the console.
std::string start_up_reports;

void start_up_sink(const std::string &text) {
    std::fputs(cp866_to_utf8(text).c_str(), stderr);
    start_up_reports += text;
}

// A program that loads is only reported in the console; one that does not is a
// start-up surprise like the others.
std::string program_report;

void collect_program_report(const std::string &text) { program_report += text; }

void load_program_at_start_up(const char *path) {
    program_report.clear();
    report_set_sink(collect_program_report);
    const bool loaded = load_program(path);
    report_set_sink(start_up_sink);
    if (loaded) start_up_reports += program_report;
    else start_up_sink(program_report);
}

}  // namespace

void catch_quit_signals() {
    struct sigaction action = {};
    action.sa_handler = note_quit_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : quit_signals) sigaction(signal_number, &action, nullptr);
}

void start_up(int argc, char **argv) {
    if (SDL_Init(0) < 0) {
        std::fprintf(stderr, "Unable to init SDL, error: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(SDL_Quit);
    files_directory = files_directory_for(argc > 0 ? argv[0] : "");
    start_up_reports.clear();
    report_set_sink(start_up_sink);
    machine_start_up(32);
    video_init(machine_video.screen_address, full_screen);
    // After the video start-up, where SDL puts in handlers of its own for SIGINT
    // and SIGTERM.
    catch_quit_signals();
    host_keys_start();
    if (argc > 1) load_program_at_start_up(argv[1]);
    tape.auto_mode = true;
    sound_start();
    report_set_sink(console_print_report);
    console_print_report(start_up_reports);
    console_start();
}

std::string temporary_directory() {
    const char *directory = std::getenv("TMPDIR");
    return directory && *directory ? directory : "/tmp";
}

// A capture paused with the console's tape off still holds bytes the machine sent;
// quitting writes them out like those of a running capture.
int finish_run() {
    sound_finish();
    if (tape.buffer.empty()) return 0;
    tape_stop_recording();
    if (tape.buffer.empty()) return 0;
    // The temporary directory is shared: only a file of our own making is written,
    // under the capture's name or, when that is taken, the name with -2, -3 ...
    const std::string own = tape.file_name;
    const std::string base = temporary_directory() + "/" + own.substr(path_last_separator(own) + 1);
    const std::string stem = base.substr(0, base.rfind(".tap"));
    for (int attempt = 1; attempt <= TEMPORARY_NAME_TRIES; attempt++) {
        const std::string elsewhere = attempt == 1 ? base : stem + "-" + std::to_string(attempt) + ".tap";
        if (!tape_write_buffer(elsewhere, TAPE_NEW_FILE)) continue;
        std::fprintf(stderr, "The tape capture could not be written to %s; it is in %s\n", own.c_str(),
                     elsewhere.c_str());
        return 0;
    }
    std::fprintf(stderr, "The tape capture is lost: %zu bytes could be written neither to %s nor to %s\n",
                 tape.buffer.size(), own.c_str(), temporary_directory().c_str());
    return 1;
}
