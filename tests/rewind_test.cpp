// Going back: the machine as it was some instructions ago, field for field, with
// keys typed and host seconds told on the way; and seconds back.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "cpu/cpu.h"
#include "cpu/cpu_core.h"
#include "cpu/cpu_debug.h"
#include "bus/bus.h"
#include "machine/key_queue.h"
#include "machine/machine.h"
#include "machine/machine_value.h"
#include "state/machine_compare.h"
#include "state/rewind.h"
#include "tape/capture_files.h"
#include "tape/tape.h"

namespace {

constexpr time_t SOME_TIME = 1700000000;

struct kept_machine {
    int64_t instructions;
    std::unique_ptr<machine_value> machine;
};

// The run loop as the program drives it: slices, the calls from outside between
// them, a snapshot check after each.
class Rewind : public ::testing::Test {
protected:
    void SetUp() override {
        the_machine = machine_value{};
        machine_start_up(32);
        rewind_tell_seconds(SOME_TIME);
        rewind_reset();
    }
    void TearDown() override { key_queue_record = nullptr; }

    void slices(int count) {
        for (int i = 0; i < count; i++) {
            machine_run(CPU_RUN_SLICE);
            rewind_after_slice();
        }
    }
    void keep() { kept.push_back({cpu.instructions, std::make_unique<machine_value>(the_machine)}); }
    std::vector<kept_machine> kept;
};

TEST_F(Rewind, BackArrivesAtTheMachineAsItWasAtEachInstruction) {
    // A machine is kept after the calls at its instruction: the machine runs on
    // from there with them, so back arrives there with them.
    slices(20);  // the monitor at its prompt
    for (char c : std::string("D0,2F\r")) key_queue_type(uint8_t(c));
    keep();
    slices(3);
    rewind_tell_seconds(SOME_TIME + 1);
    keep();
    slices(40);  // past a regular snapshot, the keys played
    keep();
    machine_run(1);
    keep();
    slices(70);  // 1.4 s: past another
    keep();

    // Newest first: each back goes from the present of the one before.
    for (size_t i = kept.size() - 1; i-- > 0;) {
        SCOPED_TRACE(i);
        const int64_t count = cpu.instructions - kept[i].instructions;
        ASSERT_TRUE(rewind_instructions(count));
        EXPECT_EQ(cpu.instructions, kept[i].instructions);
        EXPECT_EQ(machine_differences(the_machine, *kept[i].machine), std::vector<std::string>{});
    }
}

TEST_F(Rewind, StepThenBackAndBackThenStepGiveTheSameMachine) {
    slices(30);
    rewind_snapshot();
    auto before = std::make_unique<machine_value>(the_machine);
    cpu_step();
    ASSERT_TRUE(rewind_instructions(1));
    EXPECT_EQ(machine_differences(the_machine, *before), std::vector<std::string>{});

    for (int i = 0; i < 100; i++) cpu_step();
    auto ahead = std::make_unique<machine_value>(the_machine);
    ASSERT_TRUE(rewind_instructions(100));
    EXPECT_EQ(machine_differences(the_machine, *before), std::vector<std::string>{});
    for (int i = 0; i < 100; i++) cpu_step();
    EXPECT_EQ(machine_differences(the_machine, *ahead), std::vector<std::string>{});
}

TEST_F(Rewind, NothingBeforeTheOldestSnapshot) {
    slices(10);
    auto now = std::make_unique<machine_value>(the_machine);
    EXPECT_FALSE(rewind_instructions(rewind_instructions_held() + 1));
    EXPECT_FALSE(rewind_instructions(0));
    EXPECT_EQ(machine_differences(the_machine, *now), std::vector<std::string>{});
    EXPECT_TRUE(rewind_instructions(rewind_instructions_held()));
}

TEST_F(Rewind, SecondsBackDropWhatWasTypedSince) {
    slices(50 * 8);  // 8 s of machine time
    const int64_t before_typing = cpu.cycles;
    for (char c : std::string("D0,2F\r")) key_queue_type(uint8_t(c));
    slices(50 * 2);
    const int64_t back = rewind_seconds(REWIND_DEFAULT_SECONDS);
    EXPECT_GE(back, REWIND_DEFAULT_SECONDS * MACHINE_CLOCK_HZ);
    EXPECT_LT(back, (REWIND_DEFAULT_SECONDS + 1) * MACHINE_CLOCK_HZ + CPU_RUN_SLICE);
    EXPECT_LT(cpu.cycles, before_typing);
    EXPECT_TRUE(key_queue_empty());
}

// The capture put back by going back is what its growing file ends up holding,
// though the file held another capture's bytes, fewer than it has.
TEST_F(Rewind, TheGrowingCaptureFileFollowsTheCapturePutBack) {
    const std::string part = std::string("rewind-capture.tap") + TAPE_PART_ENDING;
    auto on_disk = [&] {
        std::ifstream file(part, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
    };
    tape_files_forget();
    tape.file_name = "rewind-capture.tap";
    const std::vector<uint8_t> then = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, since = {1, 2, 3, 4, 5, 6, 7, 8};
    tape.buffer = then;
    slices(50 * 3);  // the snapshots hold it, and so does the file
    tape.buffer = since;
    slices(50);
    ASSERT_EQ(on_disk(), since);
    rewind_seconds(2);
    ASSERT_EQ(tape.buffer, then);
    slices(1);
    EXPECT_EQ(on_disk(), then);
    tape_files_forget();
    tape.buffer.clear();
    tape.file_name.clear();
    std::remove(part.c_str());
}

// A minute at the regular rate: the ring reaches back a minute and stays bounded.
TEST_F(Rewind, TheRingHoldsAMinuteAndNoMore) {
    slices(50 * 90);
    const rewind_figures figures = rewind_measure();
    EXPECT_EQ(figures.snapshots, REWIND_SNAPSHOTS);
    EXPECT_LE(cpu.cycles - figures.oldest_cycle, (REWIND_SNAPSHOTS + 1) * REWIND_INTERVAL);
    EXPECT_GE(cpu.cycles - figures.oldest_cycle, REWIND_WINDOW_SECONDS * MACHINE_CLOCK_HZ);
}

// Snapshots holding megabytes (a long WAV capture's level changes) shorten the
// minute instead of passing the bound.
TEST_F(Rewind, LargeSnapshotsKeepTheRingWithinItsBound) {
    the_machine.tape_wav_capture.pending.changes.assign(1 << 20, 0);  // 8 MB
    slices(50 * 10);
    const rewind_figures figures = rewind_measure();
    EXPECT_LE(figures.resident_bytes, REWIND_MEMORY_LIMIT);
    EXPECT_GE(figures.snapshots, 2);
    EXPECT_TRUE(rewind_instructions(1)) << "the newest still goes back";
    the_machine.tape_wav_capture.pending.changes.clear();
}


// The history, rebuilt from the way back, against every address a trace saw in
// the runs themselves: keys typed and seconds told on the way, windows that
// reach back over a snapshot, and the machine left as it was.
std::vector<uint16_t> traced;
void keep_traced(uint16_t pc) { traced.push_back(pc); }

TEST_F(Rewind, TheHistoryIsWhereTheRunsWent) {
    std::vector<uint16_t> got(REWIND_HISTORY_SIZE + 10);
    EXPECT_EQ(rewind_history(got.data(), 10), 0) << "nothing run since the ring began";
    cpu_step();
    ASSERT_EQ(rewind_history(got.data(), 10), 1);
    EXPECT_EQ(got[0], ROM_START);

    traced.clear();
    cpu_set_trace(keep_traced);
    cpu_debug_changed();
    slices(20);
    for (char c : std::string("D0,2F\r")) key_queue_type(uint8_t(c));
    slices(3);
    rewind_tell_seconds(SOME_TIME + 1);
    slices(40);
    rewind_snapshot();
    for (int i = 0; i < 100; i++) machine_run(1);  // the next window reaches over the snapshot
    cpu_set_trace(nullptr);
    cpu_debug_changed();
    ASSERT_GT(traced.size(), size_t(REWIND_HISTORY_SIZE));

    const auto now = std::make_unique<machine_value>(the_machine);
    for (int count : {1, 100, 101, REWIND_HISTORY_SIZE, REWIND_HISTORY_SIZE + 10}) {
        SCOPED_TRACE(count);
        const int n = std::min(count, REWIND_HISTORY_SIZE);
        ASSERT_EQ(rewind_history(got.data(), count), n);
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, traced.end() - n));
        EXPECT_EQ(machine_differences(the_machine, *now), std::vector<std::string>{});
    }

    // Back a few instructions: the history ends where the machine now is.
    ASSERT_TRUE(rewind_instructions(5));
    ASSERT_EQ(rewind_history(got.data(), 10), 10);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 10, traced.end() - 15));
}

}  // namespace
