// A machine saved at some cycle and restored goes on exactly as the saved one
// would have: after the same cycles the two hash the same and differ in no field,
// and the speaker gave the same edges on the way.
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "cpu/cpu.h"
#include "cpu/speaker.h"
#include "machine/key_queue.h"
#include "machine/machine.h"
#include "machine/machine_value.h"
#include "state/machine_compare.h"
#include "state/state_file.h"
#include "storage/files.h"
#include "storage/program_loader.h"
#include "tape/tape_player.h"
#include "tape/tape_media.h"
#include "tape/tape_signal.h"
#include "tape/wav.h"

namespace {

constexpr int64_t MONITOR_UP = 400000;  // the monitor's cold start reaches its prompt

void type_text(const std::string &text) {
    for (char c : text) key_queue_type(uint8_t(c));
}

// A short program file: 0300h-033Fh.
std::string program_file() {
    std::string file("\x03\x00\x03\x3F", 4);
    for (int i = 0; i < 0x40; i++) file += char(i * 7);
    return file;
}

void start_machine() {
    the_machine = machine_value{};
    the_machine.devices.host_seconds = 1700000000;
    machine_start_up(32);
}

struct run_record {
    std::vector<speaker_edge> edges;
    uint64_t hash = 0;
};

// Runs cycles in the run loop's slices, taking the speaker's edges after each.
run_record run_for(int64_t cycles) {
    run_record record;
    const int64_t end = cpu.cycles + cycles;
    while (cpu.cycles < end) {
        machine_run(std::min(CPU_RUN_SLICE, end - cpu.cycles));
        speaker_edge taken[SPEAKER_LOG_CAPACITY];
        const int count = speaker_take_edges(taken, SPEAKER_LOG_CAPACITY);
        record.edges.insert(record.edges.end(), taken, taken + count);
    }
    record.hash = machine_hash(the_machine);
    return record;
}

struct scenario {
    const char *name;
    std::function<void()> up_to_save;  // from a fresh machine to the moment of saving
    int64_t after;                     // cycles run after the save
};

const scenario scenarios[] = {
    {"monitor booting", [] { start_machine(), run_for(100000); }, 2000000},
    {"typing through the key queue",
     [] {
         start_machine(), run_for(MONITOR_UP);
         type_text("D0,3F\rD100,13F\r");
         run_for(900000);  // some keys played, some waiting
     },
     4000000},
    {"a tape playing",
     [] {
         start_machine(), run_for(MONITOR_UP);
         tape_player_start(tape_media_from_file("block.rk", program_file()), cpu.cycles);
         type_text("I\r");
         run_for(1500000);  // into the leader's reading
     },
     4000000},
    {"a recording playing",
     [] {
         start_machine(), run_for(MONITOR_UP);
         const std::string wav = tape_wav_encode(tape_encode_bytes(tape_file_bytes(program_file()).bytes));
         tape_player_start(tape_media_from_file("block.wav", wav), cpu.cycles);
         type_text("I\r");
         run_for(2500000);
     },
     4000000},
    {"sound on",
     [] {
         start_machine(), run_for(MONITOR_UP);
         ASSERT_TRUE(load_program((std::string(RADIOLA_PROGRAMS_DIR) + "/music.rk").c_str()));
         type_text("G 100\r");
         run_for(2500000);  // typed, and playing
     },
     2000000},
};

TEST(StateRoundTrip, RestoredMachineGoesOnAsTheSavedOne) {
    for (const scenario &s : scenarios) {
        SCOPED_TRACE(s.name);
        s.up_to_save();
        const std::string saved = state_encode(the_machine);
        const run_record went_on = run_for(s.after);
        auto later = std::make_unique<machine_value>(the_machine);

        // Restored over a machine that has run on and differs.
        auto scratch = std::make_unique<machine_value>();
        ASSERT_EQ(state_decode(saved, *scratch), "");
        the_machine = *scratch;
        const run_record again = run_for(s.after);

        EXPECT_EQ(again.hash, went_on.hash);
        EXPECT_EQ(machine_differences(the_machine, *later), std::vector<std::string>{});
        ASSERT_EQ(again.edges.size(), went_on.edges.size());
        for (size_t i = 0; i < again.edges.size(); i++) {
            ASSERT_EQ(again.edges[i].cycle, went_on.edges[i].cycle) << i;
            ASSERT_EQ(again.edges[i].level, went_on.edges[i].level) << i;
        }
    }
}

// The scenarios above only test something if they reach what they are named for.
TEST(StateRoundTrip, ScenariosReachWhatTheyAreAbout) {
    scenarios[1].up_to_save();
    EXPECT_FALSE(key_queue_empty());
    scenarios[2].up_to_save();
    EXPECT_TRUE(tape_player_playing(cpu.cycles));
    scenarios[3].up_to_save();
    EXPECT_TRUE(tape_player_playing(cpu.cycles));
    EXPECT_EQ(tape_player.mode, tape_player_mode::recording);
    scenarios[4].up_to_save();
    run_record sound = run_for(200000);
    EXPECT_GT(sound.edges.size(), 20u);
}

TEST(StateRoundTrip, FreshValueResetsAndComparisonNamesTheField) {
    start_machine();
    run_for(MONITOR_UP);
    auto booted = std::make_unique<machine_value>(the_machine);
    EXPECT_EQ(machine_differences(the_machine, *booted), std::vector<std::string>{});

    the_machine.cpu.B ^= 1;
    the_machine.ram[0x1234] ^= 0x80;
    key_queue_type('A');
    const std::vector<std::string> found = machine_differences(the_machine, *booted);
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(found[0].substr(0, 6), "CPU .B");
    EXPECT_EQ(found[1], "RAM .ram[1234h]: 80 / 00");
    EXPECT_EQ(found[2].substr(0, 21), "KQUE.waiting.length: ");
    EXPECT_NE(machine_hash(the_machine), machine_hash(*booted));

    start_machine();
    run_for(MONITOR_UP);
    EXPECT_EQ(machine_differences(the_machine, *booted), std::vector<std::string>{});
}

}  // namespace
