// Playing a signal into the tape input line, bit 4 of 8002h, in machine time.
#include <gtest/gtest.h>
#include <vector>
#include "cpu/cpu.h"
#include "bus/bus.h"
#include "machine/keyboard.h"
#include "tape/tape.h"
#include "tape/tape_player.h"

namespace {

class TapePlayer : public testing::Test {
protected:
    void SetUp() override {
        keyboard_reset();
        tape_player_stop();
        tape.auto_mode = false;
        tape.recording = false;
    }
    void TearDown() override {
        tape_player_stop();
        keyboard_reset();
    }

    // Edges at 100 and 300 cycles, over at 500: 1 until 100, 0 until 300, 1 until 500.
    static tape_signal pulse() {
        tape_signal signal;
        signal.edges = {100, 300};
        signal.length = 500;
        return signal;
    }
};

TEST_F(TapePlayer, PlaysFromItsStartCycle) {
    EXPECT_EQ(tape_player_level(0), TAPE_IDLE_LEVEL) << "nothing in the player";
    const int64_t start = 1000000;
    tape_player_start(pulse(), start);
    struct {
        int64_t at;
        int level;
    } cases[] = {
        {start - 1, 1}, {start, 1}, {start + 99, 1}, {start + 100, 0}, {start + 299, 0},
        {start + 300, 1}, {start + 150, 0},  // a look back in time
        {start + 100, 0}, {start + 499, 1}, {start + 500, 1},
    };
    for (auto c : cases) EXPECT_EQ(tape_player_level(c.at), c.level) << c.at - start;
}

TEST_F(TapePlayer, TheLineIdlesWhenTheSignalEndsLow) {
    tape_signal low;
    low.edges = {0};
    low.length = 50;
    tape_player_start(low, 0);
    EXPECT_EQ(tape_player_level(49), 0);
    EXPECT_TRUE(tape_player_playing(49));
    EXPECT_EQ(tape_player_level(50), TAPE_IDLE_LEVEL) << "played out";
    EXPECT_FALSE(tape_player_playing(50));
    EXPECT_TRUE(tape_player.loaded) << "still in the player, to show how far it got";
}

TEST_F(TapePlayer, StopTakesTheSignalOut) {
    tape_player_start(pulse(), 0);
    EXPECT_EQ(tape_player_level(200), 0);
    tape_player_stop();
    EXPECT_EQ(tape_player_level(200), TAPE_IDLE_LEVEL);
    EXPECT_FALSE(tape_player_playing(200));
    EXPECT_EQ(tape_player_position(200), 0);
}

TEST_F(TapePlayer, ProgressInCyclesAndBytes) {
    tape_player_start(tape_encode_bytes(std::vector<uint8_t>(10, 0x5A)), 5000);
    struct {
        int64_t at;
        int64_t position;
        size_t bytes;
    } cases[] = {
        {0, 0, 0},
        {5000 + TAPE_BYTE_CYCLES - 1, TAPE_BYTE_CYCLES - 1, 0},
        {5000 + 3 * TAPE_BYTE_CYCLES, 3 * TAPE_BYTE_CYCLES, 3},
        {5000 + 100 * TAPE_BYTE_CYCLES, 10 * TAPE_BYTE_CYCLES, 10},
    };
    for (auto c : cases) {
        EXPECT_EQ(tape_player_position(c.at), c.position) << c.at;
        EXPECT_EQ(tape_player_bytes_played(c.at), c.bytes) << c.at;
    }
}

TEST_F(TapePlayer, Bit4Of8002hIsTheTapeTheRestThePortAsBefore) {
    cpu.cycles = 0;
    EXPECT_EQ(bus_read_byte(KEYBOARD_PORT_C), 0xFF) << "idle tape reads 1";
    tape_player_start(pulse(), 0);
    cpu.cycles = 200;
    EXPECT_EQ(bus_read_byte(KEYBOARD_PORT_C), 0xEF);
    keyboard_press({0, 0, LINE_CONTROL});  // УС, bit 6
    EXPECT_EQ(bus_read_byte(KEYBOARD_PORT_C), 0xAF);
    cpu.cycles = 400;
    EXPECT_EQ(bus_read_byte(KEYBOARD_PORT_C), 0xBF);
    EXPECT_EQ(bus_read_byte(0x9002), ram[0x9002]) << "the mirror is plain memory, as before";
    cpu.cycles = 200;
    bus_write_byte(KEYBOARD_PORT_C, 0x00);  // the output line has nothing to do with it
    EXPECT_EQ(bus_read_byte(KEYBOARD_PORT_C), 0xAF);
}

}  // namespace
