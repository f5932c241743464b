// Playing a signal into the tape input line, bit 4 of 8002h, in machine time.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include "cpu/cpu.h"
#include "bus/bus.h"
#include "machine/keyboard.h"
#include "tape/tape.h"
#include "tape/tape_media.h"
#include "tape/tape_player.h"
#include "tape_support.h"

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

// The player makes its signal as it plays; it must be the signal made beforehand
// at every moment: each half-bit's first and last cycle, and a look back in time.
void expect_plays_as(const tape_media &media, const tape_signal &made, const char *what) {
    ASSERT_TRUE(tape_media_ok(media)) << what;
    const int64_t start = 777;
    tape_player_start(media, start);
    EXPECT_EQ(tape_player.length, made.length) << what;
    int64_t wrong = 0, first_wrong = -1;
    auto check = [&](int64_t t) {
        if (tape_player_level(start + t) != tape_signal_level(made, t)) {
            if (first_wrong < 0) first_wrong = t;
            wrong++;
        }
    };
    for (int64_t t = 0; t < made.length; t += TAPE_HALF_BIT_CYCLES / 4) check(t);
    for (int64_t edge : made.edges) {
        check(edge - 1);
        check(edge);
    }
    check(made.length / 2);  // back in time
    for (int64_t t = made.length / 2; t < made.length; t += 97) check(t);
    EXPECT_EQ(wrong, 0) << what << ", first at cycle " << first_wrong;
    EXPECT_EQ(tape_player_level(start + made.length), TAPE_IDLE_LEVEL) << what;
    tape_player_stop();
}

std::vector<uint8_t> random_bytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t &b : bytes) b = uint8_t(random());
    return bytes;
}

TEST_F(TapePlayer, TapesPlayAsTheirSignalsMadeBeforehand) {
    // A capture longer than the window a file is read by, from the file itself.
    std::vector<uint8_t> capture(TAPE_LEADER_MIN + 3 * TAPE_SOURCE_WINDOW + 123, 0);
    const std::vector<uint8_t> noise = random_bytes(capture.size() - TAPE_LEADER_MIN, 7);
    std::copy(noise.begin(), noise.end(), capture.begin() + TAPE_LEADER_MIN);
    std::ofstream("capture.tap", std::ios::binary).write(reinterpret_cast<const char *>(capture.data()), long(capture.size()));
    const int fd = open("capture.tap", O_RDONLY);
    ASSERT_GE(fd, 0);
    const tape_media from_file = tape_media_of("capture.tap", tape_source_reading(fd, int64_t(capture.size())));
    EXPECT_EQ(from_file.kind, tape_media_kind::capture);
    expect_plays_as(from_file, tape_encode_bytes(capture), "a capture read from its file");
    std::remove("capture.tap");

    const std::string program("\x12\x00\x12\x03\xAA\x55\x00\xFF", 8);
    expect_plays_as(tape_media_from_file("p.rk", program), tape_encode_bytes(tape_file_bytes(program).bytes),
                    "a program file");

    // Recordings with hiss, an offset, clicks of noise in the other channel, fast and slow.
    const tape_signal written = tape_test::written_by_monitor(random_bytes(300, 3));
    const tape_test::recording_form forms[] = {
        {44100, 16, 2, 0.4, 0.1, 0.05, 1.0},
        {22050, 8, 1, 0.3, -0.2, 0.02, 1.2},
        {8000, 16, 1, 0.5, 0.0, 0.1, 0.8},
    };
    for (const auto &form : forms) {
        const std::string wav = tape_test::recorded_wav(written, form);
        expect_plays_as(tape_media_from_file("r.wav", wav), tape_wav_decode(wav).signal, "a recording");
    }
}

// A copy of the player (a copy of the machine) plays on from where it was, and
// shares the file's bytes rather than holding them again.
TEST_F(TapePlayer, ACopyPlaysOnFromWhereItWas) {
    const tape_signal written = tape_test::written_by_monitor(random_bytes(50, 5));
    const std::string wav = tape_test::recorded_wav(written, {44100, 16, 1, 0.4, 0, 0.02, 1.0});
    const tape_signal made = tape_wav_decode(wav).signal;
    tape_player_start(tape_media_from_file("r.wav", wav), 0);
    for (int64_t t = 0; t < made.length / 3; t += 50) tape_player_level(t);
    const tape_player_state copy = tape_player;
    EXPECT_EQ(copy.source.get(), tape_player.source.get());
    for (int64_t t = made.length / 3; t < made.length; t += 50) ASSERT_EQ(tape_player_level(t), tape_signal_level(made, t)) << t;
    tape_player = copy;
    for (int64_t t = made.length / 3; t < made.length; t += 50) ASSERT_EQ(tape_player_level(t), tape_signal_level(made, t)) << t;
}

}  // namespace
