// The machine's phase encoding of bytes, and program files made into tape blocks.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "tape/tape_signal.h"
#include "tape_support.h"

namespace {

using bytes = std::vector<uint8_t>;

TEST(TapeSignal, EachBitIsItsComplementThenItself) {
    tape_signal signal = tape_encode_bytes({0xA5});
    EXPECT_EQ(signal.length, TAPE_BYTE_CYCLES);
    EXPECT_EQ(signal.bytes, 1u);
    const int halves[16] = {0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1};  // 1010 0101
    for (int half = 0; half < 16; half++) {
        int64_t from = half * TAPE_HALF_BIT_CYCLES;
        EXPECT_EQ(tape_signal_level(signal, from), halves[half]) << half;
        EXPECT_EQ(tape_signal_level(signal, from + TAPE_HALF_BIT_CYCLES - 1), halves[half]) << half;
    }
    EXPECT_EQ(tape_signal_level(signal, -1), TAPE_IDLE_LEVEL);
    // From the idle level 1, the first half of a 1 bit (0) is the first edge.
    EXPECT_EQ(signal.edges.front(), 0);
}

TEST(TapeSignal, BytesComeBackInOrder) {
    bytes data;
    for (int i = 0; i < 256; i++) data.push_back(uint8_t(i));
    data.insert(data.end(), {0x00, 0x00, 0xFF, 0xFF, 0x55, 0xAA});
    tape_signal signal = tape_encode_bytes(data);
    EXPECT_EQ(tape_test::decode_at_nominal_speed(signal), data);
    for (size_t k = 1; k < signal.edges.size(); k++) ASSERT_LT(signal.edges[k - 1], signal.edges[k]);
    EXPECT_TRUE(tape_encode_bytes({}).edges.empty());
}

TEST(TapeSignal, ChecksumAddsTheCarryIntoTheHighByte) {
    struct {
        bytes block;
        uint16_t sum;
    } cases[] = {
        {{0x42}, 0x0042},                    // the last byte only adds to the low byte
        {{0x01, 0x02, 0x03}, 0x0306},        // high: 01h + 02h, low: 06h
        {{0xFF, 0xFF, 0x00}, 0xFFFE},        // high: FFh + FFh + the carry of FFh + FFh
    };
    for (auto &c : cases) EXPECT_EQ(tape_checksum(c.block.data(), c.block.size()), c.sum) << c.block.size();
}

std::string text(const bytes &b) { return std::string(b.begin(), b.end()); }

bytes block_of(const bytes &program, const bytes &trailer) {
    bytes out(TAPE_LEADER_BYTES, 0x00);
    out.push_back(0xE6);
    out.insert(out.end(), program.begin(), program.end());
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

TEST(TapeSignal, ProgramFilesGetTheBlockAroundThem) {
    const bytes program = {0x12, 0x00, 0x12, 0x02, 0xAA, 0xBB, 0xCC};
    // Low: AAh + BBh = 165h, + CCh = 131h; high: AAh, + BBh + the carry = 166h.
    const bytes trailer = {0x00, 0x00, 0xE6, 0x66, 0x31};
    struct {
        const char *what;
        bytes file;
        bytes played;
    } cases[] = {
        {"bare", program, block_of(program, trailer)},
        {"with the sync byte", {0xE6, 0x12, 0x00, 0x12, 0x02, 0xAA, 0xBB, 0xCC}, block_of(program, trailer)},
        {"what follows the block left off", {0x12, 0x00, 0x12, 0x02, 0xAA, 0xBB, 0xCC, 0x99, 0x98},
         block_of(program, trailer)},
        {"its own trailer kept, a wrong checksum too", {0x12, 0x00, 0x12, 0x02, 0xAA, 0xBB, 0xCC, 0x00, 0x00, 0xE6, 0x12, 0x34},
         block_of(program, {0x00, 0x00, 0xE6, 0x12, 0x34})},
    };
    for (auto &c : cases) {
        tape_file_result result = tape_file_bytes(text(c.file));
        EXPECT_EQ(result.error, tape_file_error::none) << c.what;
        EXPECT_FALSE(result.capture) << c.what;
        EXPECT_EQ(result.start, 0x1200u) << c.what;
        EXPECT_EQ(result.end, 0x1202u) << c.what;
        EXPECT_EQ(result.bytes, c.played) << c.what;
    }
}

TEST(TapeSignal, CapturesPlayAsTheyAre) {
    bytes capture(TAPE_LEADER_MIN, 0x00);
    capture.insert(capture.end(), {0xE6, 0x01, 0x02, 0x00});  // cut short: played all the same
    tape_file_result result = tape_file_bytes(text(capture));
    EXPECT_EQ(result.error, tape_file_error::none);
    EXPECT_TRUE(result.capture);
    EXPECT_EQ(result.bytes, capture);
    // One 00h fewer is a program file: 0000h to 0000h, and its byte.
    bytes short_leader(TAPE_LEADER_MIN - 1, 0x00);
    short_leader.push_back(0xE6);
    EXPECT_FALSE(tape_file_bytes(text(short_leader)).capture);
}

TEST(TapeSignal, BrokenProgramFilesAreRefused) {
    struct {
        bytes file;
        tape_file_error error;
    } cases[] = {
        {{}, tape_file_error::empty},
        {{0xE6}, tape_file_error::short_header},
        {{0x12, 0x00, 0x12}, tape_file_error::short_header},
        {{0xE6, 0x12, 0x00, 0x11, 0xFF, 0x00}, tape_file_error::end_below_start},
        {{0x12, 0x00, 0x12, 0x02, 0xAA, 0xBB}, tape_file_error::short_block},
        {{0x00, 0x00, 0xFF, 0xFF}, tape_file_error::short_block},
    };
    for (auto &c : cases) {
        tape_file_result result = tape_file_bytes(text(c.file));
        EXPECT_EQ(result.error, c.error) << c.file.size();
        EXPECT_TRUE(result.bytes.empty());
    }
}

}  // namespace
