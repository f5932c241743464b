// The run loop's statistics, caption and pass.
#include <cstring>
#include <string>
#include "app/shell.h"
#include "cpu/cpu.h"
#include "display/frame.h"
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

class RunLoopTest : public DisplayTest {};

TEST_F(RunLoopTest, FramesAndStatisticsFollowHostTime) {
    run_loop_state state = {};
    cpu.cycles = 3000000;
    run_frame(state, 1000);  // not more than 1000 ms since the start: no statistics
    EXPECT_EQ(state.frame_count, 1);
    EXPECT_EQ(state.fps, 0);
    EXPECT_EQ(cpu.cycles, 3000000);
    EXPECT_EQ(state.last_frame_ticks, 1000u);
    run_frame(state, 1040);
    run_frame(state, 1080);
    EXPECT_EQ(state.fps, 1);  // the updating frame counts in the next period
    EXPECT_EQ(state.frame_count, 2);
    EXPECT_EQ(cpu.cycles, 3000000) << "machine time is never reset";
    EXPECT_EQ(state.last_stats_cycles, 3000000);
    EXPECT_FLOAT_EQ(state.speed, 150.0f);
    EXPECT_EQ(state.delay, 8);
    EXPECT_EQ(state.last_stats_ticks, 1040u);

    char *title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "tape: 0, render: 0000, fps: 0001, delay: 008, speed: 150.0%, 78x30");
}

TEST_F(RunLoopTest, PassPresentsAFrameOnlyWhenMoreThan39msPassed) {
    const uint32_t now = SDL_GetTicks();
    run_loop_state state = {};
    state.last_frame_ticks = now + 1000;  // ahead of the clock: the signed difference is negative
    state.last_stats_ticks = now;
    machine.reset_requested = 0;
    EXPECT_TRUE(run_loop_pass(state));
    EXPECT_EQ(state.frame_count, 0);
    state.last_frame_ticks = now - 100;
    EXPECT_TRUE(run_loop_pass(state));
    EXPECT_EQ(state.frame_count, 1);
    EXPECT_GE(state.last_frame_ticks, now);
}

TEST_F(RunLoopTest, PassFetchesOneInstructionAndWrapsTheProgramCounter) {
    run_loop_state state = {};
    state.last_frame_ticks = SDL_GetTicks() + 1000;
    machine.reset_requested = 0;
    ram[0xFFFF] = 0x00;  // NOP
    cpu.PC = 0xFFFF;
    EXPECT_TRUE(run_loop_pass(state));
    EXPECT_EQ(cpu.PC, 0x0000);
}

// F11 pressed three times before the next pass: one reset, then execution goes on.
TEST_F(RunLoopTest, ARequestedResetIsPerformedOnceBeforeTheNextInstruction) {
    run_loop_state state = {};
    state.last_frame_ticks = SDL_GetTicks() + 1000;
    std::fill(ram + 0xF800, ram + 0xF810, 0x00);  // NOPs
    cpu.PC = 0x1234;
    machine.reset_requested = 0;
    SDL_Event f11 = {};
    f11.type = f11.key.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(dispatch_event(f11));
    EXPECT_TRUE(run_loop_pass(state));
    EXPECT_EQ(machine.reset_requested, 0);
    EXPECT_EQ(cpu.PC, 0xF801) << "the instruction at F800h ran";
    EXPECT_TRUE(run_loop_pass(state));
    EXPECT_EQ(cpu.PC, 0xF802) << "no second reset";
}
