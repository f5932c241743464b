/*
 * Checks how a monitor image gets into the top of the machine's memory, and what a reset or a
 * breakpoint does to the running machine. The tests work on the global ram, cpu, machine,
 * machine_video and tape, which outlive a single test, so the fixture refills memory and sets a
 * few known values before each one. Images are written as mon16.bin or mon32.bin in the working
 * directory, loaded with load_monitor, and then looked for in ram up to FFFFh.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include "cpu/cpu.h"
#include "bus/bus.h"
#include "machine/devices.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/monitor.h"
#include "machine/video_ports.h"
#include "storage/files.h"
#include "tape/tape.h"

namespace {

// The temporary stream closes at the end of the statement, so the file is complete before the
// loader opens it.
void write_file(const char *name, const std::string &bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// Both ends are included: F800h to FFFFh gives 2048 bytes.
std::string ram_range(int first, int last) {
    return std::string(reinterpret_cast<const char *>(ram + first), size_t(last - first + 1));
}

class Monitor : public testing::Test {
protected:
    void SetUp() override {
        // AAh marks bytes that a load has left alone. The screen address 1000h below is neither
        // mode's own, so a load that fails to set it shows.
        memset(ram, 0xAA, sizeof ram);
        machine.reset_requested = 0;
        machine.memory_mode = 32;
        machine_video.screen_address = 0x1000;
    }
    void TearDown() override {
        remove("mon16.bin");
        remove("mon32.bin");
    }
};

TEST_F(Monitor, ModesChooseImageAndScreen) {
    write_file("mon16.bin", std::string(2048, '\x16'));
    write_file("mon32.bin", std::string(2048, '\x32'));
    struct {
        int mode;
        char fill;
        uint16_t screen;
    } cases[] = {{32, '\x32', 0x76D0}, {16, '\x16', 0x36D0}, {7, '\x16', 0x36D0}, {32, '\x32', 0x76D0}};
    // Mode 7 takes the 16 image and screen, yet memory_mode keeps the 7. The closing 32 shows that
    // the larger mode comes back after the smaller.
    for (auto c : cases) {
        ram[0x1000] = 0x5A;
        machine.reset_requested = 0;
        load_monitor(c.mode);
        EXPECT_EQ(ram_range(0xF800, 0xFFFF), std::string(2048, c.fill)) << c.mode;
        EXPECT_EQ(ram[0x1000], 0x5A) << "memory below the ROM stays";
        EXPECT_EQ(ram[0xF7FF], 0xAA);
        EXPECT_EQ(machine_video.screen_address, c.screen) << c.mode;
        EXPECT_EQ(machine.memory_mode, c.mode);
        EXPECT_EQ(machine.reset_requested, 1);
    }
}

TEST_F(Monitor, BuiltInImageWithoutDiskFiles) {
    load_monitor(32);
    EXPECT_EQ(ram_range(0xF800, 0xFFFF), *file_table_lookup("mon32.bin"));
    load_monitor(16);
    EXPECT_EQ(ram_range(0xF800, 0xFFFF), *file_table_lookup("mon16.bin"));
}

TEST_F(Monitor, ImagesOfOtherLengthsEndAtTheTop) {
    std::string builtin = *file_table_lookup("mon32.bin");
    struct {
        size_t length;
        int first;  // where the placed image starts; the built-in one when refused
        bool from_disk;
    } cases[] = {
        {1, 0xFFFF, true},
        {1024, 0xFC00, true},
        {2049, 0xF7FF, true},
        {4096, 0xF000, true},
        {65536, 0x0000, true},
        {0, 0xF800, false},
        {65537, 0xF800, false},  // cannot fit: refused like an empty file
        {70000, 0xF800, false},
    };
    // A placed image starts at 10000h less its length: 1024 bytes at FC00h, 2049 at F7FFh, 65536
    // at 0000h.
    for (auto c : cases) {
        // Without this refill the 65536-byte image would still lie below F800h when the refused
        // lengths check F7FFh.
        memset(ram, 0xAA, sizeof ram);
        std::string image(c.length, '\0');
        for (size_t i = 0; i < image.size(); i++) image[i] = char(i * 13 + 1);
        write_file("mon32.bin", image);
        load_monitor(32);
        std::string expected = c.from_disk ? image : builtin;
        EXPECT_EQ(ram_range(c.first, 0xFFFF), expected) << c.length;
        if (c.first > 0) {
            EXPECT_EQ(ram[c.first - 1], 0xAA) << c.length;
        }
    }
}

// The exit happens in a child process, so the test run itself goes on; the pattern is matched
// against the child's stderr.
TEST(MonitorDeathTest, NoImageEndsTheProgram) {
    EXPECT_EXIT(install_monitor_image("", 0x76D0, 32), testing::ExitedWithCode(1), "^Unable to load monitor\n$");
}

// A slice ends early at a breakpoint, with the tape's check still done, and the
// next slice goes on from there.
TEST_F(Monitor, MachineRunEndsASliceAtABreakpoint) {
    const uint8_t loop[] = {0x00, 0x00, 0x00, 0xC3, 0x00, 0x01};  // NOP; NOP; NOP; JMP 0100h
    std::copy(std::begin(loop), std::end(loop), ram + 0x100);
    cpu.PC = 0x100;
    cpu_set_breakpoint(0x102, true);
    // Two NOPs of 4 cycles each: the one at the breakpoint has not run yet.
    EXPECT_EQ(machine_run(1000), 8);
    EXPECT_EQ(cpu_last_stop, CPU_STOP_BREAKPOINT);
    EXPECT_EQ(cpu.PC, 0x102);
    cpu_clear_breakpoints();
    EXPECT_GE(machine_run(1000), 1000);
    EXPECT_EQ(cpu_last_stop, CPU_STOP_BUDGET);
}

TEST_F(Monitor, MachineResetRestartsTheMonitorOnly) {
    cpu.PC = 0x1234;
    cpu.cycles = 999;
    cpu.A = 0x55;
    cpu.SP = 0x7FF0;
    machine.reset_requested = 1;
    bus_devices.rus_lat_indicator = 1;
    keyboard_press({4, 0x02, LINE_SHIFT});
    machine_reset();
    EXPECT_EQ(cpu.PC, 0xF800);
    EXPECT_EQ(cpu.cycles, 999) << "machine time goes on";
    EXPECT_EQ(keyboard_matrix.port_c, 0xFF);
    EXPECT_EQ(cpu.A, 0x55);
    EXPECT_EQ(cpu.SP, 0x7FF0);
    EXPECT_EQ(machine.reset_requested, 0);
    EXPECT_EQ(keyboard_matrix.scan_lines[4], 0xFF);
    EXPECT_EQ(bus_devices.rus_lat_indicator, 1);
    EXPECT_EQ(ram[0x1000], 0xAA);
}

// The reset has to write the three captured bytes out before it empties the buffer, or the file
// would lack them.
TEST_F(Monitor, MachineResetWritesOutAManualCapture) {
    tape.auto_mode = false;
    tape_start_recording(cpu.cycles);
    tape.file_name = "reset.tap";
    tape.buffer = {1, 2, 3};
    machine_reset();
    EXPECT_FALSE(tape.recording);
    EXPECT_TRUE(tape.buffer.empty());
    std::ifstream file("reset.tap", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "\1\2\3");
    remove("reset.tap");
}

}  // namespace
