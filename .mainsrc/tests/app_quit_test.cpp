// Leaving the program keeps a capture in progress instead of losing it.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "app/shell.h"
#include "storage/files.h"
#include "tape/tape.h"

TEST(FinishRun, WritesOutCapturedBytes) {
    struct {
        bool recording;
        std::vector<uint8_t> bytes;
        std::string file_after;
    } cases[] = {
        {true, {0xE6, 0x00, 0x12}, std::string("\xE6\x00\x12", 3)},
        {true, {}, ""},             // nothing captured: no empty file
        {false, {0x55}, "\x55"},    // paused with tape off: its bytes are kept too
    };
    for (const auto &c : cases) {
        std::remove("quit-test.tap");
        tape.recording = c.recording;
        tape.buffer = c.bytes;
        tape.file_name = "quit-test.tap";
        finish_run();
        EXPECT_EQ(read_file("quit-test.tap"), c.file_after) << c.bytes.size() << " bytes, recording " << c.recording;
        if (!c.bytes.empty()) {
            EXPECT_FALSE(tape.recording);
            EXPECT_TRUE(tape.buffer.empty());
        }
    }
    tape.recording = false;
    tape.buffer.clear();
    std::remove("quit-test.tap");
}
