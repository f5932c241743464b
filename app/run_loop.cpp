// The run loop. Every pass asks the host for the time and its events, so that a
// frame is never more than one instruction late; nothing is batched.
#include <cstdio>
#include "app/shell.h"
#include "cpu/cpu.h"
#include "display/frame.h"
#include "display/screen.h"
#include "machine/bus.h"
#include "machine/monitor.h"
#include "tape/tape.h"

namespace {

constexpr double DELAY_SCALE = 1000.0 / 40;  // the excess as milliseconds of a 40 ms frame

void update_statistics(run_loop_state &state) {
    state.fps = state.frame_count;
    state.frame_count = 0;
    run_statistics figures = statistics_for_cycles(cpu.cycles);
    state.speed = figures.speed;
    state.delay = figures.delay;
    cpu.cycles = 0;
}

}  // namespace

run_statistics statistics_for_cycles(int32_t cycles) {
    run_statistics figures;
    figures.speed = float(double(cycles) / MACHINE_CLOCK_HZ * 100);
    const int32_t excess = cycles - MACHINE_CLOCK_HZ;
    figures.delay = excess > 0 ? int(excess * (1.0 / cycles) * DELAY_SCALE) : 0;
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
    format_caption(caption, tape_recording, render_time, state.fps, state.delay, state.speed, screen_columns(),
                   screen_rows());
    SDL_WM_SetCaption(caption, nullptr);
    present_frame();
    state.frame_count += 1;
    state.last_frame_ticks = now;
}

bool run_loop_pass(run_loop_state &state) {
    const uint32_t now = SDL_GetTicks();
    if (int32_t(now - state.last_frame_ticks) > int32_t(FRAME_INTERVAL_MS)) run_frame(state, now);
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (!dispatch_event(event)) return false;
    if (reset_requested) {
        reset_requested = 0;
        machine_reset();
    }
    const uint16_t pc = cpu.PC;
    cpu.PC = uint16_t(pc + 1);
    execute_instruction(bus_read_byte(pc));
    if (tape_auto) tape_poll();
    return true;
}

void run_loop() {
    run_loop_state state = {};
    while (run_loop_pass(state)) {
    }
}
