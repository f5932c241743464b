// The run loop's statistics, caption and pass.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include "app/shell.h"
#include "cpu/cpu.h"
#include "display/frame.h"
#include "debug/debugger.h"
#include "machine/key_queue.h"
#include "machine/keyboard.h"
#include "machine/monitor.h"
#include "tests/display_fixture.h"

namespace {

std::string caption(bool tape, uint32_t render, int fps, int32_t cycles, int columns = 78, int rows = 30) {
    run_statistics s = statistics_for_cycles(cycles);
    char text[CAPTION_SIZE];
    format_caption(text, tape, render, fps, s.delay, s.speed, columns, rows);
    return text;
}

}  // namespace

TEST(RunLoopCaption, SpeedAndDelayOfAPeriod) {
    struct {
        int32_t cycles;
        const char *speed_and_delay;
    } cases[] = {
        {3000000, "delay: 008, speed: 150.0%"}, {4000000, "delay: 012, speed: 200.0%"},
        {1500000, "delay: 000, speed: 75.0%"},  {0, "delay: 000, speed:  0.0%"},
        {2000000, "delay: 000, speed: 100.0%"}, {2000001, "delay: 000, speed: 100.0%"},
        {100000000, "delay: 024, speed: 5000.0%"},
    };
    for (const auto &c : cases) {
        std::string text = caption(false, 0, 25, c.cycles);
        EXPECT_NE(text.find(c.speed_and_delay), std::string::npos) << c.cycles << ": " << text;
    }
}

TEST(RunLoopCaption, WholeLine) {
    EXPECT_EQ(caption(false, 0, 0, 0), "tape: 0, render: 0000, fps: 0000, delay: 000, speed:  0.0%, 78x30");
    EXPECT_EQ(caption(true, 7, 24, 3000000, 64, 25),
              "tape: 1, render: 0007, fps: 0024, delay: 008, speed: 150.0%, 64x25");
}

TEST(RunLoopCaption, SpeedIsOverTheRealLengthOfThePeriod) {
    struct {
        int64_t cycles, host_us;
        const char *speed_and_delay;
    } cases[] = {
        {2000000, 1000000, "delay: 000, speed: 100.0%"},
        {2080000, 1040000, "delay: 000, speed: 100.0%"},  // a period a little long is still 100 %
        {2000000, 1040000, "delay: 000, speed: 96.2%"},
        {6000000, 2000000, "delay: 008, speed: 150.0%"},
        {1000000, 1000000, "delay: 000, speed: 50.0%"},
        {600000000, 1000000, "delay: 024, speed: 30000.0%"},
        {0, 1000000, "delay: 000, speed:  0.0%"},
        {5, 0, "delay: 000, speed:  0.0%"},
    };
    for (const auto &c : cases) {
        run_statistics s = statistics_for_period(c.cycles, c.host_us);
        char text[CAPTION_SIZE];
        format_caption(text, false, 0, 50, s.delay, s.speed, 78, 30);
        EXPECT_NE(std::string(text).find(c.speed_and_delay), std::string::npos) << c.cycles << ": " << text;
    }
}

class RunLoopTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        keyboard_reset();
        debugger_reset();
    }
};

TEST_F(RunLoopTest, FramesAndStatisticsFollowHostTime) {
    run_loop_state state;
    cpu.cycles = 5000000;
    run_loop_start(state, 0, PACING_REAL);
    cpu.cycles = 8000000;
    run_frame(state, 1000000);  // not more than a second since the start: no statistics
    EXPECT_EQ(state.frame_count, 1);
    EXPECT_EQ(state.fps, 0);
    EXPECT_EQ(state.stats_start_cycles, 5000000);
    EXPECT_EQ(state.next_frame_us, 1020000) << "a late frame sets the next 20 ms from now";
    run_frame(state, 1040000);
    EXPECT_EQ(state.next_frame_us, 1060000);
    EXPECT_EQ(state.fps, 1);  // the updating frame counts in the next period
    EXPECT_EQ(state.frame_count, 1);
    EXPECT_EQ(cpu.cycles, 8000000) << "machine time is never reset";
    EXPECT_EQ(state.stats_start_cycles, 8000000);
    EXPECT_EQ(state.stats_start_us, 1040000);
    EXPECT_NEAR(state.speed, 144.2f, 0.05f) << "3,000,000 cycles in 1.04 s";
    EXPECT_EQ(state.delay, 7);

    char *title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    ASSERT_NE(title, nullptr);
    // The render field is the previous frame's drawing time, whatever the build takes.
    const std::string shown = title;
    EXPECT_EQ(shown.substr(0, 17), "tape: 0, render: ");
    EXPECT_EQ(shown.substr(21), ", fps: 0001, delay: 007, speed: 144.2%, 78x30");
}

