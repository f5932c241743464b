// Captures in the program's hands: F8 in the middle of a save, the first save of
// manual mode, leaving when the capture cannot be written where it belongs, and
// the quit signals. All in machine time, the monitor saving with its O.
#include <gtest/gtest.h>
#include "tape/tape_signal.h"
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "app/shell.h"
#include "console/commands.h"
#include "firmware_support.h"
#include "machine/machine.h"
#include "report_catcher.h"
#include "storage/program_loader.h"
#include "tape/tape.h"

namespace fs = std::filesystem;
using namespace firmware;

namespace {

constexpr int64_t SLICE = 2000;            // machine time between two looks at the host
constexpr int64_t SILENCE = 3 * 2000000;   // well past the idle time
constexpr uint16_t BLOCK_START = 0x300, BLOCK_END = 0x33F;

std::string file_text(const std::string &name) {
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The capture files in the current directory, oldest name first.
// The finished captures in the current directory, and with growing the files
// still growing too.
std::vector<std::string> capture_files(bool growing = false) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator("."))
        if (entry.path().filename().string().rfind("tape-", 0) == 0 &&
            (growing || entry.path().extension() != ".part"))
            names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string all_captures() {
    std::string text;
    for (const std::string &name : capture_files()) text += file_text(name);
    return text;
}

// What the monitor sends for the block: leader, sync, addresses, data, trailer and
// its checksum.
std::string saved_block() {
    std::string block(reinterpret_cast<const char *>(ram + BLOCK_START), BLOCK_END - BLOCK_START + 1);
    const unsigned sum = tape_checksum(reinterpret_cast<const unsigned char *>(block.data()), block.size());
    return std::string(256, '\0') + "\xE6" + char(BLOCK_START >> 8) + char(BLOCK_START & 0xFF) + char(BLOCK_END >> 8) +
           char(BLOCK_END & 0xFF) + block + std::string("\0\0\xE6", 3) + char(sum >> 8) + char(sum & 0xFF);
}

// F8 as the host sends it: pressed and let go.
void press_f8() {
    SDL_Event e = {};
    e.type = e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_F8;
    dispatch_event(e);
    e.type = e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    dispatch_event(e);
}

// The machine in slices, as the run loop gives them, with a look between slices.
template <typename between>
void run_slices(int64_t cycles, between look) {
    const int64_t end = cpu.cycles + cycles;
    while (cpu.cycles < end) {
        machine_run(SLICE);
        look();
    }
}

void run_slices(int64_t cycles) {
    run_slices(cycles, [] {});
}

size_t captured_so_far() {
    size_t bytes = tape.buffer.size();
    for (const std::string &name : capture_files()) bytes += size_t(fs::file_size(name));
    return bytes;
}

class CaptureTest : public testing::Test {
protected:
    void SetUp() override {
        for (const std::string &name : capture_files(true)) fs::remove(name);
        boot();
        for (int i = BLOCK_START; i <= BLOCK_END; i++) ram[i] = uint8_t(i * 37 + 11);
        tape.auto_mode = true;
    }
    void TearDown() override {
        tape.recording = false;
        tape.buffer.clear();
        tape_restart_byte();
        for (const std::string &name : capture_files(true)) fs::remove(name);
    }
    // Types O for the block; the save runs in the slices that follow.
    static void start_save() { type("O 300,33F\r"); }
};

// F8 pressed during the save, in the middle of bytes, four times: the captures
// written together hold the whole save, not a bit dropped or shifted.
TEST_F(CaptureTest, F8DuringASaveKeepsEveryBit) {
    start_save();
    const size_t at_bytes[] = {40, 150, 260, 300};
    size_t next = 0;
    run_slices(SILENCE * 4, [&] {
        const bool mid_byte = tape.bit_mask != 0x80 || tape.half_bit;
        if (next < 4 && mid_byte && captured_so_far() >= at_bytes[next]) {
            press_f8();
            next++;
        }
    });
    EXPECT_EQ(next, 4u) << "all four presses came during the save";
    EXPECT_TRUE(tape.buffer.empty());
    EXPECT_EQ(all_captures(), saved_block());
}

// Manual mode: F8, the save, F8 again give one file with the whole block.
TEST_F(CaptureTest, ManualModesFirstSaveIsCaptured) {
    tape_start_recording(cpu.cycles);  // auto mode's capture, open as always
    console_execute("tape manual");
    press_f8();
    start_save();
    run_slices(SILENCE);
    press_f8();
    const std::vector<std::string> files = capture_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(file_text(files[0]), saved_block());
}

// SIGHUP, SIGTERM and SIGINT in the middle of a save: the loop ends at its next
// pass, the bytes captured so far are written out, and the status is 0.
TEST_F(CaptureTest, QuitSignalsWriteOutWhatWasCaptured) {
    catch_quit_signals();
    for (int signal_number : {SIGHUP, SIGTERM, SIGINT}) {
        TearDown();
        SetUp();
        start_save();
        for (int slices = 0; slices < 100000 && captured_so_far() < 100; slices++) machine_run(SLICE);
        raise(signal_number);
        EXPECT_EQ(quit_signal, signal_number);
        const size_t captured = captured_so_far();
        ASSERT_GT(tape.buffer.size(), 0u) << "the save is still going";
        run_loop_state state = {};
        EXPECT_FALSE(run_loop_pass(state)) << signal_number;
        EXPECT_EQ(finish_run(), 0) << signal_number;
        EXPECT_EQ(all_captures(), saved_block().substr(0, captured)) << signal_number;
        quit_signal = 0;
    }
    for (int signal_number : {SIGHUP, SIGTERM, SIGINT}) std::signal(signal_number, SIG_DFL);
}

}  // namespace

