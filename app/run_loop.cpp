// The run loop. Every pass asks the host for the time and its events, so that a
// frame is never more than one instruction late; the machine runs one slice of
// the smallest budget, one instruction.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include "app/shell.h"
#include "app/commands.h"
#include "app/debug_commands.h"
#include "audio/sound.h"
#include "debug/debugger.h"
#include "app/typing.h"
#include "cpu/cpu.h"
#include "display/frame.h"
#include "display/screen.h"
#include "machine/devices.h"
#include "machine/machine.h"
#include "tape/tape.h"

namespace {

constexpr const char *CAPTION_PAUSED = ", paused";

void update_statistics(run_loop_state &state) {
    state.fps = state.frame_count;
    state.frame_count = 0;
    run_statistics figures = statistics_for_cycles(cpu.cycles - state.last_stats_cycles);
    state.speed = figures.speed;
    state.delay = figures.delay;
    state.last_stats_cycles = cpu.cycles;
}

}  // namespace

run_statistics statistics_for_cycles(int64_t cycles) {
    run_statistics figures;
    figures.speed = float(double(cycles) / MACHINE_CLOCK_HZ * 100);
    // The excess share of the period as milliseconds of a 40 ms frame, evaluated
    // in this order so that truncation lands where it always has.
    const int64_t excess = cycles - MACHINE_CLOCK_HZ;
    figures.delay = excess > 0 ? int(double(excess) * (1.0 / cycles) * 1000 / 40) : 0;
    return figures;
}

void format_caption(char *text, bool tape, uint32_t render, int fps, int delay, float speed, int columns,
                    int rows) {
    std::snprintf(text, CAPTION_SIZE, "tape: %d, render: %04d, fps: %04d, delay: %03d, speed: %4.1f%%, %dx%d",
                  tape ? 1 : 0, int(render), fps, delay, double(speed), columns, rows);
}

void run_frame(run_loop_state &state, uint32_t now) {
    if (int32_t(now - state.last_stats_ticks) > int32_t(STATS_INTERVAL_MS)) {
        update_statistics(state);
        state.last_stats_ticks = now;
    }
    char caption[CAPTION_SIZE];
    format_caption(caption, tape.recording, render_time, state.fps, state.delay, state.speed, screen_columns(),
                   screen_rows());
    // A playing tape and a paused machine say so after the fields that are always there.
    std::strncat(caption, tape_caption_field().c_str(), CAPTION_SIZE - std::strlen(caption) - 1);
    if (debugger.paused) std::strncat(caption, CAPTION_PAUSED, CAPTION_SIZE - std::strlen(caption) - 1);
    const std::string shown = caption + typing_progress();
    SDL_WM_SetCaption(shown.c_str(), nullptr);
    present_frame();
    state.frame_count += 1;
    state.last_frame_ticks = now;
}

bool run_loop_pass(run_loop_state &state) {
    if (quit_signal) return false;
    const uint32_t now = SDL_GetTicks();
    if (int32_t(now - state.last_frame_ticks) > int32_t(FRAME_INTERVAL_MS)) run_frame(state, now);
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (!dispatch_event(event)) return false;
    bus_devices.host_seconds = time(nullptr);
    typing_feed();
    debugger_run(MACHINE_SLICE_CYCLES);
    sound_after_run(!debugger.paused);
    shell_show_stop();
    return true;
}

void run_loop() {
    run_loop_state state = {};
    while (run_loop_pass(state)) {
    }
}