// A NOP loop at F800h, paced: the machine never runs ahead of host time, and what
// host time made due is run.
TEST_F(RunLoopTest, RealModeRunsWhatHostTimeMadeDue) {
    std::fill(ram + 0xF800, ram + 0xF810, 0x00);
    ram[0xF810] = 0xC3, ram[0xF811] = 0x00, ram[0xF812] = 0xF8;  // JMP F800h
    machine.reset_requested = 1;
    const int64_t start_us = host_clock_us();
    run_loop_start(run_state, start_us, PACING_REAL);
    const int64_t start_cycles = cpu.cycles;
    EXPECT_TRUE(run_loop_pass(run_state));
    EXPECT_EQ(cpu.cycles, start_cycles) << "nothing is due yet";
    EXPECT_EQ(run_state.frame_count, 1) << "the first frame is due at once";
    EXPECT_LE(run_loop_sleep_us(run_state, host_clock_us()), PACING_LONGEST_SLEEP_US);
    for (int pass = 0; pass < 20; pass++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        ASSERT_TRUE(run_loop_pass(run_state));
        const int64_t elapsed = host_clock_us() - start_us;
        ASSERT_LE(cpu.cycles - start_cycles, elapsed * 2 + 20) << "ahead of real time";
    }
    // Sixty milliseconds at least have passed; most of them have been run, however
    // slow the build (a pass gives up after MAX_SPEED_BURST_US of slices).
    EXPECT_GE(cpu.cycles - start_cycles, 20 * 3000);
    EXPECT_EQ(machine.reset_requested, 0);
    EXPECT_GE(cpu.PC, 0xF800);
}

TEST_F(RunLoopTest, MaxModeRunsSlicesWithoutSleeping) {
    std::fill(ram + 0xF800, ram + 0xF810, 0x00);
    ram[0xF810] = 0xC3, ram[0xF811] = 0x00, ram[0xF812] = 0xF8;
    run_loop_start(run_state, host_clock_us(), PACING_MAX);
    run_state.next_frame_us = host_clock_us() + 1000000;  // no frame in the way
    const int64_t start_cycles = cpu.cycles;
    EXPECT_TRUE(run_loop_pass(run_state));
    EXPECT_GE(cpu.cycles - start_cycles, PACING_LARGEST_SLICE);
    EXPECT_EQ(run_loop_sleep_us(run_state, host_clock_us()), 0);

    // A machine key down: paced from here on.
    keyboard_press({1, 0x04, 0});
    EXPECT_TRUE(run_loop_pass(run_state));
    EXPECT_TRUE(pacing_is_paced(run_state.pacing, cpu.cycles));
    keyboard_release({1, 0x04, 0});

    // A key still on its way through the key queue counts too: it lands inside a
    // slice, which must then not run on at max speed.
    run_state.pacing.key_real_until = 0;
    key_queue_press({1, 0x08, 0});
    const int64_t before = cpu.cycles;
    EXPECT_TRUE(run_loop_pass(run_state));
    EXPECT_LT(cpu.cycles - before, PACING_LARGEST_SLICE) << "paced from the first slice";
    key_queue_clear();
    keyboard_reset();
}

TEST_F(RunLoopTest, F12AndTheSpeedCommandSwitchTheMode) {
    run_loop_start(run_state, 0, PACING_REAL);
    SDL_Event f12 = {}, f12_up = {};
    f12.type = f12.key.type = SDL_KEYDOWN;
    f12.key.keysym.sym = SDLK_F12;
    f12_up.type = f12_up.key.type = SDL_KEYUP;
    f12_up.key.keysym.sym = SDLK_F12;
    ASSERT_TRUE(dispatch_event(f12));
    EXPECT_EQ(run_state.pacing.mode, PACING_MAX);
    ASSERT_TRUE(dispatch_event(f12)) << "the host's repeat";
    EXPECT_EQ(run_state.pacing.mode, PACING_MAX) << "one switch a press";
    ASSERT_TRUE(dispatch_event(f12_up));
    ASSERT_TRUE(dispatch_event(f12));
    EXPECT_EQ(run_state.pacing.mode, PACING_REAL);
    ASSERT_TRUE(dispatch_event(f12_up));
}

// F11 pressed three times before the next slice: one reset, then execution goes on.
TEST_F(RunLoopTest, ARequestedResetIsPerformedOnceBeforeTheNextInstruction) {
    std::fill(ram + 0xF800, ram + 0xF810, 0x00);  // NOPs
    cpu.PC = 0x1234;
    machine.reset_requested = 0;
    SDL_Event f11 = {};
    f11.type = f11.key.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(dispatch_event(f11));
    machine_run(1);
    EXPECT_EQ(machine.reset_requested, 0);
    EXPECT_EQ(cpu.PC, 0xF801) << "the instruction at F800h ran";
    machine_run(1);
    EXPECT_EQ(cpu.PC, 0xF802) << "no second reset";
}

TEST_F(RunLoopTest, ASliceWrapsTheProgramCounter) {
    machine.reset_requested = 0;
    ram[0xFFFF] = 0x00;  // NOP
    cpu.PC = 0xFFFF;
    machine_run(1);
    EXPECT_EQ(cpu.PC, 0x0000);
}
