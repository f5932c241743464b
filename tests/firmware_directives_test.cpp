// The monitor's directives, typed on the keyboard matrix, on known memory.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "firmware_support.h"
#include "storage/program_loader.h"
#include "text/cp866.h"
#include "text/report.h"

using namespace firmware;

namespace {

using rows = std::vector<std::string>;

class MonitorDirectives : public testing::Test {
protected:
    void SetUp() override { boot(); }
    // A plain copy with no wrap at the top of memory: the address plus the number of bytes must
    // not pass 10000h.
    static void poke(uint16_t address, const std::vector<uint8_t> &bytes) {
        std::copy(bytes.begin(), bytes.end(), &ram[address]);
    }
};

TEST_F(MonitorDirectives, DumpShowsRowsOfSixteen) {
    // The product is cut to a byte: index 10h gives 110h, stored as 10h, and index 11h gives 121h,
    // stored as 21h. The second row of the dump expects these two.
    for (int i = 0; i < 0x20; i++) ram[0x300 + i] = uint8_t(i * 0x11);
    EXPECT_EQ(command("D 300,311"),
              (rows{"0300 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF",
                    "0310 10 21"}));
    // A single address dumps sixteen bytes from that address, not from a multiple of sixteen, and
    // the space after the letter may be left out.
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
    // These cover an unknown letter, missing arguments, a digit that is not hexadecimal, too many
    // arguments, a range that ends before it starts and a trailing comma. X is valid alone but
    // takes no argument.
    const char *lines[] = {"Q", "D", "D 1G", "D 1,2,3,4", "D 200,100", "F 1,2", "D 1,", "O 5", "X 1"};
    for (const char *line : lines) {
        // The row is noted before typing, because the question mark goes on the typed line itself
        // and the cursor has moved on by the time command() returns.
        int row = cursor_row();
        EXPECT_EQ(command(line), rows{}) << line;
        EXPECT_EQ(text_row(row), std::string("-->") + line + "?") << line;
    }
}

TEST_F(MonitorDirectives, EditingRemovesTheLastCharacter) {
    ram[0x300] = 0x42;
    int row = cursor_row();
    // The backspace takes back the X, so the directive runs as D, and the screen row keeps no
    // trace of the X.
    EXPECT_EQ(command("DX\b 300,300"), (rows{"0300 42"}));
    EXPECT_EQ(text_row(row), "-->D 300,300");
}

TEST_F(MonitorDirectives, ClearScreenKeyLeavesTheLineForAFreshPromptOnABlankScreen) {
    constexpr machine_key KEY_CLEAR_SCREEN = {0, 0x02, 0};  // СТР
    ram[0x300] = 0x42;
    command("D 300,300");
    type("D 3");
    press(KEY_CLEAR_SCREEN);
    run(SETTLE_STEPS);
    EXPECT_EQ(text_row(0), "");
    EXPECT_EQ(text_row(1), "-->");
    for (int row = 2; row < 25; row++) EXPECT_EQ(text_row(row), "") << row;
    EXPECT_EQ(cursor_row(), 1);
    EXPECT_EQ(cursor_column(), 3);
    // What was typed before it is gone: the next line is a directive of its own.
    EXPECT_EQ(command("D 300,300"), (rows{"0300 42"}));
}

TEST_F(MonitorDirectives, FillSearchCopyCompare) {
    // Both ends of a range are included: 300 to 30F is sixteen bytes, and the zero at 310h shows
    // that the fill stops there.
    command("F 300,30F,AA");
    for (int i = 0; i < 0x10; i++) EXPECT_EQ(ram[0x300 + i], 0xAA) << i;
    EXPECT_EQ(ram[0x310], 0x00);

    poke(0x400, {1, 2, 3, 2, 5});
    EXPECT_EQ(command("S 400,404,2"), (rows{"0401", "0403"}));
    EXPECT_EQ(command("S 400,404,7"), rows{});

    // Overlapping copies in both directions.
    poke(0x500, {1, 2, 3, 4, 5});
    // The target starts one byte above the source, so a copy from the low end would smear the
    // first byte into 1 1 1 1 1. It has to run from the high end down.
    command("T 500,503,501");
    EXPECT_EQ(std::vector<uint8_t>(&ram[0x500], &ram[0x505]), (std::vector<uint8_t>{1, 1, 2, 3, 4}));
    // Here the target lies below the source, and the safe direction is upwards. Address 504h is
    // outside the target, so its 4 stays and appears twice.
    command("T 501,504,500");
    EXPECT_EQ(std::vector<uint8_t>(&ram[0x500], &ram[0x505]), (std::vector<uint8_t>{1, 2, 3, 4, 4}));

    poke(0x600, {9, 8, 7});
    poke(0x700, {9, 0, 7});
    // A difference is shown as the address in the first block, the byte there and the byte in the
    // second block; equal bytes print nothing.
    EXPECT_EQ(command("C 600,602,700"), (rows{"0601 08 00"}));
}

TEST_F(MonitorDirectives, ModifyStoresOneByteAtATime) {
    poke(0x300, {0x11, 0x22, 0x33});
    int row = cursor_row();
    // The directive keeps asking for bytes until a full stop, so the line is sent with type() and
    // the prompt is expected at the very end.
    type("M 300\r");
    EXPECT_EQ(text_row(row + 1), "0300 11");
    type("AB\r");
    EXPECT_EQ(ram[0x300], 0xAB);
    EXPECT_EQ(text_row(row + 1), "0300 11 AB");
    EXPECT_EQ(text_row(row + 2), "0301 22");
    type("\r");  // goes on, leaves 22h
    EXPECT_EQ(text_row(row + 3), "0302 33");
    // One digit is enough for a byte, stored as 05h. The full stop then leaves at 0303h without
    // changing that byte.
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
    // 20Bh is the address of the STA instruction: the four loads before it take 2 + 3 + 3 + 3 = 11
    // bytes. All registers are loaded at the stop, but 280h is not yet written.
    rows shown = command("G 200,20B");
    ASSERT_EQ(shown.size(), 1u);
    const std::string &regs = shown[0];
    for (const char *want : {"PC=020B", "AF=12", "BC=3456", "DE=789A", "HL=BCDE", "SP="})
        EXPECT_NE(regs.find(want), std::string::npos) << want << " in " << regs;
    // 32h is the STA opcode, back in place after the stop.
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
    // The block is 256 zero bytes, E6h, the start and end addresses with the high byte first, the
    // data, two zeros, E6h again and the checksum, high byte first.
    std::vector<uint8_t> want(256, 0x00);
    for (uint8_t b : {0xE6, 0x03, 0x00, 0x03, 0x03, 0xFF, 0xFF, 0x01, 0x80, 0x00, 0x00, 0xE6, 0x00, 0x7F})
        want.push_back(b);
    EXPECT_EQ(tape.buffer, want);
}

// In auto mode the save is written out once a slice ends more than a second of
// machine time after its last bit, however fast the host runs that second: the
// settling after the directive runs several such seconds.
// The finished captures in the current directory, and with growing the files
// still growing too.
std::vector<std::string> capture_files(bool growing = false) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind("tape-", 0) == 0 &&
            (growing || entry.path().extension() != ".part"))
            names.push_back(entry.path().string());
    return names;
}

