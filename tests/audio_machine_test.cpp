// Machine programs heard through SDL's disk audio driver: the machine runs in
// slices as the run loop runs it, each slice's speaker edges go to the device,
// and the recording is measured like a tuner would, from its zero crossings.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "SDL.h"
#include "audio/device.h"
#include "audio/sound.h"
#include "cpu/cpu.h"
#include "cpu/speaker.h"
#include "tests/audio_support.h"
#include "tests/firmware_support.h"

namespace {

constexpr const char *RECORDING = "audio-machine-test.raw";
constexpr int64_t SLICE = MACHINE_CLOCK_HZ / 200;  // 5 ms, as the paced loop runs
constexpr double RATE = AUDIO_SAMPLE_RATE;
constexpr uint16_t PROGRAM = 0x0100;

// 200 ms of silence (a counted loop with the speaker off), 500 periods of 2,000
// cycles (1,000 Hz for half a second), then DI and HLT.
const std::vector<uint8_t> TONE_PROGRAM = {
    0x01, 0x1B, 0x41,  // 0100 LXI B,411Bh    16667 turns of 24 cycles
    0x0B,              // 0103 DCX B
    0x78,              // 0104 MOV A,B
    0xB1,              // 0105 ORA C
    0xC2, 0x03, 0x01,  // 0106 JNZ 0103h
    0x11, 0xF4, 0x01,  // 0109 LXI D,500
    0xFB,              // 010C EI             one period: 4 + 7 + 65 * 15 +
    0x06, 0x41,        // 010D MVI B,65
    0x05,              // 010F DCR B
    0xC2, 0x0F, 0x01,  // 0110 JNZ 010Fh
    0xF3,              // 0113 DI             4 + 7 + 65 * 15 +
    0x06, 0x41,        // 0114 MVI B,65
    0x05,              // 0116 DCR B
    0xC2, 0x16, 0x01,  // 0117 JNZ 0116h
    0x00,              // 011A NOP            4 + 5 + 5 + 4 + 10 = 2,000 cycles
    0x1B,              // 011B DCX D
    0x7A,              // 011C MOV A,D
    0xB3,              // 011D ORA E
    0xC2, 0x0C, 0x01,  // 011E JNZ 010Ch
    0xF3,              // 0121 DI
    0x76,              // 0122 HLT
};

std::vector<int16_t> recording() {
    std::ifstream file(RECORDING, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<int16_t> samples(bytes.size() / 2);
    std::copy(bytes.begin(), bytes.begin() + samples.size() * 2, reinterpret_cast<char *>(samples.data()));
    return samples;
}

struct audio_span {
    size_t onset, quiet;  // first sample heard, first of the silence after
};

audio_span heard(const std::vector<int16_t> &samples) {
    auto loud = [](int16_t s) { return s != 0; };
    const size_t onset = size_t(std::find_if(samples.begin(), samples.end(), loud) - samples.begin());
    const size_t tail = size_t(std::find_if(samples.rbegin(), samples.rend(), loud) - samples.rbegin());
    return {onset, samples.size() - tail};
}

struct AudioMachine : testing::Test {
    audio_test::disk_audio disk{RECORDING};
    void SetUp() override {
        sound_finish();  // a device a start-up left open
        sound.enabled = true;
        sound.streaming = false;
    }
    void TearDown() override { sound_finish(); }

    // Runs the machine for cycles in slices, each slice heard, keeping pace with
    // the driver rather than the host clock; then lets the queue play out.
    static std::vector<int16_t> play(int64_t cycles) {
        sound_start();
        EXPECT_TRUE(audio_device.open) << sound.why_silent;
        speaker_reset();
        sound_after_run(true);  // the stream starts here, as at the run loop's first pass
        const int64_t end = cpu.cycles + cycles;
        while (cpu.cycles < end) {
            if (audio_ring_available(audio_device.ring) > AUDIO_PREFILL + AUDIO_BUFFER_SAMPLES / 2) {
                SDL_Delay(1);
                continue;
            }
            cpu_run(SLICE);
            sound_after_run(true);
        }
        while (audio_ring_available(audio_device.ring) > 0) SDL_Delay(1);
        sound_finish();
        EXPECT_EQ(audio_device.playback.dropped.load(), 0u);
        return recording();
    }
};

TEST_F(AudioMachine, EiDiLoopOf2000CyclesSoundsAt1000HzBetweenSilences) {
    bus_reset();
    cpu_init();
    std::copy(TONE_PROGRAM.begin(), TONE_PROGRAM.end(), ram + PROGRAM);
    cpu.PC = PROGRAM;
    const auto samples = play(MACHINE_CLOCK_HZ);
    const audio_span span = heard(samples);
    ASSERT_LT(span.onset, span.quiet);
    // Silent for the program's first 200 ms (less the slice that starts the stream).
    EXPECT_GE(double(span.onset) / RATE, 0.19);
    // The tone lasts its half second plus the fade of its last step, and silence follows.
    EXPECT_NEAR(double(span.quiet - span.onset) / RATE, 0.55, 0.05);
    EXPECT_GE(double(samples.size() - span.quiet) / RATE, 0.2);
    const auto crossings = audio_test::rising_crossings(samples, span.onset, span.onset + size_t(0.5 * RATE));
    EXPECT_NEAR(audio_test::frequency_of(crossings), 1000.0, 10.0);
}

// The monitor prints 07h as its bell: 32 periods of 1,291 cycles, a tone of its own.
TEST_F(AudioMachine, MonitorBellIsItsOwnShortTone) {
    firmware::boot();
    ram[firmware::CALLER] = firmware::OP_CALL;
    ram[firmware::CALLER + 1] = 0x09;
    ram[firmware::CALLER + 2] = 0xF8;
    ram[firmware::CALLER + 3] = firmware::OP_HLT;
    cpu.SP = firmware::CALLER_STACK;
    cpu.PC = firmware::CALLER;
    cpu.C = 0x07;
    const auto samples = play(MACHINE_CLOCK_HZ / 2);
    EXPECT_EQ(cpu.PC, firmware::CALLER + 3);
    const audio_span span = heard(samples);
    ASSERT_LT(span.onset, span.quiet);
    const double bell = 2e6 / 1291;
    const size_t length = size_t(32 * 1291 / 2e6 * RATE);
    const auto crossings = audio_test::rising_crossings(samples, span.onset, span.onset + length);
    EXPECT_NEAR(audio_test::frequency_of(crossings), bell, bell * 0.01);
    EXPECT_GE(crossings.size(), 30u);
    EXPECT_LE(crossings.size(), 32u);
    EXPECT_NEAR(double(span.quiet - span.onset) / RATE, 32 * 1291 / 2e6 + 0.05, 0.05);
}

}  // namespace
