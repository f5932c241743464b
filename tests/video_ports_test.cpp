#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include "bus/bus.h"
#include "machine/devices.h"
#include "machine/video_ports.h"

namespace {

using writes = std::vector<std::pair<uint16_t, uint8_t>>;

void write_all(const writes &sequence) {
    for (auto [address, value] : sequence) bus_write_byte(address, value);
}

// The built-in monitor's set-up of the display, up to and including the start.
const writes monitor_setup = {
    {0xC001, 0x00}, {0xC000, 0x4D}, {0xC000, 0x1D}, {0xC000, 0x99}, {0xC000, 0x93}, {0xC001, 0x27},
    {0xE008, 0x80}, {0xE004, 0xD0}, {0xE004, 0x76}, {0xE005, 0x23}, {0xE005, 0x49}, {0xE008, 0xA4},
};

class VideoPorts : public testing::Test {
protected:
    void SetUp() override {
        bus_reset();
        machine_video.columns = 40;
        machine_video.rows = 20;
        machine_video.screen_address = 0x1000;
    }
};

TEST_F(VideoPorts, MonitorSetupGivesItsScreen) {
    write_all(monitor_setup);
    EXPECT_EQ(machine_video.crt.screen_columns, 78);
    EXPECT_EQ(machine_video.crt.screen_rows, 30);
    EXPECT_EQ(machine_video.dma.dma_address, 0x76D0);
    EXPECT_EQ(machine_video.screen_address, 0x76D0);
    EXPECT_EQ(machine_video.columns, 78);
    EXPECT_EQ(machine_video.rows, 30);
    EXPECT_EQ(machine_video.crt.reset_sequence, 0);
    EXPECT_EQ(machine_video.dma.dma_sequence, 0);
}

TEST_F(VideoPorts, OnlyBytesNotConsumedAreStored) {
    write_all(monitor_setup);
    // Parameters after the reset's first, the start-display command and the
    // count's high byte are stored; the rest was taken by the controllers.
    EXPECT_EQ(ram[0xC000], 0x93);
    EXPECT_EQ(ram[0xC001], 0x27);
    EXPECT_EQ(ram[0xE004], 0x00);
    EXPECT_EQ(ram[0xE005], 0x49);
    EXPECT_EQ(ram[0xE008], 0x00);
}

TEST_F(VideoPorts, ScreenChangesOnlyWhenTheDmaStarts) {
    write_all({{0xC001, 0x00}, {0xC000, 0x4D}, {0xC000, 0x1D}});
    write_all({{0xE008, 0x80}, {0xE004, 0xD0}, {0xE004, 0x76}, {0xE005, 0x23}, {0xE005, 0x49}});
    EXPECT_EQ(machine_video.columns, 40);
    EXPECT_EQ(machine_video.screen_address, 0x1000);
    bus_write_byte(0xE008, 0xA4);
    EXPECT_EQ(machine_video.columns, 78);
    EXPECT_EQ(machine_video.rows, 30);
    EXPECT_EQ(machine_video.screen_address, 0x76D0);
}

TEST_F(VideoPorts, TheDisplayIsOnFromTheFirstStartAfterAResetSequence) {
    bus_reset();
    EXPECT_FALSE(machine_video.display_on);
    EXPECT_EQ(machine_video.columns, 78) << "the size shown before the machine sets one";
    EXPECT_EQ(machine_video.rows, 30);
    EXPECT_EQ(machine_video.screen_address, SCREEN_32K);
    bus_write_byte(0xE008, 0xA4);
    EXPECT_FALSE(machine_video.display_on) << "no size programmed yet";
    write_all(monitor_setup);
    EXPECT_TRUE(machine_video.display_on);
}

TEST_F(VideoPorts, StartBeforeAnyResetSequenceIsStored) {
    bus_write_byte(0xE008, 0xA4);
    EXPECT_EQ(ram[0xE008], 0xA4);
    EXPECT_EQ(machine_video.screen_address, 0x1000);
    EXPECT_EQ(machine_video.columns, 40);
}

TEST_F(VideoPorts, ModeBytesOtherThanLoadAndStartAreStored) {
    write_all({{0xC001, 0x00}, {0xC000, 0x4D}, {0xC000, 0x1D}});
    bus_write_byte(0xE008, 0xA0);
    EXPECT_EQ(ram[0xE008], 0xA0);
    EXPECT_EQ(machine_video.columns, 40);
}

TEST_F(VideoPorts, CursorLoadTakesParametersBeforeAReset) {
    write_all({{0xC001, 0x80}, {0xC000, 0x05}, {0xC001, 0x00}, {0xC000, 0x0A}});
    EXPECT_EQ(machine_video.cursor_column, 5);
    EXPECT_EQ(machine_video.cursor_row, 10);
    EXPECT_EQ(machine_video.crt.reset_sequence, 1);
    EXPECT_EQ(machine_video.crt.screen_columns, 0);
    bus_write_byte(0xC000, 0x4D);
    EXPECT_EQ(machine_video.crt.screen_columns, 78);
}

TEST_F(VideoPorts, CursorBytesAreUsedAsWritten) {
    write_all({{0xC001, 0x80}, {0xC000, 0xFF}, {0xC000, 0xC8}});
    EXPECT_EQ(machine_video.cursor_column, 0xFF);
    EXPECT_EQ(machine_video.cursor_row, 0xC8);
    EXPECT_EQ(ram[0xC000], 0) << "cursor bytes are consumed";
}

TEST_F(VideoPorts, MirrorsActLikeTheControllers) {
    write_all({{0xD001, 0x00}, {0xD000, 0x4D}, {0xD000, 0x1D}});
    EXPECT_EQ(machine_video.crt.screen_columns, 78);
    EXPECT_EQ(machine_video.crt.screen_rows, 30);
    write_all({{0xF008, 0x80}, {0xF004, 0x00}, {0xF004, 0x30}, {0xF008, 0xA4}});
    EXPECT_EQ(machine_video.screen_address, 0x3000);
}

TEST_F(VideoPorts, LargestParametersGiveTheLargestSizes) {
    write_all({{0xC001, 0x00}, {0xC000, 0xFF}, {0xC000, 0xFF}});
    EXPECT_EQ(machine_video.crt.screen_columns, 128);
    EXPECT_EQ(machine_video.crt.screen_rows, 64);
}

TEST_F(VideoPorts, StartAfterAnIncompleteLoadUsesWhatItLeft) {
    write_all({{0xC001, 0x00}, {0xC000, 0x4D}, {0xC000, 0x1D}});
    write_all({{0xE008, 0x80}, {0xE004, 0x34}, {0xE008, 0xA4}});
    EXPECT_EQ(machine_video.screen_address, 0x0034);
    EXPECT_EQ(machine_video.dma.dma_sequence, 2) << "the start leaves the load where it was";
    write_all({{0xE004, 0x12}, {0xE008, 0xA4}});
    EXPECT_EQ(machine_video.screen_address, 0x1234);
}

TEST_F(VideoPorts, UnknownCommandsLeaveSequencesRunning) {
    write_all({{0xC001, 0x00}, {0xC001, 0x27}, {0xC000, 0x4D}});
    EXPECT_EQ(ram[0xC001], 0x27);
    EXPECT_EQ(machine_video.crt.screen_columns, 78);
    write_all({{0xC001, 0x00}, {0xC000, 0x3F}, {0xC001, 0x00}, {0xC000, 0x1F}});
    EXPECT_EQ(machine_video.crt.screen_columns, 32) << "a new reset command restarts its sequence";
    EXPECT_EQ(machine_video.crt.reset_sequence, 2);
}

TEST_F(VideoPorts, ParametersOutsideASequenceAreStored) {
    write_all({{0xC000, 0x11}, {0xE004, 0x22}, {0xE005, 0x33}});
    EXPECT_EQ(ram[0xC000], 0x11);
    EXPECT_EQ(ram[0xE004], 0x22);
    EXPECT_EQ(ram[0xE005], 0x33);
    EXPECT_EQ(machine_video.crt.screen_columns, 0);
}

// The last two reset parameters (still stored in memory as before) take effect
// with the size, at the DMA start; before any the monitor's are in force.
TEST_F(VideoPorts, RowAndCursorFormatsTakeEffectAtTheDmaStart) {
    EXPECT_EQ(machine_video.row_format, INITIAL_CRT_ROW_FORMAT);
    EXPECT_EQ(machine_video.cursor_format, INITIAL_CRT_CURSOR_FORMAT);
    write_all({{0xC001, 0x00}, {0xC000, 0x3F}, {0xC000, 0x0F}, {0xC000, 0x79}, {0xC000, 0xD3}});
    EXPECT_EQ(ram[0xC000], 0xD3);
    EXPECT_EQ(machine_video.crt.reset_sequence, 0);
    EXPECT_EQ(machine_video.cursor_format, INITIAL_CRT_CURSOR_FORMAT) << "not before the start";
    write_all({{0xE008, 0xA4}});
    EXPECT_EQ(machine_video.row_format, 0x79);
    EXPECT_EQ(machine_video.cursor_format, 0xD3);
    // A cursor load between the parameters takes its own bytes first.
    write_all({{0xC001, 0x00}, {0xC000, 0x4D}, {0xC000, 0x1D}, {0xC001, 0x80}, {0xC000, 0x05}, {0xC000, 0x06},
               {0xC000, 0x99}, {0xC000, 0x93}, {0xE008, 0xA4}});
    EXPECT_EQ(machine_video.cursor_column, 5);
    EXPECT_EQ(machine_video.row_format, 0x99);
    EXPECT_EQ(machine_video.cursor_format, 0x93);
}

TEST_F(VideoPorts, TheScreenModelOutlivesTheDevicesReset) {
    video_set_screen_model(SCREEN_8275);
    bus_reset();
    EXPECT_EQ(video_screen_model(), SCREEN_8275);
    video_set_screen_model(SCREEN_PLAIN);
}

}  // namespace
