#pragma once
// The application shell: start-up, the run loop and the host event dispatch.
//
// The loop paces the machine: slices of machine time as real time makes them due
// (or back to back at max speed), host events between them at least every few
// milliseconds, a frame at 50 Hz of host time, sleep in between, and the speed
// reached against the 2 MHz clock in the window caption.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include "SDL.h"
#include "app/pacing.h"
#include "machine/machine.h"

constexpr int64_t FRAME_INTERVAL_US = 20000;  // 50 frames a second, the machine's own rate
constexpr int64_t STATS_INTERVAL_US = 1000000;  // statistics when more than this has passed
constexpr int64_t MAX_SPEED_BURST_US = 2000;  // max speed runs slices this long between event checks
constexpr size_t CAPTION_SIZE = 128;

// What the shell keeps between commands.
struct shell_state {
    int disasm_address;  // where disasm goes on when given no address
};

extern shell_state shell;

// The signal that asked the program to end (SIGHUP, SIGTERM or SIGINT), 0 while
// none has. The handler only sets it; the run loop ends at its next pass.
extern volatile sig_atomic_t quit_signal;

// The run loop's state, program-wide so that F12 and the console reach the mode.
struct run_loop_state {
    pacing_state pacing;         // real or max, and how far the machine is from real time
    int64_t next_frame_us;       // host time the next frame is due
    int64_t stats_start_us;      // host time of the last statistics update
    int64_t stats_start_cycles;  // machine time at the last statistics update
    int frame_count;             // frames since the last statistics update
    int fps;                     // frame_count at the last update
    float speed;                 // percent of the 2 MHz clock in the last period
    int delay;                   // figure of the excess speed, shown only
    std::string caption;         // as last set, so that an unchanged one is not sent again
};

extern run_loop_state run_state;

struct run_statistics {
    float speed;
    int delay;
};

// Speed and delay for the cycles of one second of host time.
run_statistics statistics_for_cycles(int64_t cycles);

// Speed and delay for the cycles of a period that lasted host_us microseconds:
// the speed is the cycles over 2,000,000 times the period's seconds.
run_statistics statistics_for_period(int64_t cycles, int64_t host_us);

// The status line "tape: ..., render: ..., fps: ..., delay: ..., speed: ...%, CxR"
// into text (CAPTION_SIZE bytes).
void format_caption(char *text, bool tape, uint32_t render, int fps, int delay, float speed, int columns,
                    int rows);

// The host's monotonic clock in microseconds.
int64_t host_clock_us();

// Starts the loop's state at host time now_us in a pacing mode.
void run_loop_start(run_loop_state &state, int64_t now_us, pacing_mode mode);

// F12 and the speed command: real time or as fast as the host allows.
void run_loop_set_mode(pacing_mode mode);

// Start-up in order, up to the first prompt. Failures end the program with status 1.
// What is reported on the way (a monitor image or font on disk that is odd, a
// program file on the command line that cannot be loaded) also goes to standard
// error, since the window hides the console.
void start_up(int argc, char **argv);

constexpr const char *HEADLESS_VIDEO_DRIVER = "dummy";  // SDL's driver that draws into memory only

// Machine time the monitor's cold start is given to reach its first prompt.
constexpr int64_t MONITOR_UP_CYCLES = MACHINE_CLOCK_HZ / 5;  // 200 ms

// Each pass: once the monitor is up after start-up, the command line's --go and
// --type are typed (in that order) and its --script starts, once.
void start_up_when_monitor_up();

// A lost connection to the X server (the window destroyed from outside too) ends
// the program as F10 does, the capture written out first. Call after the window
// is open, so that these come after SDL's own handlers.
void catch_lost_display();

// SIGHUP, SIGTERM and SIGINT set quit_signal, so that they end the program the
// way F10 does, its capture written out.
void catch_quit_signals();

// A frame with the caption (sent only when it changed), and the statistics when
// more than a second of host time has passed since the last ones.
void run_frame(run_loop_state &state, int64_t now_us);

// What follows every slice: the speaker's edges to the sound, and whatever else
// must see each slice of machine time.
void run_loop_after_slice(run_loop_state &state);

// Between slices and once a pass: the next character typed, the command line's
// start once the monitor is up, the script's next lines. A max-speed burst is
// seconds of machine time, which none of them may wait out.
void run_loop_between_slices();

// One pass: every pending event, then the slices the pacing makes due (at max
// speed, MAX_SPEED_BURST_US of them), then a frame if one is due. Returns false
// when the program is to end.
bool run_loop_pass(run_loop_state &state);

// How long the loop may sleep after a pass: until the next slice or frame is due.
int64_t run_loop_sleep_us(const run_loop_state &state, int64_t now_us);

// Passes, and sleep between them, until the user quits.
void run_loop();

// Leaving: captured bytes not yet written out (of a running or a paused capture)
// go to their file, or, when it cannot take them, to a new file of the same name
// (else with -2, -3 ...) in the temporary directory ($TMPDIR, else /tmp), which
// standard error names. Returns
// the exit status: 0, or 1 when the bytes could be written nowhere (standard
// error says how many were lost).
int finish_run();

// Where a capture goes that its own directory cannot take.
std::string temporary_directory();

// ` and a script's console line: the console shown or hidden, every machine key let go
// when it takes the keyboard.
void shell_toggle_console();

// Handles one host event; returns false when the program is to end.
bool dispatch_event(const SDL_Event &event);
