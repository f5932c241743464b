// The monitor's subroutine table, each entry called from a small routine.
#include <gtest/gtest.h>
#include "tape/tape_signal.h"
#include <vector>
#include "firmware_support.h"
#include "storage/program_loader.h"

using namespace firmware;

namespace {

// The entry addresses are multiples of three bytes apart, three being the length of an 8080 JMP or
// CALL.
constexpr uint16_t READ_KEY = 0xF803;
constexpr uint16_t READ_TAPE_BYTE = 0xF806;
constexpr uint16_t PRINT = 0xF809;
constexpr uint16_t WRITE_TAPE_BYTE = 0xF80C;
constexpr uint16_t PRINT_TOO = 0xF80F;
constexpr uint16_t KEY_STATUS = 0xF812;
constexpr uint16_t PRINT_HEX = 0xF815;
constexpr uint16_t PRINT_STRING = 0xF818;
constexpr uint16_t SCAN_KEY = 0xF81B;
constexpr uint16_t CURSOR_POSITION = 0xF81E;
constexpr uint16_t CHARACTER_AT_CURSOR = 0xF821;
constexpr uint16_t WRITE_TAPE_BLOCK = 0xF827;
constexpr uint16_t CHECKSUM = 0xF82A;
constexpr uint16_t PROGRAM_DISPLAY = 0xF82D;
constexpr uint16_t GET_TOP = 0xF830;
constexpr uint16_t SET_TOP = 0xF833;
constexpr uint8_t ESC = 0x1B;

class MonitorEntries : public testing::Test {
protected:
    void SetUp() override { boot(); }