// Leaving with a capture its own directory cannot take: it goes to the temporary
// directory, which standard error names, with status 0; where that fails too,
// standard error says how many bytes were lost and the status is 1.
TEST(FinishRun, CaptureThatCannotBeWrittenGoesToTheTemporaryDirectory) {
    const fs::path scratch = fs::current_path();
    const fs::path elsewhere = scratch / "elsewhere";
    fs::create_directory(elsewhere);
    std::ofstream("plain") << "x";
    report_catcher quiet;  // the console is gone by now
    setenv("TMPDIR", elsewhere.c_str(), 1);
    struct {
        const char *what;
        const char *name;
        bool directory_gone;
    } cases[] = {
        {"a directory that cannot be made", "plain/tape-1.tap", false},
        {"the current directory gone", "tape-2.tap", true},
    };
    for (const auto &c : cases) {
        fs::create_directory(scratch / "gone");
        if (c.directory_gone) {
            ASSERT_EQ(chdir("gone"), 0);
            fs::remove(scratch / "gone");
        }
        tape.recording = true;
        tape.buffer = {0xE6, 0x01, 0x02};
        tape.file_name = c.name;
        testing::internal::CaptureStderr();
        const int status = finish_run();
        const std::string said = testing::internal::GetCapturedStderr();
        fs::current_path(scratch);
        fs::remove_all(scratch / "gone");
        const std::string landed = (elsewhere / fs::path(c.name).filename()).string();
        EXPECT_EQ(status, 0) << c.what;
        EXPECT_EQ(file_text(landed), "\xE6\x01\x02") << c.what;
        EXPECT_NE(said.find(landed), std::string::npos) << c.what << ": " << said;
        EXPECT_TRUE(tape.buffer.empty()) << c.what;
        fs::remove(landed);
    }

    // The temporary directory is shared: a name that is taken, even by a link
    // planted there, is never written through; the next free name is used.
    std::ofstream(scratch / "victim") << "mine";
    fs::create_symlink(scratch / "victim", elsewhere / "tape-4.tap");
    tape.buffer = {7, 8};
    tape.file_name = "plain/tape-4.tap";
    testing::internal::CaptureStderr();
    EXPECT_EQ(finish_run(), 0);
    const std::string named = testing::internal::GetCapturedStderr();
    EXPECT_EQ(file_text((scratch / "victim").string()), "mine");
    EXPECT_EQ(file_text((elsewhere / "tape-4-2.tap").string()), "\x07\x08");
    EXPECT_NE(named.find("tape-4-2.tap"), std::string::npos) << named;
    fs::remove(scratch / "victim");

    // Nowhere to go: the bytes are kept (and said lost) and the status is 1.
    setenv("TMPDIR", (scratch / "plain").c_str(), 1);
    tape.buffer = {1, 2, 3, 4, 5};
    tape.file_name = "plain/tape-3.tap";
    testing::internal::CaptureStderr();
    EXPECT_EQ(finish_run(), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("5 bytes"), std::string::npos) << said;
    tape.buffer.clear();

    struct {
        const char *tmpdir;  // nullptr: unset
        const char *used;
    } directories[] = {{nullptr, "/tmp"}, {"", "/tmp"}, {"/var/tmp", "/var/tmp"}};
    for (const auto &d : directories) {
        if (d.tmpdir) setenv("TMPDIR", d.tmpdir, 1);
        else unsetenv("TMPDIR");
        EXPECT_EQ(temporary_directory(), d.used);
    }
    unsetenv("TMPDIR");
    fs::remove("plain");
    fs::remove_all(elsewhere);
}
