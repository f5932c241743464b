// The run loop. Host time comes from a monotonic clock in microseconds; the
// pacing turns it into machine time, which the machine runs in slices. Between
// slices the loop sleeps, so an idle machine costs the host next to nothing.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include "app/shell.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/debug_commands.h"
#include "audio/sound.h"
#include "debug/debugger.h"
#include "app/script.h"
#include "app/typing.h"
#include "state/rewind.h"
#include "cpu/cpu.h"
#include "display/frame.h"
#include "display/screen.h"
#include "machine/devices.h"
#include "machine/key_queue.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "tape/tape.h"

run_loop_state run_state;

namespace {

constexpr const char *CAPTION_PAUSED = ", paused";
constexpr int64_t US_PER_SECOND = 1000000;
constexpr uint8_t MODIFIER_LINES = LINE_SHIFT | LINE_CONTROL | LINE_ALPHABET;

void update_statistics(run_loop_state &state, int64_t now_us) {
    state.fps = state.frame_count;
    state.frame_count = 0;
    run_statistics figures = statistics_for_period(cpu.cycles - state.stats_start_cycles, now_us - state.stats_start_us);
    state.speed = figures.speed;
    state.delay = figures.delay;
    state.stats_start_cycles = cpu.cycles;
    state.stats_start_us = now_us;
}

// Whether someone is typing: a key or modifier line of the machine's keyboard is
// down, or the key queue still has changes to play (they land within a slice).
bool typing_on_machine() {
    if (key_queue_busy()) return true;
    for (uint8_t line : keyboard_matrix.scan_lines)
        if (line != 0xFF) return true;
    return (keyboard_matrix.port_c & MODIFIER_LINES) != MODIFIER_LINES;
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

run_statistics statistics_for_period(int64_t cycles, int64_t host_us) {
    if (host_us <= 0) return statistics_for_cycles(0);
    // The cycles of one second at the period's rate.
    return statistics_for_cycles(int64_t(double(cycles) * US_PER_SECOND / double(host_us) + 0.5));
}

void format_caption(char *text, bool tape, uint32_t render, int fps, int delay, float speed, int columns,
                    int rows) {
    std::snprintf(text, CAPTION_SIZE, "tape: %d, render: %04d, fps: %04d, delay: %03d, speed: %4.1f%%, %dx%d",
                  tape ? 1 : 0, int(render), fps, delay, double(speed), columns, rows);
}

int64_t host_clock_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void run_loop_start(run_loop_state &state, int64_t now_us, pacing_mode mode) {
    state = run_loop_state{};
    pacing_start(state.pacing, mode);
    state.next_frame_us = now_us;
    state.stats_start_us = now_us;
    state.stats_start_cycles = cpu.cycles;
}

void run_loop_set_mode(pacing_mode mode) { run_state.pacing.mode = mode; }

void run_frame(run_loop_state &state, int64_t now_us) {
    if (now_us - state.stats_start_us > STATS_INTERVAL_US) update_statistics(state, now_us);
    char caption[CAPTION_SIZE];
    format_caption(caption, tape.recording, render_time, state.fps, state.delay, state.speed, screen_columns(),
                   screen_rows());
    // A playing tape and a paused machine say so after the fields that are always there.
    std::strncat(caption, tape_caption_field().c_str(), CAPTION_SIZE - std::strlen(caption) - 1);
    if (debugger.paused) std::strncat(caption, CAPTION_PAUSED, CAPTION_SIZE - std::strlen(caption) - 1);
    const std::string shown = caption + typing_progress();
    if (shown != state.caption) {
        SDL_WM_SetCaption(shown.c_str(), nullptr);
        state.caption = shown;
    }
    present_frame();
    state.frame_count += 1;
    // Due every 20 ms from the last; after a late frame, 20 ms from now.
    state.next_frame_us += FRAME_INTERVAL_US;
    if (state.next_frame_us <= now_us) state.next_frame_us = now_us + FRAME_INTERVAL_US;
}

void run_loop_after_slice(run_loop_state &state) {
    // Heard only at real speed: max speed is silent but for typing, which runs paced.
    sound_after_run(!debugger.paused && pacing_is_paced(state.pacing, cpu.cycles));
    rewind_after_slice();
}

void run_loop_between_slices() {
    typing_feed();
    start_up_when_monitor_up();
    script_step();
}

bool run_loop_pass(run_loop_state &state) {
    if (quit_signal || script.quit) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (!dispatch_event(event)) return false;
    rewind_tell_seconds(time(nullptr));
    run_loop_between_slices();
    // A paused machine gets no time (a requested reset is still carried out), and
    // is anchored afresh when it goes on.
    state.pacing.paused = debugger.paused;
    if (debugger.paused) {
        debugger_run(0);
        sound_after_run(false);
    }
    int64_t now = host_clock_us();
    const int64_t burst_end = now + MAX_SPEED_BURST_US;
    // Keys are looked at before every slice: one that lands in a max-speed burst
    // must not be held down for the rest of it.
    // Without a window nobody types at human speed: the key queue's own timing in
    // machine time is all the monitor needs, so max speed stays max.
    for (;;) {
        if (!launch.headless) pacing_note_keys(state.pacing, typing_on_machine(), cpu.cycles);
        const int64_t budget = script_budget(pacing_budget(state.pacing, now, cpu.cycles));
        if (budget <= 0) break;
        debugger_run(budget);
        run_loop_after_slice(state);
        run_loop_between_slices();
        now = host_clock_us();
        if (debugger.paused || script.quit || now >= burst_end) break;
    }
    shell_show_stop();
    run_loop_between_slices();
    // Nobody sees a headless run's frames: one is composed when a console command
    // may want it (screenshot window), not 50 times a second.
    if (!launch.headless && now >= state.next_frame_us) run_frame(state, now);
    return true;
}

int64_t run_loop_sleep_us(const run_loop_state &state, int64_t now_us) {
    const int64_t until_frame = state.next_frame_us - now_us;
    const int64_t until_slice = pacing_sleep_us(state.pacing, now_us, cpu.cycles);
    return std::max<int64_t>(0, std::min(until_frame, until_slice));
}

void run_loop() {
    run_loop_start(run_state, host_clock_us(), launch.speed);
    while (run_loop_pass(run_state)) {
        const int64_t sleep_us = run_loop_sleep_us(run_state, host_clock_us());
        if (sleep_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(sleep_us));
    }
}
