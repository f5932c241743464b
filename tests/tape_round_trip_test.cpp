// Blocks the built-in monitor writes with O come back through its I, played from
// the capture, from a program file and from WAV recordings of the capture.
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "firmware_support.h"
#include "storage/program_saver.h"
#include "tape/tape_player.h"
#include "tape/tape_signal.h"
#include "tape/tape_wav_capture.h"
#include "tape/wav.h"
#include "tape_support.h"

using namespace firmware;

namespace {

using rows = std::vector<std::string>;
using bytes = std::vector<uint8_t>;

constexpr uint16_t BLOCK_START = 0x1000;
constexpr uint16_t BLOCK_END = 0x10FF;
constexpr int BLOCK_SIZE = BLOCK_END - BLOCK_START + 1;
// The monitor reads a block of this size well within this many instructions.
constexpr long READ_STEPS = 6000000;

bytes block_contents() {
    bytes block(BLOCK_SIZE);
    for (int i = 0; i < BLOCK_SIZE; i++) block[size_t(i)] = uint8_t(i * 73 + (i >> 3));
    block[0] = 0xE6;  // the sync byte inside the data must not confuse the reader
    block[1] = 0x00;
    return block;
}

std::string hex4(unsigned value) {
    char text[8];
    snprintf(text, sizeof text, "%04X", value);
    return text;
}

class TapeRoundTrip : public testing::Test {
protected:
    // The block saved with O into a capture and, with tape wav on, the WAV beside it.
    static void SetUpTestSuite() {
        boot();
        tape_wav_capture.on = true;
        tape.file_name = "round-trip.tap";
        bytes block = block_contents();
        std::copy(block.begin(), block.end(), &ram[BLOCK_START]);
        rows printed = command("O " + hex4(BLOCK_START) + "," + hex4(BLOCK_END));
        checksum_row = printed.empty() ? "" : printed.back();
        capture = new bytes(tape.buffer);
        tape_stop_recording();
        tape_wav_capture = tape_wav_capture_state();
        std::ifstream file("round-trip.wav", std::ios::binary);
        wav_beside = new std::string(std::istreambuf_iterator<char>(file), {});
    }
    static void TearDownTestSuite() {
        delete capture;
        delete wav_beside;
        capture = nullptr;
        wav_beside = nullptr;
        remove("round-trip.tap");
        remove("round-trip.wav");
    }
    void SetUp() override {
        boot();
        std::fill(&ram[BLOCK_START], &ram[BLOCK_END + 1], 0x55);
    }
    void TearDown() override { tape_player_stop(); }

    // Plays the signal from now, runs I, and returns what it printed.
    static rows read_back(tape_signal signal) {
        tape_player_start(std::move(signal), cpu.cycles);
        int first = cursor_row() + 1;
        type("I\r");
        run(READ_STEPS);
        rows printed;
        for (int row = first; row < cursor_row(); row++) printed.push_back(text_row(row));
        EXPECT_EQ(text_row(cursor_row()), "-->") << "I has finished";
        return printed;
    }

    static void expect_block_read(const rows &printed) {
        ASSERT_FALSE(printed.empty());
        std::string expected = hex4(BLOCK_START) + " " + hex4(BLOCK_END) + " " + checksum_row;
        EXPECT_EQ(printed[0].substr(0, expected.size()), expected);
        EXPECT_EQ(bytes(&ram[BLOCK_START], &ram[BLOCK_END + 1]), block_contents());
    }

    static std::string capture_file() { return std::string(capture->begin(), capture->end()); }

