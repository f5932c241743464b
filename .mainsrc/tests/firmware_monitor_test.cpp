// The monitor's cold start and its entry points, run on the processor core.
#include <gtest/gtest.h>
#include "firmware_support.h"

using namespace firmware;

namespace {

const std::string MACHINE_NAME = "\x72\x61\x64\x69\x6F-86\x72\x6B";  // РАДИО-86РК

TEST(MonitorColdStart, ProgramsTheScreenAndShowsNameAndPrompt) {
    boot();
    EXPECT_EQ(machine_video.crt.screen_columns, 78);
    EXPECT_EQ(machine_video.crt.screen_rows, 30);
    EXPECT_EQ(machine_video.dma.dma_address, SCREEN_32);
    EXPECT_EQ(machine_video.screen_address, SCREEN_32);
    EXPECT_EQ(text_row(0), MACHINE_NAME);
    EXPECT_EQ(text_row(1), "-->");
    EXPECT_EQ(text_row(2), "");
    EXPECT_EQ(machine_video.cursor_column, 3 + FIRST_TEXT_COLUMN);
    EXPECT_EQ(machine_video.cursor_row, 1 + FIRST_TEXT_ROW);
    EXPECT_EQ(bus_devices.rus_lat_indicator, 0);
    // The bytes the controllers do not take stay in memory: the start-display
    // command and the count's high byte.
    EXPECT_EQ(ram[0xC001], 0x27);
    EXPECT_EQ(ram[0xE005], 0x49);
    // Cells outside the visible area are spaces too.
    EXPECT_EQ(ram[SCREEN_32], ' ');
    EXPECT_EQ(ram[SCREEN_32 + 78 * 30 - 1], ' ');
}

TEST(MonitorColdStart, SixteenKilobyteBuildUsesTheLowerBuffer) {
    boot(16);
    EXPECT_EQ(machine_video.dma.dma_address, SCREEN_16);
    EXPECT_EQ(text_row(0, SCREEN_16), MACHINE_NAME);
    EXPECT_EQ(text_row(1, SCREEN_16), "-->");
}

// The machine alone, as any host drives it: its start-up, then slices of machine
// time until the prompt shows in screen memory (well within a second at 2 MHz).
TEST(MonitorColdStart, SlicesOfMachineTimeReachThePrompt) {
    machine_start_up(32);
    constexpr int64_t SLICE = MACHINE_CLOCK_HZ / 50;
    int64_t spent = 0;
    while (text_row(1) != "-->" && spent < MACHINE_CLOCK_HZ) spent += machine_run(SLICE);
    EXPECT_EQ(text_row(0), MACHINE_NAME);
    EXPECT_EQ(text_row(1), "-->");
    EXPECT_GE(spent, SLICE) << "each slice runs at least its budget";
    EXPECT_LT(spent, MACHINE_CLOCK_HZ);
    EXPECT_EQ(cpu.cycles, spent) << "machine time counts from the start-up";
}

}  // namespace