    // The entry takes its character in C. A failed ASSERT here leaves just this helper, and the
    // calling test goes on.
    static void print(uint8_t code) {
        cpu.C = code;
        ASSERT_TRUE(call_entry(PRINT));
    }
    static void print(const std::vector<uint8_t> &codes) {
        for (uint8_t code : codes) print(code);
    }
    // The escape sequence takes the row before the column, both offset by 20h: column 63, row 24
    // is sent as 1B 59 38 5F. It goes through the monitor's own print entry, so tests that
    // position the cursor rely on that sequence working.
    static void move_to(int column, int row) {
        print({ESC, 'Y', uint8_t(0x20 + row), uint8_t(0x20 + column)});
    }
    // Turns text coordinates into a buffer address. The text area is inset in a larger buffer,
    // hence the first row and column added before the row is multiplied out.
    static uint16_t cell(int column, int row) {
        return uint16_t(SCREEN_32 + (row + FIRST_TEXT_ROW) * BUFFER_COLUMNS + column + FIRST_TEXT_COLUMN);
    }
    // The work area and the controller agree on where the cursor is.
    static void expect_cursor(int column, int row, const char *name) {
        EXPECT_EQ(cursor_column(), column) << name;
        EXPECT_EQ(cursor_row(), row) << name;
        // The work area holds the cursor as an address, low byte first.
        EXPECT_EQ(ram[CURSOR_ADDRESS] | ram[CURSOR_ADDRESS + 1] << 8, cell(column, row)) << name;
        EXPECT_EQ(machine_video.cursor_column, column + FIRST_TEXT_COLUMN) << name;
        EXPECT_EQ(machine_video.cursor_row, row + FIRST_TEXT_ROW) << name;
    }
};

TEST_F(MonitorEntries, PrintMovesTheCursorForEveryControlCode) {
    // Columns run from 0 to 63 and rows from 0 to 24. Cursor moves wrap at the edges: down from
    // row 24 goes to row 0 without scrolling. A position off the screen leaves the cursor alone,
    // and an unknown escape swallows its letter, so of ESC Q Z just the Z is printed and the
    // column goes from 5 to 6.
    struct {
        const char *name;
        int column, row;
        std::vector<uint8_t> codes;
        int want_column, want_row;
    } cases[] = {
        {"character", 5, 2, {'A'}, 6, 2},
        {"character at column 63 wraps", 63, 2, {'A'}, 0, 3},
        {"bell", 5, 2, {0x07}, 5, 2},
        {"left", 5, 2, {0x08}, 4, 2},
        {"left from column 0", 0, 2, {0x08}, 63, 1},
        {"right", 5, 2, {0x18}, 6, 2},
        {"right from column 63", 63, 2, {0x18}, 0, 3},
        {"up", 5, 2, {0x19}, 5, 1},
        {"up from row 0", 5, 0, {0x19}, 5, 24},
        {"down", 5, 2, {0x1A}, 5, 3},
        {"down from row 24", 5, 24, {0x1A}, 5, 0},
        {"home", 5, 2, {0x0C}, 0, 0},
        {"carriage return", 5, 2, {0x0D}, 0, 2},
        {"line feed", 5, 2, {0x0A}, 5, 3},
        {"escape Y", 5, 2, {ESC, 'Y', 0x20 + 24, 0x20 + 63}, 63, 24},
        {"escape Y off the screen", 5, 2, {ESC, 'Y', 0x20 + 25, 0x20}, 5, 2},
        {"other escape is dropped", 5, 2, {ESC, 'Q', 'Z'}, 6, 2},
    };
    for (const auto &c : cases) {
        // Each case sets its own starting position, so the result of one does not carry into the
        // next.
        move_to(c.column, c.row);
        print(c.codes);
        expect_cursor(c.want_column, c.want_row, c.name);
    }
    move_to(10, 4);
    print('Z');
    EXPECT_EQ(ram[cell(10, 4)], 'Z');
    EXPECT_EQ(ram[cell(11, 4)], ' ');
}

TEST_F(MonitorEntries, PrintKeepsEveryRegister) {
    for (uint16_t entry : {PRINT, PRINT_TOO}) {
        cpu.A = 0x11;
        // The low byte is C, so both entries print 41h, the letter A, while the other registers
        // hold values that would show a change.
        cpu.BC = 0x2241;
        cpu.DE = 0x3344;
        cpu.HL = 0x5566;
        ASSERT_TRUE(call_entry(entry));
        EXPECT_EQ(cpu.A, 0x11);
        EXPECT_EQ(cpu.BC, 0x2241);
        EXPECT_EQ(cpu.DE, 0x3344);
        EXPECT_EQ(cpu.HL, 0x5566);
        EXPECT_EQ(cpu.SP, CALLER_STACK);
    }
}

TEST_F(MonitorEntries, EntriesKeepTheRegistersThatAreNotResults) {
    // Bits for the registers an entry may change because it returns something in them; 0 means
    // that it must keep them all.
    enum { A = 1, BC = 2, DE = 4, HL = 8 };
    const char text[] = "OK";
    // The copy includes the terminating zero, which marks the end for the string entry.
    std::copy(text, text + sizeof text, &ram[0x300]);
    // The two entries that read a key or a tape byte are left out, since they wait for input that
    // this test does not give.
    struct {
        uint16_t entry;
        int results;
    } cases[] = {
        {PRINT, 0},          {WRITE_TAPE_BYTE, 0}, {PRINT_TOO, 0},     {KEY_STATUS, A},
        {PRINT_HEX, 0},      {PRINT_STRING, 0},    {SCAN_KEY, A},      {CURSOR_POSITION, HL},
        {CHARACTER_AT_CURSOR, A}, {WRITE_TAPE_BLOCK, 0}, {CHECKSUM, BC}, {PROGRAM_DISPLAY, 0},
        {GET_TOP, HL},       {SET_TOP, 0},
    };
    for (const auto &c : cases) {
        // HL and DE make a two-byte block of text for the tape and checksum entries.
        cpu.A = 0x5A;
        // C is 41h, a printable letter for the entries that take a character or a byte there.
        cpu.BC = 0x2041;
        cpu.DE = 0x0301;
        cpu.HL = 0x0300;
        ASSERT_TRUE(call_entry(c.entry)) << std::hex << c.entry;
        // A is compared without the flags, so an entry is free to change those.
        if (!(c.results & A)) {
            EXPECT_EQ(cpu.A, 0x5A) << std::hex << c.entry;
        }
        if (!(c.results & BC)) {
            EXPECT_EQ(cpu.BC, 0x2041) << std::hex << c.entry;
        }
        if (!(c.results & DE)) {
            EXPECT_EQ(cpu.DE, 0x0301) << std::hex << c.entry;
        }
        if (!(c.results & HL)) {
            EXPECT_EQ(cpu.HL, 0x0300) << std::hex << c.entry;
        }
        EXPECT_EQ(cpu.SP, CALLER_STACK) << std::hex << c.entry;
    }
}

TEST_F(MonitorEntries, LineFeedOnTheLastRowScrolls) {
    // The screen is cleared first, because the rows are compared whole and the monitor's start-up
    // text would be in them.
    print(0x1F);
    move_to(0, 1);
    print('T');
    move_to(0, 24);
    print('B');
    // Line feed on row 24 scrolls and keeps the column: B left the cursor in column 1, and it
    // stays there. T moves from row 1 to row 0 and B from row 24 to row 23.
    print(0x0A);
    expect_cursor(1, 24, "line feed");
    EXPECT_EQ(text_row(0), "T");
    EXPECT_EQ(text_row(23), "B");
    EXPECT_EQ(text_row(24), "");
    // A character past the end of the last row scrolls too.
    move_to(63, 24);
    print('E');
    expect_cursor(0, 24, "wrap");
    EXPECT_EQ(text_row(23), std::string(63, ' ') + "E");
    EXPECT_EQ(text_row(22), "B");
}

TEST_F(MonitorEntries, ClearScreenBlanksTheWholeBufferAndHomes) {
    // The mark goes into the first byte of the buffer, so the clear has to start there and not at
    // the first text cell.
    ram[SCREEN_32] = 'x';
    move_to(7, 7);
    print(0x1F);
    expect_cursor(0, 0, "clear");
    for (int i = 0; i < BUFFER_COLUMNS * 30; i++) ASSERT_EQ(ram[SCREEN_32 + i], ' ') << i;
}

TEST_F(MonitorEntries, CursorQueriesAndHexAndStrings) {
    move_to(40, 10);
    ASSERT_TRUE(call_entry(CURSOR_POSITION));
    // The position comes back with the row in H and the column in L, the reverse of the order in
    // move_to().
    EXPECT_EQ(cpu.H, 10);
    EXPECT_EQ(cpu.L, 40);

    cpu.A = 0x3C;
    ASSERT_TRUE(call_entry(PRINT_HEX));
    EXPECT_EQ(cpu.A, 0x3C);
    // The query did not move the cursor, so the digits start at column 40, and the string printed
    // next follows them at column 42.
    EXPECT_EQ(text_row(10).substr(40), "3C");

    const char text[] = "HI THERE";
    std::copy(text, text + sizeof text, &ram[0x300]);
    cpu.HL = 0x300;
    ASSERT_TRUE(call_entry(PRINT_STRING));
    EXPECT_EQ(cpu.HL, 0x300);
    EXPECT_EQ(text_row(10).substr(40), "3CHI THERE");

    // Stepping left puts the cursor on the final E, which the entry then reads without changing
    // the screen.
    print(0x08);
    ASSERT_TRUE(call_entry(CHARACTER_AT_CURSOR));
    EXPECT_EQ(cpu.A, 'E');
}

// The checksum as the block format defines it.
uint16_t checksum_model(const std::vector<uint8_t> &bytes) {
    uint8_t low = 0, high = 0;
    for (size_t i = 0; i < bytes.size(); i++) {
        unsigned sum = low + bytes[i];
        low = uint8_t(sum);
        // The high byte adds the data and the carry out of the low byte, except for the last byte.
        // For FF FF 01 80 the low byte goes FF, FE, FF, 7F and the high byte FF, FF, 00, after
        // which 80h is left out of it: 007F.
        if (i + 1 < bytes.size()) high = uint8_t(high + bytes[i] + (sum >> 8));
    }
    return uint16_t(high << 8 | low);
}

TEST_F(MonitorEntries, ChecksumCarriesIntoTheHighByteButForTheLastByte) {
    // 300 bytes make the block cross a 256-byte page and the sums overflow many times. The
    // one-byte block is the other extreme: its only byte is also its last, so the high byte stays
    // 0.
    std::vector<uint8_t> ramp(300);
    for (size_t i = 0; i < ramp.size(); i++) ramp[i] = uint8_t(i * 7 + 200);
    std::vector<std::vector<uint8_t>> blocks = {{0x42}, {0xFF, 0xFF, 0x01, 0x80}, ramp};
    EXPECT_EQ(checksum_model(blocks[1]), 0x007F);
    for (const auto &block : blocks) {
        std::copy(block.begin(), block.end(), &ram[0x1000]);
        cpu.HL = 0x1000;
        // DE is the address of the last byte, not the one after it, hence the minus one.
        cpu.DE = uint16_t(0x1000 + block.size() - 1);
        ASSERT_TRUE(call_entry(CHECKSUM));
        EXPECT_EQ(cpu.BC, checksum_model(block)) << block.size();
        // The loader's own function is held to the same result, so a block saved by the monitor
        // passes its check.
        EXPECT_EQ(tape_checksum(block.data(), block.size()), cpu.BC) << "the loader's";
        EXPECT_EQ(cpu.HL, 0x1000);
    }
}

TEST_F(MonitorEntries, TopOfMemory) {
    ASSERT_TRUE(call_entry(GET_TOP));
    EXPECT_EQ(cpu.HL, 0x75FF);
    cpu.HL = 0x4321;
    ASSERT_TRUE(call_entry(SET_TOP));
    // HL is zeroed so that the value set above cannot pass the check by merely having stayed in
    // the register.
    cpu.HL = 0;
    ASSERT_TRUE(call_entry(GET_TOP));
    EXPECT_EQ(cpu.HL, 0x4321);
}

TEST_F(MonitorEntries, ProgramDisplayAgainRestoresScreenAndCursor) {
    move_to(9, 9);
    // The controller and the screen address are spoiled, but the monitor's work area in memory is
    // not, and the entry has to restore the cursor from there.
    video_ports_reset();
    machine_video.screen_address = 0;
    ASSERT_TRUE(call_entry(PROGRAM_DISPLAY));
    EXPECT_EQ(machine_video.crt.screen_columns, 78);
    EXPECT_EQ(machine_video.crt.screen_rows, 30);
    EXPECT_EQ(machine_video.screen_address, SCREEN_32);
    expect_cursor(9, 9, "after reprogramming");
}

TEST_F(MonitorEntries, KeyStatusAndScanWithoutWaiting) {
    ASSERT_TRUE(call_entry(KEY_STATUS));
    EXPECT_EQ(cpu.A, 0x00);
    ASSERT_TRUE(call_entry(SCAN_KEY));
    // Scanning returns at once, with FFh for no key. Key status uses FFh for the opposite, a key
    // being down.
    EXPECT_EQ(cpu.A, 0xFF);

    keyboard_press(key_for('A'));
    ASSERT_TRUE(call_entry(KEY_STATUS));
    EXPECT_EQ(cpu.A, 0xFF);
    cpu.BC = 0x1234;
    ASSERT_TRUE(call_entry(SCAN_KEY));
    EXPECT_EQ(cpu.A, 'A');
    EXPECT_EQ(cpu.BC, 0x1234);
    keyboard_release(key_for('A'));

    keyboard_press(KEY_ALPHABET);  // the alphabet key
    ASSERT_TRUE(call_entry(SCAN_KEY));
    // The alphabet key has a code of its own, FEh, although it types no character.
    EXPECT_EQ(cpu.A, 0xFE);
    keyboard_release(KEY_ALPHABET);
}

TEST_F(MonitorEntries, ReadKeyWaitsDebouncesAndRepeats) {
    // False means that the step limit ran out. The processor is still inside the monitor's wait,
    // so after the key goes down the test continues with run_until() instead of calling again;
    // CALLER + 3 is the address after the three-byte CALL.
    EXPECT_FALSE(call_entry(READ_KEY, 200000)) << "returned with no key down";
    keyboard_press(key_for('B'));
    ASSERT_TRUE(run_until(CALLER + 3, KEY_STEPS));
    EXPECT_EQ(cpu.A, 'B');
    // Held: a second B after the repeat delay (over half a second at 2 MHz),
    // then more at a shorter interval.
    int64_t start = cpu.cycles;
    ASSERT_TRUE(call_entry(READ_KEY, 10000000));
    EXPECT_EQ(cpu.A, 'B');
    // The delay is measured in machine cycles from the first return, so the speed of the host does
    // not matter. A million cycles at 2 MHz is half a second.
    const int64_t first_delay = cpu.cycles - start;
    EXPECT_GT(first_delay, 1000000);
    start = cpu.cycles;
    ASSERT_TRUE(call_entry(READ_KEY, 10000000));
    EXPECT_EQ(cpu.A, 'B');
    // The next repeat has to take less than a quarter of the first delay.
    EXPECT_LT(cpu.cycles - start, first_delay / 4);
    // Let go, a new key comes at once.
    keyboard_release(key_for('B'));
    // The release must end the repeat, and the call is again left waiting, ready for the next key.
    EXPECT_FALSE(call_entry(READ_KEY, 200000));
    keyboard_press(key_for('C'));
    ASSERT_TRUE(run_until(CALLER + 3, KEY_STEPS));
    EXPECT_EQ(cpu.A, 'C');
    keyboard_release(key_for('C'));
}

TEST_F(MonitorEntries, AlphabetKeySwitchesTheIndicatorAndTheLetters) {
    // The call that times out leaves the monitor in its key loop, which handles the alphabet key:
    // it switches the indicator and keeps waiting without returning a code. The letter pressed
    // afterwards ends this same call.
    EXPECT_FALSE(call_entry(READ_KEY, 100000));
    press(KEY_ALPHABET);
    EXPECT_EQ(bus_devices.rus_lat_indicator, 1);
    keyboard_press(key_for('A'));
    ASSERT_TRUE(run_until(CALLER + 3, KEY_STEPS));
    EXPECT_EQ(cpu.A, 0x61) << "А in the Cyrillic alphabet";
    keyboard_release(key_for('A'));
    EXPECT_FALSE(call_entry(READ_KEY, 100000));
    press(KEY_ALPHABET);
    EXPECT_EQ(bus_devices.rus_lat_indicator, 0);
    keyboard_press(key_for('A'));
    ASSERT_TRUE(run_until(CALLER + 3, KEY_STEPS));
    EXPECT_EQ(cpu.A, 'A');
    keyboard_release(key_for('A'));
}

TEST_F(MonitorEntries, TapeBytesAndBlocksReachTheRecorder) {
    cpu.C = 0xA5;
    cpu.A = 0x77;
    ASSERT_TRUE(call_entry(WRITE_TAPE_BYTE));
    EXPECT_EQ(cpu.A, 0x77);
    // A single byte is recorded bare, with no leader or marker; those belong to the block entry.
    EXPECT_EQ(tape.buffer, std::vector<uint8_t>{0xA5});

    tape.buffer.clear();
    const std::vector<uint8_t> data = {0x10, 0xE6, 0x00, 0xFF};
    std::copy(data.begin(), data.end(), &ram[0x2000]);
    cpu.HL = 0x2000;
    cpu.DE = 0x2003;
    // The block entry takes the checksum from BC and writes it as given. BEEFh is not the sum of
    // this data, so finding it on the tape shows that nothing was recomputed.
    cpu.BC = 0xBEEF;
    ASSERT_TRUE(call_entry(WRITE_TAPE_BLOCK));
    std::vector<uint8_t> want(256, 0x00);
    for (uint8_t b : {0xE6, 0x20, 0x00, 0x20, 0x03}) want.push_back(b);
    want.insert(want.end(), data.begin(), data.end());
    for (uint8_t b : {0x00, 0x00, 0xE6, 0xBE, 0xEF}) want.push_back(b);
    EXPECT_EQ(tape.buffer, want);
    EXPECT_EQ(cpu.HL, 0x2000);
    EXPECT_EQ(cpu.DE, 0x2003);
    EXPECT_EQ(cpu.BC, 0xBEEF);
}

TEST_F(MonitorEntries, TapeReadEndsAtAKeyAndGoesBackToThePrompt) {
    int prompt_row = cursor_row();
    cpu.A = 0xFF;
    EXPECT_FALSE(call_entry(READ_TAPE_BYTE, 500000));
    press(KEY_SPACE);
    run(SETTLE_STEPS);
    // The key does not make the entry return: the routine that called it is abandoned and the
    // monitor prints a new prompt.
    EXPECT_NE(cpu.PC, CALLER + 3);
    EXPECT_EQ(cursor_row(), prompt_row + 1);
    EXPECT_EQ(text_row(cursor_row()), "-->");
}

}  // namespace
