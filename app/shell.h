#pragma once
// The application shell: start-up, the run loop and the host event dispatch.
//
// The loop does not pace the machine: one instruction per pass, as fast as the
// host allows, with a frame whenever more than 39 ms of host time have passed
// and the speed reached against the 2 MHz clock in the window caption.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include "SDL.h"
#include "machine/machine.h"

constexpr uint32_t FRAME_INTERVAL_MS = 39;    // a frame when more than this has passed
constexpr uint32_t STATS_INTERVAL_MS = 1000;  // statistics when more than this has passed
constexpr int64_t MACHINE_SLICE_CYCLES = 1;   // machine time per pass: one instruction
constexpr size_t CAPTION_SIZE = 128;

// What the shell keeps between commands.
struct shell_state {
    int disasm_address;  // where disasm goes on when given no address
};

extern shell_state shell;

// The signal that asked the program to end (SIGHUP, SIGTERM or SIGINT), 0 while
// none has. The handler only sets it; the run loop ends at its next pass.
extern volatile sig_atomic_t quit_signal;

// Local to the run loop, all zero when it starts.
struct run_loop_state {
    uint32_t last_frame_ticks;  // SDL_GetTicks of the last frame
    uint32_t last_stats_ticks;  // SDL_GetTicks of the last statistics update
    int64_t last_stats_cycles;  // machine time at the last statistics update
    int frame_count;            // frames since the last statistics update
    int fps;                    // frame_count at the last update
    float speed;                // percent of the 2 MHz clock in the last period
    int delay;                  // figure of the excess speed, shown only
};

struct run_statistics {
    float speed;
    int delay;
};

// Speed and delay for the cycles of one statistics period.
run_statistics statistics_for_cycles(int64_t cycles);

// The status line "tape: ..., render: ..., fps: ..., delay: ..., speed: ...%, CxR"
// into text (CAPTION_SIZE bytes).
void format_caption(char *text, bool tape, uint32_t render, int fps, int delay, float speed, int columns,
                    int rows);

// Start-up in order, up to the first prompt. Failures end the program with status 1.
// What is reported on the way (a monitor image or font on disk that is odd, a
// program file on the command line that cannot be loaded) also goes to standard
// error, since the window hides the console.
void start_up(int argc, char **argv);

// SIGHUP, SIGTERM and SIGINT set quit_signal, so that they end the program the
// way F10 does, its capture written out.
void catch_quit_signals();

// A frame with a fresh caption, and the statistics once a second (step 2 of a pass).
void run_frame(run_loop_state &state, uint32_t now);

// One pass: frame when due, every pending event, then one slice of the machine
// (a requested reset, one instruction, the tape poll). Returns false when the
// program is to end.
bool run_loop_pass(run_loop_state &state);

// Passes until the user quits.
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

// Handles one host event; returns false when the program is to end.
bool dispatch_event(const SDL_Event &event);
