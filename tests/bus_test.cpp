#include <gtest/gtest.h>
#include <ctime>
#include <string>
#include <vector>
#include "bus/bus.h"
#include "machine/devices.h"
#include "machine/machine_value.h"
#include "state/machine_compare.h"

namespace {

class Bus : public testing::Test {
protected:
    void SetUp() override {
        bus_reset();
        bus_devices.host_seconds = 100000;
        bus_devices.timer_base = 0;
        bus_devices.rus_lat_indicator = 0;
    }
};

TEST_F(Bus, RomIgnoresWritesBelowItIsMemory) {
    ram[0xF800] = 0x11;
    ram[0xFFFF] = 0x22;
    bus_write_byte(0xF800, 0x99);
    bus_write_byte(0xFFFF, 0x99);
    bus_write_byte(0xF7FF, 0x99);
    EXPECT_EQ(ram[0xF800], 0x11);
    EXPECT_EQ(ram[0xFFFF], 0x22);
    EXPECT_EQ(ram[0xF7FF], 0x99);
    EXPECT_EQ(bus_read_byte(0xF800), 0x11);
}

// Writes the fast path keeps as plain memory in the upper half must be plain
// memory to the device decoding too: each such address written through the
// device path (its byte put back after) leaves the machine as it was.
TEST_F(Bus, TheWriteMapAgreesWithTheDeviceDecoding) {
    const machine_value before = the_machine;
    int plain = 0;
    for (unsigned address = FIRST_DEVICE; address <= 0xFFFF; address++) {
        if (!bus_writes_memory(uint16_t(address))) continue;
        plain++;
        const uint8_t kept = ram[address];
        bus_write_device(uint16_t(address), uint8_t(~kept));
        ASSERT_EQ(ram[address], uint8_t(~kept)) << std::hex << address;
        ram[address] = kept;
    }
    const std::vector<std::string> differences = machine_differences(before, the_machine);
    EXPECT_TRUE(differences.empty()) << differences.front();
    EXPECT_TRUE(bus_writes_memory(KEYBOARD_SCAN));
    for (uint16_t device : {KEYBOARD_PORT_C, KEYBOARD_CONTROL, uint16_t(0x9003), CRT_COMMAND, uint16_t(0xD000),
                            DMA_MODE, uint16_t(0xF004), ROM_START, TIMER_ADDRESS})
        EXPECT_FALSE(bus_writes_memory(device)) << std::hex << device;
    EXPECT_GT(plain, 0x7000);
}

TEST_F(Bus, WordsWrapAtTheTopOfMemory) {
    ram[0xFFFF] = 0x34;
    ram[0x0000] = 0x12;
    EXPECT_EQ(bus_read_word(0xFFFF), 0x1234);
    bus_write_word(0xFFFF, 0xABCD);
    EXPECT_EQ(ram[0xFFFF], 0x34);
    EXPECT_EQ(ram[0x0000], 0xAB);
}

TEST_F(Bus, SecondsCounterCountsFromTheLastWrite) {
    bus_write_byte(TIMER_ADDRESS, 0x42);
    EXPECT_EQ(bus_devices.timer_base, 100000);
    EXPECT_EQ(ram[TIMER_ADDRESS], 0) << "the write itself is not stored";
    bus_devices.timer_base -= 5;  // five seconds ago
    EXPECT_EQ(bus_read_word(TIMER_ADDRESS), 5);
}

TEST_F(Bus, SecondsCounterBeforeAnyWriteIsHostTime) {
    EXPECT_EQ(bus_read_word(TIMER_ADDRESS), uint16_t(100000));
    bus_devices.host_seconds += 3;  // the application tells the time again
    EXPECT_EQ(bus_read_word(TIMER_ADDRESS), uint16_t(100003));
}

TEST_F(Bus, HighByteOfCounterAloneIsWhatTheLastLowReadLeft) {
    ram[0xFFFF] = 0x77;
    EXPECT_EQ(bus_read_byte(0xFFFF), 0x77);
}

TEST_F(Bus, KeyboardControlSetsIndicatorAndIsNotStored) {
    struct { uint16_t address; uint8_t value; uint8_t indicator; } cases[] = {
        {0x8003, 0x07, 1}, {0x8003, 0x06, 0}, {0x8003, 0x07, 1}, {0x8003, 0x8A, 0}, {0x9003, 0x07, 1},
    };
    for (auto c : cases) {
        bus_write_byte(c.address, c.value);
        EXPECT_EQ(bus_devices.rus_lat_indicator, c.indicator) << std::hex << c.address << " " << int(c.value);
        EXPECT_EQ(ram[c.address], 0);
    }
}

TEST_F(Bus, ReadsAreNotMirrored) {
    ram[0xC001] = 0x12;
    ram[0xD001] = 0x34;
    bus_write_byte(0xC000, 0x56);  // no sequence in progress: stored
    EXPECT_EQ(bus_read_byte(0xC001), CRT_STATUS_VALUE);
    EXPECT_EQ(bus_read_byte(0xD001), 0x34);
    EXPECT_EQ(bus_read_byte(0xC000), 0x56);
    ram[0x9001] = 0x9A;
    EXPECT_EQ(bus_read_byte(0x9001), 0x9A);
}

TEST_F(Bus, ScanRegisterAndOtherAddressesAreMemory) {
    for (uint16_t address : {0x8000, 0x8001, 0x9000, 0xA003, 0xC002, 0xE000, 0xF004}) {
        bus_write_byte(address, 0x5A);
        EXPECT_EQ(ram[address], 0x5A) << std::hex << address;
    }
}

TEST_F(Bus, ResetClearsMemoryAndSequences) {
    ram[0x1234] = 1;
    bus_write_byte(0xC001, 0x00);  // reset command waits for parameters
    bus_reset();
    EXPECT_EQ(ram[0x1234], 0);
    bus_write_byte(0xC000, 0x4D);
    EXPECT_EQ(ram[0xC000], 0x4D) << "no sequence should take the parameter";
}

}  // namespace