TEST_F(MonitorDirectives, AutoModeWritesTheSaveOutAfterASecondOfMachineTime) {
    for (const std::string &name : capture_files(true)) std::remove(name.c_str());
    tape.auto_mode = true;
    poke(0x300, {0xFF, 0xFF, 0x01, 0x80});
    EXPECT_EQ(command("O 300,303"), rows{"007F"});
    EXPECT_TRUE(tape.buffer.empty());
    EXPECT_TRUE(tape.recording) << "the next capture is open";
    EXPECT_TRUE(tape.file_name.empty()) << "and named only when its save begins";
    std::string want(256, '\0');
    want += std::string("\xE6\x03\x00\x03\x03\xFF\xFF\x01\x80\x00\x00\xE6\x00\x7F", 14);
    const std::vector<std::string> written = capture_files();
    ASSERT_EQ(written.size(), 1u);
    std::ifstream file(written[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), want);
    std::remove(written[0].c_str());
}

// What the machine saved, as the capture file holds it, loads back where it came
// from, and its checksum agrees with the monitor's.
std::string loader_said;
void collect_report(const std::string &text) { loader_said += text; }

TEST_F(MonitorDirectives, ASavedCaptureLoadsBack) {
    // The block contains E6h and 00h, the values that also mark and pad the format, so the loader
    // must not take them for structure.
    const std::vector<uint8_t> block = {0x3E, 0xE6, 0x00, 0xFF, 0xC9, 0x80};
    poke(0x4F00, block);
    command("O 4F00,4F05");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before load_program() opens it.
    std::ofstream("saved.tap", std::ios::binary)
        .write(reinterpret_cast<const char *>(tape.buffer.data()), std::streamsize(tape.buffer.size()));
    // The source is overwritten with 55h, so the comparison below can succeed only if the loader
    // put the bytes back.
    poke(0x4F00, std::vector<uint8_t>(block.size(), 0x55));
    loader_said.clear();
    report_set_sink(collect_report);
    load_program("saved.tap");
    report_set_sink(nullptr);
    std::remove("saved.tap");
    EXPECT_EQ(std::vector<uint8_t>(ram + 0x4F00, ram + 0x4F06), block);
    EXPECT_EQ(loader_said, cp866("Файл           : saved.tap\nНачальный адрес: 4F00\nКонечный адрес : 4F05\n"))
        << "no checksum line";
}

// With no tape data the directive does not return by itself; the space key breaks it off and a new
// prompt appears on the next row.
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
