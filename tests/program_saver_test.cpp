// save: memory as a program file that load and tape play give back; refusals that
// write nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>
#include "storage/program_saver.h"
#include "tape/tape_signal.h"

namespace {

// A file that can't be opened reads as an empty string, so a caller that needs it to exist must
// check the size or contents.
std::string file_contents(const std::string &name) {
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class ProgramSaver : public testing::Test {
protected:
    void SetUp() override {
        mkdir("saved", 0755);
        // Adding the high byte makes neighbouring pages differ, as i * 13 alone repeats every 256
        // bytes. From 1200h the bytes are 12h, 1Fh, 2Ch.
        for (size_t i = 0; i < memory.size(); i++) memory[i] = uint8_t(i * 13 + (i >> 8));
    }
    // rmdir removes only empty directories, so the files go first and "saved" last. Calls for
    // names a test never made simply fail.
    void TearDown() override {
        for (const char *name : {"saved/p.rk", "saved/top.rk", "saved/old.rk"}) unlink(name);
        rmdir("saved/dir");
        rmdir("saved");
    }
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000);
};

TEST_F(ProgramSaver, WritesTheBlockAsTheMonitorDoes) {
    ASSERT_EQ(save_program("saved", "p.rk", memory.data(), 0x1200, 0x1202), save_error::none);
    // The lengths are given because the strings hold zero bytes. The two checksum bytes, high one
    // first, are compared separately, which makes 5 + 3 + 3 + 2 = 13 bytes in all.
    const std::string expected = std::string("\xE6\x12\x00\x12\x02", 5) +
                                 std::string(reinterpret_cast<char *>(&memory[0x1200]), 3) +
                                 std::string("\x00\x00\xE6", 3);
    const std::string file = file_contents("saved/p.rk");
    ASSERT_EQ(file.size(), expected.size() + 2);
    EXPECT_EQ(file.substr(0, expected.size()), expected);
    const uint16_t sum = tape_checksum(&memory[0x1200], 3);
    EXPECT_EQ(uint8_t(file[file.size() - 2]), sum >> 8);
    EXPECT_EQ(uint8_t(file[file.size() - 1]), sum & 0xFF);
    // Played, it is the block the monitor writes: its own trailer kept.
    tape_file_result played = tape_file_bytes(file);
    EXPECT_EQ(played.error, tape_file_error::none);
    // Playing adds the leader in front and nothing behind: a second trailer would make the strings
    // differ.
    EXPECT_EQ(std::string(played.bytes.begin() + TAPE_LEADER_BYTES, played.bytes.end()), file);
    // A single byte and the very top of memory.
    ASSERT_EQ(save_program("saved", "top.rk", memory.data(), 0xFFFF, 0xFFFF), save_error::none);
    // Start and end may be equal: sync and addresses, one data byte, then the five-byte trailer.
    EXPECT_EQ(file_contents("saved/top.rk").size(), 5u + 1 + 5);
}

TEST_F(ProgramSaver, RefusalsWriteNothing) {
    { std::ofstream("saved/old.rk") << "mine"; }
    mkdir("saved/dir", 0755);
    struct {
        const char *name;
        unsigned start, end;
        save_error error;
    } cases[] = {
        {"old.rk", 0x100, 0x1FF, save_error::exists},
        {"dir", 0x100, 0x1FF, save_error::exists},
        {"", 0x100, 0x1FF, save_error::bad_name},
        {"../p.rk", 0x100, 0x1FF, save_error::bad_name},
        {"sub/p.rk", 0x100, 0x1FF, save_error::bad_name},
        {"sub\\p.rk", 0x100, 0x1FF, save_error::bad_name},
        {"p.rk", 0x200, 0x1FF, save_error::end_below_start},
        {"p.rk", 0x100, 0x10000, save_error::bad_address},
    };
    // The names with a slash or backslash would lead out of the given directory or into another.
    // 10000h is one past the last address.
    for (auto &c : cases) EXPECT_EQ(save_program("saved", c.name, memory.data(), c.start, c.end), c.error) << c.name;
    EXPECT_EQ(file_contents("saved/old.rk"), "mine") << "never overwritten";
    // Both cases that use the plain name p.rk fail on their addresses, so not even an empty file
    // may be left behind.
    EXPECT_EQ(access("saved/p.rk", F_OK), -1);
    // Name and addresses are valid here, which leaves the absent directory as the reason for the
    // error.
    EXPECT_EQ(save_program("missing-directory", "p.rk", memory.data(), 0, 1), save_error::cannot_write);
}

}  // namespace
