// The run loop's side of sound: slices in, samples to the device only while the
// machine is heard, a fresh start after every gap, and a word in the console when
// there is no device.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "audio/device.h"
#include "audio/sound.h"
#include "text/cp866.h"
#include "tests/audio_support.h"
#include "tests/console_support.h"

namespace {

constexpr int64_t SLICE = MACHINE_CLOCK_HZ / 200;  // 5 ms
constexpr double SLICE_SAMPLES = AUDIO_SAMPLE_RATE / 200.0;

struct AudioSound : testing::Test {
    audio_test::disk_audio disk{"audio-sound-test.raw"};
    void SetUp() override {
        sound_finish();  // a device a start-up left open
        reset_console_grid();
        sound.enabled = true;
        sound.streaming = false;
    }
    void TearDown() override { sound_finish(); }
    static size_t written() { return audio_device.ring.written.load(); }
};

TEST_F(AudioSound, NoDeviceIsSaidOnceAndSlicesAreHarmless) {
    audio_test::scoped_env driver("SDL_AUDIODRIVER", "no-such-driver");
    sound_start();
    EXPECT_EQ(console_row_trimmed(0).rfind(cp866("Звука нет: "), 0), 0u) << console_row_trimmed(0);
    EXPECT_FALSE(sound.why_silent.empty());
    EXPECT_EQ(console_row_trimmed(1), "");
    const auto edges = audio_test::square_wave(0, 2000, 5);
    sound_after_slice(edges.data(), edges.size(), SLICE, 0, true);
    EXPECT_FALSE(sound.streaming);
}

TEST_F(AudioSound, SamplesFlowOnlyWhileHeardAndStartAfreshAfterAGap) {
    sound_start();
    ASSERT_TRUE(audio_device.open) << sound.why_silent;
    EXPECT_EQ(console_row_trimmed(0), "");
    int64_t end = 1000000;
    const auto tone = audio_test::square_wave(end, 2000, 100);
    // The very first slice has nothing before it and only starts the stream; the
    // next ones bring a slice's samples each.
    sound.slices_seen = false;
    sound_after_slice(nullptr, 0, end, 0, true);
    EXPECT_TRUE(sound.streaming);
    EXPECT_EQ(written(), 0u);
    size_t before = written();
    for (int i = 0; i < 4; i++) {
        end += SLICE;
        sound_after_slice(tone.data() + 5 * i, 5, end, 0, true);
    }
    EXPECT_NEAR(double(written() - before), 4 * SLICE_SAMPLES, 1.0);

    struct gap {
        const char *what;
        bool audible;
        bool enabled;
    };
    for (gap g : {gap{"max speed or paused", false, true}, gap{"sound off", true, false}}) {
        SCOPED_TRACE(g.what);
        sound.enabled = g.enabled;
        before = written();
        for (int i = 0; i < 3; i++) {
            end += SLICE;
            sound_after_slice(nullptr, 0, end, 1, g.audible);
        }
        EXPECT_EQ(written(), before);
        EXPECT_FALSE(sound.streaming);
        // Heard again: the slice that follows on is heard whole, and nothing
        // queued from before is played.
        sound.enabled = true;
        const speaker_edge edge = {end + SLICE / 2, 0};
        end += SLICE;
        sound_after_slice(&edge, 1, end, 0, true);
        EXPECT_TRUE(sound.streaming);
        EXPECT_NEAR(double(written() - before), SLICE_SAMPLES, 1.0);
        EXPECT_LE(double(audio_ring_available(audio_device.ring)), SLICE_SAMPLES + 1);
    }
    // A slice far longer than any the run loop makes (a stall it did not cap)
    // restarts the stream at its end instead of queueing a burst.
    before = written();
    end += 2 * SOUND_MAX_GAP;
    sound_after_slice(nullptr, 0, end, 1, true);
    EXPECT_EQ(written(), before);
    EXPECT_TRUE(sound.streaming);
}

}  // namespace
