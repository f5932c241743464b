#include <gtest/gtest.h>
#include "machine/bus.h"

TEST(Smoke, RamIsAddressable) {
    ram[0x1234] = 0x56;
    EXPECT_EQ(bus_read_byte(0x1234), 0x56);
}
