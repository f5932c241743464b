// Start-up and leaving. The order matters: the window must exist before the fonts
// and the host key settings, and the monitor's load requests the reset that the
// first slice performs.
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>
#include "app/command_line.h"
#include "app/host_keys.h"
#include "app/shell.h"
#include "app/debug_commands.h"
#include "state/rewind.h"
#include "state/state_store.h"
#include "app/script.h"
#include "app/typing.h"
#include "audio/sound.h"
#include "console/console.h"
#include "cpu/cpu.h"
#include "console/line_editor.h"
#include "display/console_layer.h"
#include "display/frame.h"
#include "display/video.h"
#include "machine/key_queue.h"
#include "machine/machine.h"
#include "machine/monitor.h"
#include "machine/video_ports.h"
#include "storage/files.h"
#include "storage/program_loader.h"
#include "tape/capture_files.h"
#include "tape/tape.h"
#include "text/cp866.h"
#include "text/report.h"

shell_state shell;
volatile sig_atomic_t quit_signal;

#ifndef RADIOLA_FILES_FROM_BIN
#define RADIOLA_FILES_FROM_BIN "../share/radiola/files"
#endif

namespace {

const int quit_signals[] = {SIGHUP, SIGTERM, SIGINT};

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

// The command line is settled before anything opens: a mistake costs no window.
void parse_command_line(int argc, char **argv) {
    launch = launch_options{};
    const command_line_result parsed = command_line_parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), launch);
    if (parsed.outcome == COMMAND_LINE_RUN) return;
    std::fputs(parsed.text.c_str(), parsed.outcome == COMMAND_LINE_DONE ? stdout : stderr);
    std::exit(parsed.outcome == COMMAND_LINE_DONE ? 0 : EXIT_BAD_COMMAND_LINE);
}

// --go as the monitor's directive G, typed.
void type_start_directive(int address) {
    char line[16];
    std::snprintf(line, sizeof line, "G%X\r", unsigned(address));
    for (const char *c = line; *c; c++) key_queue_type(uint8_t(*c));
}

bool monitor_up_done;

bool is_directory(const std::string &path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// "files" beside the program as the build lays it out, else where an install puts
// the shipped programs, from the executable itself (a program started from PATH
// has no directory in argv[0]); the first when neither is there, for the messages.
std::string find_files_directory(const char *argv0) {
    const std::string beside = files_directory_for(argv0);
    if (is_directory(beside)) return beside;
    char executable[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0) return beside;
    const std::string path(executable, size_t(length));
    const std::string directory = path.substr(0, path.rfind('/') + 1);
    for (const std::string &candidate : {directory + "files", directory + RADIOLA_FILES_FROM_BIN})
        if (is_directory(candidate)) return candidate;
    return beside;
}

}  // namespace

void catch_quit_signals() {
    struct sigaction action = {};
    action.sa_handler = note_quit_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : quit_signals) sigaction(signal_number, &action, nullptr);
}

void start_up(int argc, char **argv) {
    parse_command_line(argc, argv);
    // Without a window SDL draws into memory: screenshot and the rest work as in one.
    if (launch.headless) setenv("SDL_VIDEODRIVER", HEADLESS_VIDEO_DRIVER, 1);
    if (SDL_Init(0) < 0) {
        std::fprintf(stderr, "Unable to init SDL, error: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(SDL_Quit);
    files_directory = launch.files.empty() ? find_files_directory(argc > 0 ? argv[0] : "") : launch.files;
    start_up_reports.clear();
    report_set_sink(start_up_sink);
    machine_start_up(launch.memory);
    cpu_set_model(launch.cpu);
    tape_files_recover();
    video_set_screen_model(launch.screen);
    video_init(machine_video.screen_address, full_screen);
    if (launch.zoom) set_window_zoom(launch.zoom);
    if (launch.alpha >= 0) console_set_alpha(launch.alpha);
    // After the video start-up, where SDL puts in handlers of its own for SIGINT
    // and SIGTERM.
    catch_quit_signals();
    catch_lost_display();
    host_keys_start();
    tape.auto_mode = true;
    // A state replaces the whole machine, its tape's auto mode too; a program named
    // as well is loaded into it.
    if (!launch.state.empty()) state_load_bytes(launch.state_bytes);
    rewind_reset();
    console_after_command = rewind_snapshot;
    if (!launch.program.empty()) load_program_at_start_up(launch.program.c_str());
    // A headless run's pictures are made again by scripts: nothing in them may
    // depend on the host's clock.
    frame_steady_cursors = launch.headless;
    if (launch.headless) sound.why_silent = cp866("без окна и звука (--headless)");
    else sound_start();
    sound.enabled = launch.sound;
    report_set_sink(console_print_report);
    console.echo = launch.headless ? stdout : nullptr;
    console_print_report(start_up_reports);
    console_start();
    monitor_up_done = false;
    script = script_state{};
}

void start_up_when_monitor_up() {
    if (monitor_up_done || machine.reset_requested || cpu.cycles < MONITOR_UP_CYCLES) return;
    monitor_up_done = true;
    if (launch.go != NO_START_ADDRESS) type_start_directive(launch.go);
    if (!launch.type.empty()) typing_start_text(utf8_to_cp866(launch.type), launch.type_text);
    if (!launch.script.empty()) script_start(launch.script, launch.script_text, launch.headless);
}

std::string temporary_directory() {
    const char *directory = std::getenv("TMPDIR");
    return directory && *directory ? directory : "/tmp";
}

// A capture paused with the console's tape off still holds bytes the machine sent;
// quitting writes them out like those of a running capture. What the current
// directory cannot take goes to the temporary one, said on standard error.
int finish_run() {
    sound_finish();
    shell_finish_trace();
    tape_stop_recording();
    std::vector<std::string> lines;
    const bool nothing_lost = tape_files_leave(temporary_directory(), lines);
    for (const std::string &line : lines) std::fprintf(stderr, "%s\n", line.c_str());
    return nothing_lost ? 0 : 1;
}
