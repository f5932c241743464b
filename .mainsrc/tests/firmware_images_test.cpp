// The two monitor images: one program, built for two RAM sizes.
#include <gtest/gtest.h>
#include "firmware_support.h"

namespace {

constexpr int IMAGE_SIZE = 2048;
constexpr uint16_t ROM_BASE = 0xF800;
constexpr int ENTRY_POINTS = 18;  // F800h-F835h
constexpr uint8_t OP_JMP = 0xC3;

TEST(FirmwareImages, DifferOnlyInTheHighBytesOfWorkAreaAddresses) {
    const std::string &big = firmware::image("mon32.bin");
    const std::string &small = firmware::image("mon16.bin");
    ASSERT_EQ(big.size(), size_t(IMAGE_SIZE));
    ASSERT_EQ(small.size(), size_t(IMAGE_SIZE));
    int differences = 0;
    for (int i = 0; i < IMAGE_SIZE; i++) {
        uint8_t b = uint8_t(big[i]), s = uint8_t(small[i]);
        if (b == s) continue;
        differences++;
        EXPECT_TRUE(b >= 0x75 && b <= 0x7F && s == b - 0x40)
            << std::hex << "at " << ROM_BASE + i << ": " << int(b) << " vs " << int(s);
    }
    EXPECT_GT(differences, 0);
}

TEST(FirmwareImages, EntryTableJumpsIntoTheImage) {
    for (const char *name : {"mon32.bin", "mon16.bin"}) {
        const std::string &rom = firmware::image(name);
        for (int entry = 0; entry < ENTRY_POINTS; entry++) {
            int at = entry * 3;
            uint16_t target = uint16_t(uint8_t(rom[at + 1]) | uint8_t(rom[at + 2]) << 8);
            EXPECT_EQ(uint8_t(rom[at]), OP_JMP) << name << " entry " << entry;
            EXPECT_GE(target, ROM_BASE + ENTRY_POINTS * 3) << name << " entry " << entry;
        }
    }
}

}  // namespace
