// The WAV written beside each capture with `tape wav on`: the line as the machine
// drove it, in its own timing, rewritten whole at each write-out of the capture.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <filesystem>
#include "tape/capture_files.h"
#include "tape/tape.h"
#include "tape/tape_wav_capture.h"
#include "tape/wav.h"
#include "tape_support.h"
#include "text/cp866.h"
#include "text/report.h"

namespace {

using bytes = std::vector<uint8_t>;

std::string file_contents(const std::string &name) {
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool file_exists(const std::string &name) {
    struct stat status;
    return stat(name.c_str(), &status) == 0;
}

std::vector<std::string> reports;
// What went wrong; the files written are said too, and left out here.
void collect_report(const std::string &text) {
    if (text.rfind(cp866("Записан файл"), 0) != 0) reports.push_back(text);
}

// The machine's writing at its own uneven pace: 556 cycles from a bit's first write
// to its second, 599 to the next bit, 713 between bytes.
int64_t now;
void send(const bytes &data) {
    for (uint8_t value : data) {
        for (int bit = 7; bit >= 0; bit--) {
            const int level = value >> bit & 1;
            tape_output_bit(!level, now);
            now += 556;
            tape_output_bit(level, now);
            now += bit ? 599 : 713;
        }
    }
}

bytes block(int size) {
    bytes out(TAPE_LEADER_BYTES, 0x00);
    out.push_back(TAPE_SYNC_BYTE);
    for (int i = 0; i < size; i++) out.push_back(uint8_t(i * 91 + 7));
    return out;
}

bytes after_sync(const bytes &b) { return bytes(b.begin() + TAPE_LEADER_BYTES + 1, b.end()); }

// The bytes after the first sync byte in a WAV file.
bytes read_wav(const std::string &name) {
    wav_recording recording = tape_wav_decode(file_contents(name));
    EXPECT_EQ(recording.error, wav_error::none) << name;
    return tape_test::read_after_sync(recording.signal, recording.speed);
}

class TapeWavCapture : public testing::Test {
protected:
    void SetUp() override {
        tape.auto_mode = false;
        tape.recording = false;
        tape.buffer.clear();
        tape_wav_capture = tape_wav_capture_state();
        tape_wav_capture.on = true;
        now = 1000;
        reports.clear();
        report_set_sink(collect_report);
    }
    void TearDown() override {
        report_set_sink(nullptr);
        tape.recording = false;
        tape.buffer.clear();
        tape_wav_capture = tape_wav_capture_state();
        for (const char *name : {"a.tap", "a.wav", "b.tap", "b.wav"}) remove(name);
    }
    static void start_capture(const char *name) {
        tape_start_recording(now);
        tape.file_name = name;
    }
};

TEST_F(TapeWavCapture, TheWavHoldsWhatTheCaptureHolds) {
    const bytes data = block(40);
    start_capture("a.tap");
    send(data);
    tape_stop_recording();
    EXPECT_EQ(file_contents("a.tap"), std::string(data.begin(), data.end()));
    EXPECT_EQ(read_wav("a.wav"), after_sync(data));
    // The machine's own pace, kept: 297 bytes of 16 writes, the last level a half-bit more.
    wav_recording recording = tape_wav_decode(file_contents("a.wav"));
    const double cycles = 297.0 * (8 * (556 + 599) + 713 - 599) - 713 + TAPE_HALF_BIT_CYCLES;
    EXPECT_NEAR(double(recording.signal.length), cycles, 0.0005 * cycles);
    EXPECT_TRUE(reports.empty());
}

// The part of a signal from cycle from on, as a signal of its own.
tape_signal from_cycle(const tape_signal &signal, int64_t from) {
    tape_signal out;
    out.initial_level = tape_signal_level(signal, from);
    for (int64_t edge : signal.edges)
        if (edge > from) out.edges.push_back(edge - from);
    out.length = signal.length - from;
    return out;
}

TEST_F(TapeWavCapture, AnotherWriteOutUnderTheSameNameRewritesItWhole) {
    const bytes first = block(10), second = block(5);
    const int64_t start = now;
    start_capture("a.tap");
    send(first);
    tape_stop_recording();
    now += 5000;
    const int64_t gap_end = now;
    start_capture("a.tap");
    send(second);
    tape_stop_recording();
    wav_recording both = tape_wav_decode(file_contents("a.wav"));
    const bytes read = tape_test::read_after_sync(both.signal);
    EXPECT_EQ(bytes(read.begin(), read.begin() + long(first.size() - TAPE_LEADER_BYTES - 1)), after_sync(first));
    EXPECT_EQ(tape_test::read_after_sync(from_cycle(both.signal, gap_end - start - 100)), after_sync(second));
    EXPECT_NEAR(double(both.signal.length), double(now - start), 1200) << "the silence between, at its length";
    // The next capture has a WAV of its own.
    start_capture("b.tap");
    send(first);
    tape_stop_recording();
    EXPECT_EQ(read_wav("b.wav"), after_sync(first));
}

TEST_F(TapeWavCapture, AWavThatCannotBeWrittenIsReportedAndGoesIntoTheNext) {
    mkdir("a.wav", 0755);  // a directory in the way
    const bytes first = block(10), second = {0x00, 0x00, 0xE6, 0x55};
    start_capture("a.tap");
    send(first);
    tape_stop_recording();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("'a.wav'"), std::string::npos) << reports[0];
    EXPECT_FALSE(file_exists("a.wav.part")) << "nothing half-written is left";
    EXPECT_TRUE(file_exists("a.tap")) << "the capture itself is written";
    rmdir("a.wav");
    start_capture("b.tap");
    send(second);
    tape_stop_recording();
    bytes both = after_sync(first);
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(read_wav("b.wav"), both) << "nothing captured is lost";
}

TEST_F(TapeWavCapture, ALineThatNeverStopsGetsNoWavAndCostsNoMore) {
    start_capture("a.tap");
    // 00h bytes change the level at every write: two changes a bit, 16 a byte.
    send(bytes(TAPE_WAV_MAX_CHANGES / 16 + 1, 0x00));
    EXPECT_TRUE(tape_wav_capture.pending.changes.empty()) << "what was kept is let go";
    tape_stop_recording();
    EXPECT_TRUE(file_exists("a.tap"));
    EXPECT_FALSE(file_exists("a.wav"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("'a.tap'"), std::string::npos) << reports[0];
    start_capture("b.tap");
    send(block(4));
    tape_stop_recording();
    EXPECT_EQ(read_wav("b.wav"), after_sync(block(4))) << "the next capture has its WAV again";
}

TEST_F(TapeWavCapture, OffKeepsNothingAndWritesNoWav) {
    tape_wav_capture.on = false;
    start_capture("a.tap");
    send(block(4));
    EXPECT_LT(tape_wav_capture.pending.start, 0);
    tape_stop_recording();
    EXPECT_TRUE(file_exists("a.tap"));
    EXPECT_FALSE(file_exists("a.wav"));
}

TEST_F(TapeWavCapture, NamesEndInWav) {
    EXPECT_EQ(tape_wav_name_for("tape-2007.03.03-14.05.09.tap"), "tape-2007.03.03-14.05.09.wav");
    EXPECT_EQ(tape_wav_name_for("dir/x.tap"), "dir/x.wav");
    EXPECT_EQ(tape_wav_name_for("x.tape"), "x.tape.wav");
}

// A capture whose write-out failed keeps its WAV apart: the next capture's WAV
// holds nothing of it, and at exit both go to the temporary directory together,
// under the failed capture's own name.
TEST_F(TapeWavCapture, AFailedCaptureAndItsWavLeaveTogetherUnderItsOwnName) {
    tape_files_forget();
    const bytes first = block(20), second = block(30);
    start_capture("gone/a.tap");
    send(first);
    tape_stop_recording();
    ASSERT_EQ(tape_files.failed.size(), 1u);
    start_capture("b.tap");
    send(second);
    tape_stop_recording();
    EXPECT_EQ(file_contents("b.tap"), std::string(second.begin(), second.end()));
    EXPECT_EQ(read_wav("b.wav"), after_sync(second)) << "nothing of the failed capture";
    std::filesystem::create_directory("elsewhere");
    std::vector<std::string> lines;
    EXPECT_TRUE(tape_files_leave("elsewhere", lines));
    EXPECT_EQ(file_contents("elsewhere/a.tap"), std::string(first.begin(), first.end()));
    EXPECT_EQ(read_wav("elsewhere/a.wav"), after_sync(first));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("elsewhere/a.tap"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("elsewhere/a.wav"), std::string::npos) << lines[1];
    std::filesystem::remove_all("elsewhere");
}

}  // namespace