    static inline bytes *capture;
    static inline std::string *wav_beside;
    static inline std::string checksum_row;
};

TEST_F(TapeRoundTrip, TheCaptureIsTheMonitorsBlock) {
    ASSERT_EQ(capture->size(), TAPE_LEADER_BYTES + 1 + 4 + BLOCK_SIZE + 3 + 2);
    tape_file_result file = tape_file_bytes(capture_file());
    EXPECT_TRUE(file.capture);
    EXPECT_EQ(file.bytes, *capture) << "a capture plays as it was written";
    uint16_t sum = tape_checksum(block_contents().data(), BLOCK_SIZE);
    EXPECT_EQ(checksum_row, hex4(sum));
}

// The playback speed is the one the monitor writes at: the two writes of every bit
// lie TAPE_HALF_BIT_CYCLES apart.
TEST_F(TapeRoundTrip, PlaybackKeepsTheMonitorsHalfBit) {
    constexpr uint8_t OP_STA = 0x32;
    constexpr uint16_t WRITE_TAPE_BYTE = 0xF80C;
    for (uint8_t byte : {0x00, 0xA5, 0xFF}) {
        std::vector<int64_t> writes;
        ram[CALLER] = OP_CALL;
        ram[CALLER + 1] = uint8_t(WRITE_TAPE_BYTE);
        ram[CALLER + 2] = uint8_t(WRITE_TAPE_BYTE >> 8);
        ram[CALLER + 3] = OP_HLT;
        cpu.SP = CALLER_STACK;
        cpu.PC = CALLER;
        cpu.C = byte;
        for (long i = 0; i < KEY_STEPS && cpu.PC != CALLER + 3; i++) {
            const uint16_t pc = cpu.PC;
            const bool writes_the_line = ram[pc] == OP_STA && ram[pc + 1] == 0x02 && ram[pc + 2] == 0x80;
            step();
            if (writes_the_line) writes.push_back(cpu.cycles);
        }
        ASSERT_EQ(writes.size(), 16u) << int(byte);
        for (size_t i = 0; i < writes.size(); i += 2)
            EXPECT_EQ(writes[i + 1] - writes[i], TAPE_HALF_BIT_CYCLES) << int(byte) << " bit " << i / 2;
    }
}

// Recordings are brought to the pace the monitor writes its leader at.
TEST_F(TapeRoundTrip, TheLeaderPaceIsTheMonitors) {
    constexpr uint16_t WRITE_TAPE_BLOCK = 0xF827;
    ram[CALLER] = OP_CALL;
    ram[CALLER + 1] = uint8_t(WRITE_TAPE_BLOCK);
    ram[CALLER + 2] = uint8_t(WRITE_TAPE_BLOCK >> 8);
    ram[CALLER + 3] = OP_HLT;
    cpu.SP = CALLER_STACK;
    cpu.PC = CALLER;
    cpu.HL = BLOCK_START;
    cpu.DE = BLOCK_START;
    std::vector<int64_t> writes;
    constexpr size_t LEADER_WRITES = TAPE_LEADER_BYTES * 16;
    for (long i = 0; i < SETTLE_STEPS && writes.size() < LEADER_WRITES; i++) {
        const uint16_t pc = cpu.PC;
        const bool writes_the_line = ram[pc] == 0x32 && ram[pc + 1] == 0x02 && ram[pc + 2] == 0x80;
        step();
        if (writes_the_line) writes.push_back(cpu.cycles);
    }
    ASSERT_EQ(writes.size(), LEADER_WRITES);
    for (size_t i = 16; i < writes.size(); i += 16)
        ASSERT_EQ(writes[i] - writes[i - 16], TAPE_MONITOR_LEADER_BYTE_CYCLES) << i / 16;
}

TEST_F(TapeRoundTrip, ACaptureComesBackThroughI) {
    expect_block_read(read_back(tape_encode_bytes(tape_file_bytes(capture_file()).bytes)));
}

TEST_F(TapeRoundTrip, AProgramFileComesBackThroughI) {
    // Start, end and the bytes only: no leader, no sync byte, no checksum.
    std::string program = capture_file().substr(TAPE_LEADER_BYTES + 1, 4 + BLOCK_SIZE);
    tape_file_result file = tape_file_bytes(program);
    ASSERT_EQ(file.error, tape_file_error::none);
    EXPECT_FALSE(file.capture);
    EXPECT_EQ(file.bytes, *capture) << "built into the block the monitor writes";
    expect_block_read(read_back(tape_encode_bytes(file.bytes)));
}

TEST_F(TapeRoundTrip, ASavedProgramFileComesBackThroughI) {
    bytes block = block_contents();
    std::copy(block.begin(), block.end(), &ram[BLOCK_START]);
    remove("saved.rk");
    ASSERT_EQ(save_program(".", "saved.rk", ram, BLOCK_START, BLOCK_END), save_error::none);
    std::fill(&ram[BLOCK_START], &ram[BLOCK_END + 1], 0x55);
    std::ifstream file("saved.rk", std::ios::binary);
    tape_file_result saved = tape_file_bytes(std::string(std::istreambuf_iterator<char>(file), {}));
    remove("saved.rk");
    ASSERT_EQ(saved.error, tape_file_error::none);
    EXPECT_EQ(saved.bytes, *capture) << "the block the monitor writes";
    expect_block_read(read_back(tape_encode_bytes(saved.bytes)));
}

TEST_F(TapeRoundTrip, ACaptureWithAByteChangedShowsBothChecksums) {
    bytes changed = *capture;
    const size_t first_data = TAPE_LEADER_BYTES + 1 + 4;
    changed[first_data + 10] ^= 0x01;
    rows printed = read_back(tape_encode_bytes(changed));
    bytes block = block_contents();
    block[10] ^= 0x01;
    const std::string sum_read = checksum_row, sum_of_bytes = hex4(tape_checksum(block.data(), block.size()));
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed[0], hex4(BLOCK_START) + " " + hex4(BLOCK_END) + " " + sum_read + " " + sum_of_bytes + "?");
    EXPECT_EQ(bytes(&ram[BLOCK_START], &ram[BLOCK_END + 1]), block) << "loaded all the same";
}

TEST_F(TapeRoundTrip, WavRecordingsComeBackThroughI) {
    const std::string &wav = *wav_beside;
    const tape_signal written = tape_wav_decode(wav).signal;  // the monitor's own writing
    auto at_rate = [&](uint32_t rate) {
        std::string file = wav;
        for (size_t at : {24, 28})  // the sample rate and the bytes per second of 8-bit mono
            for (int i = 0; i < 4; i++) file[at + size_t(i)] = char(rate >> (8 * i));
        return file;
    };
    struct {
        const char *what;
        std::string file;
        double speed;
    } cases[] = {
        {"the WAV beside the capture", wav, 1},
        {"its sample rate 25 % up", at_rate(WAV_OUT_RATE * 5 / 4), 1.25},
        {"its sample rate a sixth down", at_rate(WAV_OUT_RATE * 5 / 6), 5.0 / 6},
        {"a worn cassette at 8 kHz, 16-bit stereo",
         tape_test::recorded_wav(written, {8000, 16, 2, 0.3, 0.15, 0.02, 1.1}), 1.1},
        {"a slow deck at 22 kHz, 8-bit",
         tape_test::recorded_wav(written, {22050, 8, 1, 0.5, -0.2, 0.1, 0.8}), 0.8},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        wav_recording recording = tape_wav_decode(c.file);
        ASSERT_EQ(recording.error, wav_error::none);
        EXPECT_NEAR(recording.speed, c.speed, 0.01);
        expect_block_read(read_back(recording.signal));
        TearDown();
    }
}

}  // namespace
