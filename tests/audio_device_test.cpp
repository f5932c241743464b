// The device part through SDL's disk audio driver, which writes what the callback
// plays to a file: a tone fed the way the run loop feeds it comes out at its pitch
// between silences, and a driver that does not exist leaves the program without
// sound but running.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "SDL.h"
#include "audio/converter.h"
#include "audio/device.h"
#include "tests/audio_support.h"

namespace {

constexpr const char *RECORDING = "audio-device-test.raw";
constexpr int64_t MS = MACHINE_CLOCK_HZ / 1000;
constexpr int64_t SLICE = 5 * MS;

std::vector<int16_t> recording() {
    std::ifstream file(RECORDING, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<int16_t> samples(bytes.size() / 2);
    std::copy(bytes.begin(), bytes.begin() + samples.size() * 2, reinterpret_cast<char *>(samples.data()));
    return samples;
}

struct AudioDevice : testing::Test {
    audio_test::disk_audio disk{RECORDING};
    void SetUp() override { audio_close(); }  // one a start-up left open
    void TearDown() override { audio_close(); }
};

TEST_F(AudioDevice, ToneFedSliceBySliceIsPlayedAtItsPitchBetweenSilences) {
    std::string why;
    ASSERT_TRUE(audio_open(why)) << why;
    // 100 ms of silence, 500 ms of 1,000 Hz, 300 ms of silence.
    const int64_t tone_start = 100 * MS, tone_end = 600 * MS, end = 900 * MS;
    const auto edges = audio_test::square_wave(tone_start, 2000, int((tone_end - tone_start) / 2000));
    audio_converter converter;
    audio_converter_start(converter, 0, 0);
    std::vector<int16_t> samples;
    size_t next = 0;
    for (int64_t until = SLICE; until <= end;) {
        if (audio_ring_available(audio_device.ring) > AUDIO_PREFILL + AUDIO_BUFFER_SAMPLES / 2) {
            SDL_Delay(1);
            continue;
        }
        size_t last = next;
        while (last < edges.size() && edges[last].cycle <= until) last++;
        samples.clear();
        audio_convert(converter, edges.data() + next, last - next, until, samples);
        ASSERT_EQ(audio_ring_push(audio_device.ring, samples.data(), samples.size()), samples.size());
        next = last;
        until += SLICE;
    }
    while (audio_ring_available(audio_device.ring) > 0) SDL_Delay(1);
    audio_close();
    EXPECT_EQ(audio_device.playback.dropped.load(), 0u);

    const auto played = recording();
    auto loud = [](int16_t s) { return std::abs(s) > 0; };
    const size_t onset = size_t(std::find_if(played.begin(), played.end(), loud) - played.begin());
    const size_t quiet = played.size() - size_t(std::find_if(played.rbegin(), played.rend(), loud) - played.rbegin());
    ASSERT_LT(onset, quiet);
    const double rate = AUDIO_SAMPLE_RATE;
    EXPECT_GE(double(onset) / rate, 0.1);                  // the silence before, and no start click
    EXPECT_GE(double(played.size() - quiet) / rate, 0.2);  // silence after the tone's fade
    // Nothing dropped or played twice: the tone lasts as long as it was sent, plus
    // the fade of its last step.
    EXPECT_NEAR(double(quiet - onset) / rate, 0.5 + 0.05, 0.05);
    const auto crossings = audio_test::rising_crossings(played, onset, onset + size_t(0.5 * rate));
    EXPECT_NEAR(audio_test::frequency_of(crossings), 1000.0, 10.0);
    EXPECT_LE(*std::max_element(played.begin(), played.end()), AUDIO_STEP_HEIGHT);
}

TEST_F(AudioDevice, NoUsableDriverLeavesTheDeviceClosedAndSaysWhy) {
    audio_test::scoped_env driver("SDL_AUDIODRIVER", "no-such-driver");
    std::string why;
    EXPECT_FALSE(audio_open(why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(audio_device.open);
    audio_close();  // harmless when closed
}

}  // namespace
