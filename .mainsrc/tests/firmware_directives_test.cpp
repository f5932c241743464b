// The monitor's directives, typed on the keyboard matrix, on known memory.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "firmware_support.h"

using namespace firmware;

namespace {

using rows = std::vector<std::string>;

class MonitorDirectives : public testing::Test {
protected:
    void SetUp() override { boot(); }
    static void poke(uint16_t address, const std::vector<uint8_t> &bytes) {
        std::copy(bytes.begin(), bytes.end(), &ram[address]);
    }
};

TEST_F(MonitorDirectives, DumpShowsRowsOfSixteen) {
    for (int i = 0; i < 0x20; i++) ram[0x300 + i] = uint8_t(i * 0x11);
    EXPECT_EQ(command("D 300,311"),
              (rows{"0300 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF",
                    "0310 10 21"}));
    EXPECT_EQ(command("D308"), (rows{"0308 88 99 AA BB CC DD EE FF 10 21 32 43 54 65 76 87"}));
    // The last row of memory, and a range that is one byte long.
    ram[0xFFFF - 0x800] = 0x5A;
    EXPECT_EQ(command("D F7FF,F7FF"), (rows{"F7FF 5A"}));
}

TEST_F(MonitorDirectives, ListShowsCharactersAndDotsForControlCodes) {
    poke(0x300, {'H', 'I', 0x01, 0x1F, ' ', 0x7E});
    EXPECT_EQ(command("L300,305"), (rows{"0300 HI.. \x7E"}));
}

TEST_F(MonitorDirectives, BadLinesPrintAQuestionMark) {
    const char *lines[] = {"Q", "D", "D 1G", "D 1,2,3,4", "D 200,100", "F 1,2", "D 1,", "O 5", "X 1"};
    for (const char *line : lines) {
        int row = cursor_row();
        EXPECT_EQ(command(line), rows{}) << line;
        EXPECT_EQ(text_row(row), std::string("-->") + line + "?") << line;
    }
}

TEST_F(MonitorDirectives, EditingRemovesTheLastCharacter) {
    ram[0x300] = 0x42;
    int row = cursor_row();
    EXPECT_EQ(command("DX\b 300,300"), (rows{"0300 42"}));
    EXPECT_EQ(text_row(row), "-->D 300,300");
}

TEST_F(MonitorDirectives, FillSearchCopyCompare) {
    command("F 300,30F,AA");
    for (int i = 0; i < 0x10; i++) EXPECT_EQ(ram[0x300 + i], 0xAA) << i;
    EXPECT_EQ(ram[0x310], 0x00);

    poke(0x400, {1, 2, 3, 2, 5});
    EXPECT_EQ(command("S 400,404,2"), (rows{"0401", "0403"}));
    EXPECT_EQ(command("S 400,404,7"), rows{});

    // Overlapping copies in both directions.
    poke(0x500, {1, 2, 3, 4, 5});
    command("T 500,503,501");
    EXPECT_EQ(std::vector<uint8_t>(&ram[0x500], &ram[0x505]), (std::vector<uint8_t>{1, 1, 2, 3, 4}));
    command("T 501,504,500");
    EXPECT_EQ(std::vector<uint8_t>(&ram[0x500], &ram[0x505]), (std::vector<uint8_t>{1, 2, 3, 4, 4}));

    poke(0x600, {9, 8, 7});
    poke(0x700, {9, 0, 7});
    EXPECT_EQ(command("C 600,602,700"), (rows{"0601 08 00"}));
}

TEST_F(MonitorDirectives, ModifyStoresOneByteAtATime) {
    poke(0x300, {0x11, 0x22, 0x33});
    int row = cursor_row();
    type("M 300\r");
    EXPECT_EQ(text_row(row + 1), "0300 11");
    type("AB\r");
    EXPECT_EQ(ram[0x300], 0xAB);
    EXPECT_EQ(text_row(row + 1), "0300 11 AB");
    EXPECT_EQ(text_row(row + 2), "0301 22");
    type("\r");  // goes on, leaves 22h
    EXPECT_EQ(text_row(row + 3), "0302 33");
    type("5\r.");
    run(SETTLE_STEPS);
    EXPECT_EQ(std::vector<uint8_t>(&ram[0x300], &ram[0x304]), (std::vector<uint8_t>{0xAB, 0x22, 0x05, 0x00}));
    EXPECT_EQ(text_row(row + 4), "0303 00 .");
    EXPECT_EQ(text_row(row + 5), "-->");
}

// MVI A,12h; LXI B,3456h; LXI D,789Ah; LXI H,0BCDEh; STA 0280h; RET
const std::vector<uint8_t> PROGRAM = {0x3E, 0x12, 0x01, 0x56, 0x34, 0x11, 0x9A, 0x78,
                                      0x21, 0xDE, 0xBC, 0x32, 0x80, 0x02, 0xC9};

TEST_F(MonitorDirectives, GoCallsAndComesBackToThePrompt) {
    poke(0x200, PROGRAM);
    EXPECT_EQ(command("G 200"), rows{});
    EXPECT_EQ(ram[0x280], 0x12);
}

TEST_F(MonitorDirectives, GoWithAStopShowsTheRegistersAndRestoresTheByte) {
    poke(0x200, PROGRAM);
    rows shown = command("G 200,20B");
    ASSERT_EQ(shown.size(), 1u);
    const std::string &regs = shown[0];
    for (const char *want : {"PC=020B", "AF=12", "BC=3456", "DE=789A", "HL=BCDE", "SP="})
        EXPECT_NE(regs.find(want), std::string::npos) << want << " in " << regs;
    EXPECT_EQ(ram[0x20B], 0x32);
    EXPECT_EQ(ram[0x280], 0x00) << "ran past the stop";
    EXPECT_EQ(command("X"), shown);
    // The stop is gone: the program now runs to its end.
    command("G 200");
    EXPECT_EQ(ram[0x280], 0x12);
}

TEST_F(MonitorDirectives, OutputWritesTheBlockFormatAndShowsTheChecksum) {
    poke(0x300, {0xFF, 0xFF, 0x01, 0x80});
    EXPECT_EQ(command("O 300,303"), rows{"007F"});
    std::vector<uint8_t> want(256, 0x00);
    for (uint8_t b : {0xE6, 0x03, 0x00, 0x03, 0x03, 0xFF, 0xFF, 0x01, 0x80, 0x00, 0x00, 0xE6, 0x00, 0x7F})
        want.push_back(b);
    EXPECT_EQ(tape.buffer, want);
}

TEST_F(MonitorDirectives, InputWaitsUntilAKeyEndsIt) {
    int row = cursor_row();
    type("I\r");
    run(SETTLE_STEPS);
    EXPECT_EQ(cursor_row(), row) << "back at the prompt without tape data";
    press(KEY_SPACE);
    run(SETTLE_STEPS);
    EXPECT_EQ(cursor_row(), row + 1);
    EXPECT_EQ(text_row(row + 1), "-->");
}

}  // namespace
