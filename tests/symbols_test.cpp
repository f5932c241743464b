// The symbol table and the one address word every console command reads.
#include <gtest/gtest.h>
#include "asm/symbols.h"

namespace {

class Symbols : public ::testing::Test {
protected:
    void SetUp() override { symbols_set({{"print", 0xF809}, {"BEEF", 0x1234}, {"START", 0x1000}, {"ALSO", 0x1000}}); }
    void TearDown() override { symbols_clear(); }
};

TEST_F(Symbols, AddressWords) {
    const struct {
        const char *word;
        bool parses;
        uint16_t address;
    } cases[] = {
        {"F809", true, 0xF809},    {"f809", true, 0xF809},      {"0", true, 0},
        {"000FFFF", true, 0xFFFF}, {"10000", false, 0},         {"PRINT", true, 0xF809},
        {"Print", true, 0xF809},   {"PRINT+3", true, 0xF80C},   {"print-9", true, 0xF800},
        {"START+F000", true, 0},   {"BEEF", true, 0x1234},      {"0BEEF", true, 0xBEEF},
        {"PRINT+", false, 0},      {"PRINT+x", false, 0},       {"NOPE", false, 0},
        {"NOPE+1", false, 0},      {"", false, 0},              {"-1", false, 0},
        {"12G", false, 0},         {"PRINT+10000", false, 0},
    };
    for (const auto &c : cases) {
        uint16_t address = 0x5555;
        EXPECT_EQ(parse_address(c.word, address), c.parses) << c.word;
        EXPECT_EQ(address, c.parses ? c.address : 0x5555) << c.word;
    }
}

TEST_F(Symbols, DescribeNamesTheNearestLabelBelow) {
    EXPECT_EQ(symbols_describe(0xF809), "PRINT");
    EXPECT_EQ(symbols_describe(0xF80C), "PRINT+3");
    EXPECT_EQ(symbols_describe(0x1000), "START");  // the first name given to an address
    EXPECT_EQ(symbols_describe(0x1000 + SYMBOL_NEAR - 1), "START+FF");
    EXPECT_EQ(symbols_describe(0x0FFF), "");
    EXPECT_EQ(symbols_describe(0x1400), "");  // too far above every label
    ASSERT_NE(symbols_name_at(0x1234), nullptr);
    EXPECT_EQ(*symbols_name_at(0x1234), "BEEF");
    EXPECT_EQ(symbols_name_at(0x1235), nullptr);
    symbols_clear();
    uint16_t address;
    EXPECT_FALSE(symbols_find("PRINT", address));
    EXPECT_EQ(symbols_describe(0xF809), "");
}

}  // namespace
