#include <gtest/gtest.h>
#include <sched.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <regex>
#include <string>
#include <vector>
#include "bus/bus.h"
#include "disk/file_write.h"
#include "storage/files.h"
#include "tape/capture_files.h"
#include "tape/tape.h"
#include "tape/tape_signal.h"
#include "text/cp866.h"
#include "text/report.h"

namespace {

using bytes = std::vector<uint8_t>;

std::string file_contents(const std::string &name) {
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool file_exists(const std::string &name) { return bool(std::ifstream(name)); }

// The machine time the tests run at; only the silence between bits counts.
int64_t now;

std::vector<std::string> reports;
void collect_report(const std::string &text) { reports.push_back(text); }

// The machine's way of sending a byte: each bit as its complement, then itself.
void send_byte(uint8_t value) {
    for (int bit = 7; bit >= 0; bit--) {
        int level = value >> bit & 1;
        tape_output_bit(!level, now);
        tape_output_bit(level, now);
    }
}

using level_pairs = std::vector<std::pair<int, int>>;

void send_pairs(const level_pairs &pairs) {
    for (auto [first, second] : pairs) {
        tape_output_bit(first, now);
        tape_output_bit(second, now);
    }
}

// A byte at the machine's pace: each half of each bit half a bit's time apart.
void send_timed_byte(uint8_t value) {
    for (int bit = 7; bit >= 0; bit--) {
        const int level = value >> bit & 1;
        tape_output_bit(!level, now);
        now += TAPE_HALF_BIT_CYCLES;
        tape_output_bit(level, now);
        now += TAPE_HALF_BIT_CYCLES;
    }
}

// The line pauses, so the growing file takes every byte decoded.
void poll_after_pause() {
    now += TAPE_PAUSE_CYCLES + 1;
    tape_poll(now);
}

// A capture whose last decoded bit was more than the idle time ago.
void age_capture() { now = tape.last_bit_cycle + TAPE_IDLE_CYCLES + 1; }

class Tape : public testing::Test {
protected:
    void SetUp() override {
        tape.auto_mode = false;
        tape.recording = false;
        tape.buffer.clear();
        tape.file_name.clear();
        tape.last_bit_cycle = 0;
        tape_restart_byte();  // a fresh machine: no bits of an earlier test
        now = 1000;
        reports.clear();
        report_set_sink(collect_report);
        tape_files_forget();
    }
    void TearDown() override {
        report_set_sink(nullptr);
        tape.recording = false;
        tape.buffer.clear();
        tape_files_forget();
        for (const char *name : {"a.tap", "b.tap", "c.tap", "a.tap.part"}) remove(name);
    }
    // The failure reports alone: the files written are said too.
    static std::vector<std::string> failures() {
        std::vector<std::string> said;
        for (const std::string &r : reports)
            if (r.rfind(cp866("Записан файл"), 0) != 0) said.push_back(r);
        return said;
    }

    // A manual capture into a file of a fixed name.
    static void start_capture(const char *name = "a.tap") {
        tape_start_recording(now);
        tape.file_name = name;
    }
};

TEST_F(Tape, DecodesPairsIntoBytes) {
    struct {
        level_pairs pairs;
        bytes decoded;
    } cases[] = {
        {level_pairs(8, {0, 1}), {0xFF}},
        {level_pairs(8, {1, 0}), {0x00}},
        {{{0, 1}, {1, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 1}}, {0xA5}},
        // An equal pair drops the bits gathered before it.
        {{{1, 0}, {0, 1}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}, {0x00}},
        {{{0, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}, {0xFF}},
        {level_pairs(7, {0, 1}), {}},
    };
    for (auto &c : cases) {
        tape.buffer.clear();
        start_capture();
        send_pairs(c.pairs);
        EXPECT_EQ(tape.buffer, c.decoded) << c.pairs.size();
    }
}

TEST_F(Tape, OnlyTheExactPortAddressDrivesTheLine) {
    start_capture();
    for (int i = 0; i < 8; i++) {
        bus_write_byte(0x9002, 0);
        bus_write_byte(0x9002, 1);
    }
    EXPECT_TRUE(tape.buffer.empty());
    EXPECT_EQ(ram[0x9002], 1);
    for (int i = 0; i < 8; i++) {
        bus_write_byte(0x8002, 0xFE);  // only bit 0 counts
        bus_write_byte(0x8002, 0x01);
    }
    EXPECT_EQ(tape.buffer, bytes{0xFF});
    EXPECT_EQ(ram[0x8002], 0x01) << "the byte is stored as well";
}

TEST_F(Tape, ManualModeWithoutACaptureIgnoresTheLine) {
    start_capture();
    tape.recording = false;  // "off": decoding pauses
    tape_output_bit(0, now);      // must not be taken as half a bit
    EXPECT_FALSE(tape.recording);
    tape.recording = true;   // "on": resumes where it was
    send_byte(0x3C);
    EXPECT_EQ(tape.buffer, bytes{0x3C});
}

TEST_F(Tape, StopWithNothingCapturedWritesNoFile) {
    start_capture();
    tape_stop_recording();
    EXPECT_FALSE(tape.recording);
    EXPECT_FALSE(file_exists("a.tap"));
}

TEST_F(Tape, WriteOutsUnderOneNameAppend) {
    start_capture();
    send_byte(0x12);
    send_byte(0x34);
    tape_stop_recording();
    EXPECT_TRUE(tape.buffer.empty());
    EXPECT_EQ(file_contents("a.tap"), "\x12\x34");
    start_capture();
    send_byte(0x0D);
    send_byte(0x0A);
    tape_stop_recording();
    EXPECT_EQ(file_contents("a.tap"), "\x12\x34\x0D\x0A");
}

TEST_F(Tape, StopWritesOutAPausedCaptureAsWell) {
    start_capture();
    send_byte(0x42);
    tape.recording = false;  // paused, as the program may be when it quits
    tape_stop_recording();
    EXPECT_EQ(file_contents("a.tap"), "\x42");
}

// A capture that cannot be written keeps its own name and bytes: the next capture
// is written under its own, and the kept one goes out, once, at the next
// write-out that can take it.
TEST_F(Tape, FailedWriteOutKeepsTheCaptureUnderItsOwnName) {
    std::filesystem::remove_all("later");
    start_capture("later/a.tap");
    send_byte(0x55);
    tape_stop_recording();
    EXPECT_FALSE(tape.recording);
    EXPECT_TRUE(tape.buffer.empty());
    ASSERT_EQ(failures(), std::vector<std::string>{cp866("Невозможно записать файл 'later/a.tap': нет такого каталога\n")});
    ASSERT_EQ(tape_files.failed.size(), 1u);
    EXPECT_EQ(tape_files.failed[0].held, bytes{0x55});
    start_capture("b.tap");
    send_byte(0x66);
    tape_stop_recording();
    EXPECT_EQ(file_contents("b.tap"), "\x66") << "nothing of the failed capture";
    EXPECT_EQ(failures().size(), 1u) << "trying the kept one again says nothing new";
    std::filesystem::create_directory("later");
    start_capture("c.tap");
    send_byte(0x77);
    tape_stop_recording();
    EXPECT_EQ(file_contents("later/a.tap"), "\x55");
    EXPECT_EQ(file_contents("c.tap"), "\x77");
    EXPECT_TRUE(tape_files.failed.empty());
    std::filesystem::remove_all("later");
}

// Each write-out is said with the file's name and size.
TEST_F(Tape, WriteOutsAreReportedWithNameAndSize) {
    start_capture();
    send_byte(0x12);
    send_byte(0x34);
    tape_stop_recording();
    EXPECT_EQ(reports, std::vector<std::string>{cp866("Записан файл 'a.tap': 2 байт\n")});
}

TEST_F(Tape, AutoModeRetriesAFailedWriteOutOnlyWithNewBytes) {
    const char *unwritable = "no-such-directory/a.tap";
    tape.auto_mode = true;
    tape_poll(now);
    tape.file_name = unwritable;
    send_byte(0x11);
    age_capture();
    tape_poll(now);
    EXPECT_EQ(failures().size(), 1u) << "one report";
    tape.file_name = unwritable;
    age_capture();
    tape_poll(now);
    EXPECT_EQ(failures().size(), 1u) << "no report every second while the machine is quiet";
    tape.file_name = "a.tap";
    send_byte(0x22);
    age_capture();
    tape_poll(now);
    EXPECT_EQ(file_contents("a.tap"), "\x22");
    EXPECT_TRUE(tape.buffer.empty());
    ASSERT_EQ(tape_files.failed.size(), 1u) << "kept for the exit";
    EXPECT_EQ(tape_files.failed[0].held, bytes{0x11});
}

// The capture grows on disk as it is decoded: at any moment the growing file
// holds every byte decoded up to 100 ms of machine time before, and after a
// pause of the line every byte; it takes the capture's name at the end.
TEST_F(Tape, TheCaptureGrowsOnDiskAsItIsDecoded) {
    start_capture();
    bytes sent;
    std::vector<int64_t> sent_at;
    int64_t worst_behind = 0;
    for (int i = 0; i < 200; i++) {
        send_timed_byte(uint8_t(i * 37));
        sent.push_back(uint8_t(i * 37));
        sent_at.push_back(now);
        if (i % 3 == 0) tape_poll(now);  // slices end where they end
        const std::string on_disk = file_contents("a.tap.part");
        ASSERT_EQ(on_disk, std::string(sent.begin(), sent.begin() + long(on_disk.size()))) << "a prefix, once";
        for (size_t k = on_disk.size(); k < sent.size(); k++) worst_behind = std::max(worst_behind, now - sent_at[k]);
    }
    EXPECT_LE(worst_behind, TAPE_FLUSH_CYCLES + 3 * TAPE_BYTE_CYCLES) << "flushed every 100 ms of machine time, a slice late at most";
    poll_after_pause();
    EXPECT_EQ(file_contents("a.tap.part"), std::string(sent.begin(), sent.end())) << "all of it at a pause";
    EXPECT_FALSE(file_exists("a.tap"));
    tape_stop_recording();
    EXPECT_EQ(file_contents("a.tap"), std::string(sent.begin(), sent.end()));
    EXPECT_FALSE(file_exists("a.tap.part"));
}

// The way back puts back the capture as it was then. The growing file holds the
// bytes of the capture it left, so it starts again unless the capture put back
// begins with all of them: the file ends as the capture does, whichever it is.
TEST_F(Tape, TheWayBackKeepsTheGrowingFileTrue) {
    auto send_timed = [](const bytes &values) {
        for (uint8_t value : values) send_timed_byte(value);
    };
    const bytes on_disk = {1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        const char *what;
        bytes put_back;
    } cases[] = {
        {"another capture, longer than the file", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"another capture, as long as the file", {8, 7, 6, 5, 4, 3, 2, 1}},
        {"this capture, further on", {1, 2, 3, 4, 5, 6, 7, 8, 10, 11}},
        {"this capture, earlier", {1, 2, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        remove("a.tap");
        start_capture();
        send_timed(on_disk);
        poll_after_pause();
        ASSERT_EQ(file_contents("a.tap.part"), std::string(on_disk.begin(), on_disk.end()));
        const bytes before = tape.buffer;
        tape.buffer = c.put_back;
        tape_files_put_back(before);
        const bytes more = {0x55, 0xAA};
        send_timed(more);
        poll_after_pause();
        bytes whole = c.put_back;
        whole.insert(whole.end(), more.begin(), more.end());
        EXPECT_EQ(file_contents("a.tap.part"), std::string(whole.begin(), whole.end()));
        tape_stop_recording();
        EXPECT_EQ(file_contents("a.tap"), std::string(whole.begin(), whole.end()));
    }
}

// What a killed program left is kept under its own name, marked incomplete, and
// said; a growing file another program holds is left alone, an empty one goes.
TEST_F(Tape, TheNextStartKeepsAnUnfinishedCapture) {
    const std::string left = "tape-2027.01.02-05.00.00.tap.part", kept = "tape-2027.01.02-05.00.00-incomplete.tap";
    const std::string held = "tape-2027.01.02-05.00.01.tap.part", empty = "tape-2027.01.02-05.00.02.tap.part";
    std::ofstream(left, std::ios::binary) << std::string("\x00\x00\xE6", 3);
    std::ofstream(held, std::ios::binary) << "busy";
    std::ofstream(empty, std::ios::binary).flush();
    std::ofstream(kept, std::ios::binary) << "older";  // a name taken: the next one is used
    const int other = open(held.c_str(), O_RDONLY);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    tape_files_recover();
    close(other);
    const std::string second = "tape-2027.01.02-05.00.00-incomplete-2.tap";
    EXPECT_EQ(file_contents(second), std::string("\x00\x00\xE6", 3));
    EXPECT_EQ(file_contents(kept), "older");
    EXPECT_FALSE(file_exists(left));
    EXPECT_EQ(file_contents(held), "busy") << "another program's";
    EXPECT_FALSE(file_exists(empty));
    EXPECT_EQ(reports, std::vector<std::string>{cp866(("Запись с ленты не была закончена: она сохранена как '" + second +
                                                       "' (3 байт)\n").c_str())});
    for (const std::string &name : {second, kept, held}) remove(name.c_str());
}

TEST_F(Tape, NamesComeFromTheLocalTime) {
    struct tm local = {};
    local.tm_year = 2007 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 3;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    EXPECT_EQ(tape_name_for(local), "tape-2007.03.03-14.05.09.tap");
    // A capture is named when its save begins: at its first decoded bit, not when
    // it was opened, nor at half a bit or a pair that is no bit.
    tape_start_recording(now);
    EXPECT_EQ(tape.file_name, "");
    send_pairs({{1, 1}});
    tape_output_bit(0, now);
    EXPECT_EQ(tape.file_name, "");
    tape_output_bit(1, now);
    EXPECT_TRUE(std::regex_match(tape.file_name, std::regex(R"(tape-\d{4}\.\d\d\.\d\d-\d\d\.\d\d\.\d\d\.tap)")))
        << tape.file_name;
}

TEST_F(Tape, AutoModeCutsACaptureAfterASecondOfSilence) {
    tape.auto_mode = true;
    tape_poll(now);
    EXPECT_TRUE(tape.recording) << "a capture is always open";
    tape.file_name = "a.tap";
    send_byte(0x77);
    tape_poll(now);
    now = tape.last_bit_cycle + TAPE_IDLE_CYCLES;
    tape_poll(now);
    EXPECT_EQ(tape.buffer, bytes{0x77}) << "exactly the idle time is not yet silence";
    age_capture();
    tape_poll(now);
    EXPECT_EQ(file_contents("a.tap"), "\x77");
    EXPECT_TRUE(tape.recording) << "the next capture opens at once";
    EXPECT_TRUE(tape.buffer.empty());
    EXPECT_NE(tape.file_name, "a.tap");
}

TEST_F(Tape, AutoModeCutsOnTheNextWriteToo) {
    tape.auto_mode = true;
    tape_output_bit(1, now);  // opens a capture, and is its first half-bit
    EXPECT_TRUE(tape.recording);
    tape_output_bit(0, now);
    tape.file_name = "a.tap";
    send_pairs({{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 1}});
    EXPECT_EQ(tape.buffer, bytes{0x01});
    age_capture();
    send_byte(0xC3);  // its first write cuts the old capture; the byte goes to the new one
    EXPECT_EQ(file_contents("a.tap"), "\x01");
    EXPECT_EQ(tape.buffer, bytes{0xC3});
}

TEST_F(Tape, PollWithNothingCapturedKeepsTheCapture) {
    tape.auto_mode = true;
    tape_poll(now);
    tape.file_name = "a.tap";
    age_capture();
    tape_poll(now);
    EXPECT_TRUE(tape.recording);
    EXPECT_EQ(tape.file_name, "a.tap");
}

// --- write-outs that fail: the file keeps nothing of them, the bytes stay ---

// Writers that give up part-way, as a disk does when it fills: each writes at most
// `budget` bytes in all, in pieces, then fails with ENOSPC.
size_t write_budget;
long budget_writer(int fd, const void *bytes, size_t size) {
    if (write_budget == 0) {
        errno = ENOSPC;
        return -1;
    }
    size = std::min({size, write_budget, size_t(100)});
    write_budget -= size;
    return long(write(fd, bytes, size));
}

long stuck_writer(int, const void *, size_t) { return 0; }

TEST_F(Tape, WriteOutThatFailsPartWayLeavesNothingAndComesWholeLater) {
    const file_writer system_writer = file_write;
    bytes capture(1000);
    for (size_t i = 0; i < capture.size(); i++) capture[i] = uint8_t(i * 7 + 1);
    const std::string capture_text(capture.begin(), capture.end());
    struct {
        const char *what;
        file_writer writer;
        size_t budget;
    } cases[] = {
        {"no room at all", budget_writer, 0},
        {"room for a third", budget_writer, 333},
        {"room for all but one byte", budget_writer, 999},
        {"a write that makes no progress", stuck_writer, 0},
    };
    for (const auto &c : cases) {
        for (bool existed : {true, false}) {
            remove("a.tap");
            if (existed) std::ofstream("a.tap", std::ios::binary) << "old";
            reports.clear();
            start_capture();
            tape.buffer = capture;
            file_write = c.writer;
            write_budget = c.budget;
            tape_stop_recording();
            file_write = system_writer;
            EXPECT_EQ(file_contents("a.tap"), existed ? "old" : "") << c.what;
            EXPECT_EQ(file_exists("a.tap"), existed) << c.what << ": no file is left behind";
            EXPECT_FALSE(file_exists("a.tap.part")) << c.what;
            ASSERT_EQ(tape_files.failed.size(), 1u) << c.what;
            EXPECT_EQ(tape_files.failed[0].held, capture) << c.what;
            EXPECT_EQ(failures(), std::vector<std::string>{cp866("Невозможно записать файл 'a.tap': нет места на диске\n")})
                << c.what;
            // Once there is room: written once, whole.
            tape_stop_recording();
            EXPECT_EQ(file_contents("a.tap"), (existed ? "old" : "") + capture_text) << c.what;
            EXPECT_TRUE(tape_files.failed.empty()) << c.what;
            tape_stop_recording();
            EXPECT_EQ(file_contents("a.tap"), (existed ? "old" : "") + capture_text) << c.what << ": never twice";
        }
    }
}

// The same on a real file system that fills: a small tmpfs, mounted in a mount
// namespace of a child process of its own, so nothing is left mounted. Where the
// test may not mount one, it is skipped.
TEST_F(Tape, FullFileSystemKeepsTheCaptureForWhenThereIsRoom) {
    constexpr int CANNOT_MOUNT = 77;
    const std::string where = std::filesystem::absolute("small-fs").string();
    std::filesystem::create_directory(where);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k") != 0 || chdir(where.c_str()) != 0)
            _exit(CANNOT_MOUNT);
        report_set_sink(nullptr);
        std::ofstream("ballast", std::ios::binary) << std::string(48 * 1024, 'b');
        std::ofstream("a.tap", std::ios::binary) << std::string(4096, 'o');
        const bytes capture(20 * 1024, 0x5A);
        start_capture();
        tape.buffer = capture;
        tape_stop_recording();
        if (file_contents("a.tap") != std::string(4096, 'o')) _exit(1);  // half a write-out stayed
        if (tape_files.failed.size() != 1 || tape_files.failed[0].held != capture) _exit(2);  // the bytes were lost
        if (tape_files.failed[0].error != ENOSPC) _exit(5);
        remove("ballast");
        tape_stop_recording();
        if (file_contents("a.tap") != std::string(4096, 'o') + std::string(capture.begin(), capture.end())) _exit(3);
        if (!tape_files.failed.empty()) _exit(4);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::filesystem::remove_all(where);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == CANNOT_MOUNT) GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: half written, 2: bytes lost, 3: not written whole, 4: kept after, 5: not said as no space";
}

}  // namespace
