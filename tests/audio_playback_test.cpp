// The audio callback's work without a device: the ring, the prefill, the tail
// that holds and fades, and the dropping of samples that waited too long.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>
#include "audio/playback.h"
#include "audio/ring.h"

namespace {

constexpr size_t CALLBACK = 512;

struct AudioPlayback : testing::Test {
    std::unique_ptr<audio_ring> ring = std::make_unique<audio_ring>();
    std::unique_ptr<audio_playback> playback = std::make_unique<audio_playback>();

    void SetUp() override {
        audio_ring_clear(*ring);
        audio_playback_start(*playback);
    }

    // A pattern no fade could produce: a saw that goes up and down.
    static std::vector<int16_t> saw(size_t count, int16_t offset = 0) {
        std::vector<int16_t> samples(count);
        for (size_t i = 0; i < count; i++) samples[i] = int16_t(offset + int(i % 50) * 200 - 5000);
        return samples;
    }

    void push(const std::vector<int16_t> &samples) {
        ASSERT_EQ(audio_ring_push(*ring, samples.data(), samples.size()), samples.size());
    }

    std::vector<int16_t> play(size_t count) {
        std::vector<int16_t> out(count, 0x7777);
        audio_playback_fill(*playback, *ring, out.data(), count);
        return out;
    }
};

bool all_zero(const std::vector<int16_t> &samples) {
    return std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; });
}

TEST_F(AudioPlayback, SilentUntilThePrefillIsInHandThenFadesIn) {
    EXPECT_TRUE(all_zero(play(CALLBACK)));
    push(std::vector<int16_t>(AUDIO_PREFILL - 1, 10000));
    EXPECT_TRUE(all_zero(play(CALLBACK)));
    EXPECT_EQ(audio_ring_available(*ring), AUDIO_PREFILL - 1);
    push({10000});
    const auto out = play(CALLBACK);
    // No step at the start: the live samples come in over the ramp.
    EXPECT_LT(out[0], 100);
    for (size_t i = 1; i < AUDIO_RAMP_SAMPLES; i++) ASSERT_GT(out[i], out[i - 1]) << i;
    EXPECT_EQ(out[CALLBACK - 1], 10000);
}

// Out of silence into a stream that starts silent (as a fresh one does) there is
// no step to hide: a tone that begins at once is played whole.
TEST_F(AudioPlayback, StreamStartingSilentPlaysAtOnce) {
    std::vector<int16_t> live(AUDIO_PREFILL, 9000);
    live[0] = 0;
    push(live);
    const auto out = play(CALLBACK);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 9000);
}

// A host stall: the ring runs dry in the middle of a callback.
TEST_F(AudioPlayback, DryRingHoldsTheLastValueAndFadesNeverRepeating) {
    const auto live = saw(AUDIO_PREFILL, 2000);
    push(live);
    play(AUDIO_PREFILL - 300);
    const auto second = play(CALLBACK);  // 300 live, then dry
    EXPECT_EQ(second[299], live.back());
    EXPECT_EQ(playback->dry.load(), CALLBACK - 300);
    // The tail starts at the last live value, only ever moves toward zero, and is
    // silent within tens of milliseconds; the saw never comes back.
    std::vector<int16_t> tail(second.begin() + 300, second.end());
    for (int i = 0; i < 6; i++) {
        const auto more = play(CALLBACK);
        tail.insert(tail.end(), more.begin(), more.end());
    }
    EXPECT_LE(std::abs(tail[0]), std::abs(int(live.back())));
    EXPECT_GE(std::abs(tail[0]), std::abs(int(live.back())) * 0.99);
    for (size_t i = 1; i < tail.size(); i++) {
        ASSERT_LE(std::abs(tail[i]), std::abs(tail[i - 1])) << i;
        ASSERT_TRUE(tail[i] == 0 || (tail[i] < 0) == (tail[0] < 0)) << i;
    }
    EXPECT_TRUE(all_zero(std::vector<int16_t>(tail.begin() + 2205, tail.end())));
}

TEST_F(AudioPlayback, LiveSamplesAfterAStallFadeInOverTheTail) {
    push(std::vector<int16_t>(AUDIO_PREFILL, -8000));
    play(AUDIO_PREFILL);
    const auto stalled = play(100);  // dry: the tail at about -8000, fading
    push(std::vector<int16_t>(AUDIO_PREFILL, 8000));
    const auto resumed = play(CALLBACK);
    // From the tail to the live level without a jump anywhere.
    EXPECT_LT(std::abs(resumed[0] - stalled.back()), 200);
    for (size_t i = 1; i < resumed.size(); i++) ASSERT_LT(std::abs(resumed[i] - resumed[i - 1]), 200) << i;
    EXPECT_EQ(resumed.back(), 8000);
}

TEST_F(AudioPlayback, SamplesThatWaitedTooLongAreDropped) {
    push(saw(AUDIO_MAX_QUEUE + 1000));
    play(CALLBACK);
    EXPECT_EQ(playback->dropped.load(), AUDIO_MAX_QUEUE + 1000 - AUDIO_PREFILL);
    EXPECT_EQ(audio_ring_available(*ring), AUDIO_PREFILL - CALLBACK);
    // Exactly the limit is kept.
    push(saw(AUDIO_MAX_QUEUE - (AUDIO_PREFILL - CALLBACK)));
    play(CALLBACK);
    EXPECT_EQ(playback->dropped.load(), AUDIO_MAX_QUEUE + 1000 - AUDIO_PREFILL);
}

// What was queued before a gap in the stream (a pause) is not played after it.
TEST_F(AudioPlayback, DiscardedSamplesAreNeverPlayed) {
    push(std::vector<int16_t>(AUDIO_PREFILL - 1, -9000));
    audio_ring_discard_queued(*ring);
    EXPECT_EQ(audio_ring_available(*ring), 0u);
    push(std::vector<int16_t>(AUDIO_PREFILL, 9000));
    const auto out = play(AUDIO_PREFILL);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s >= 0; }));
    EXPECT_EQ(out.back(), 9000);
    EXPECT_EQ(audio_ring_available(*ring), 0u);
}

TEST_F(AudioPlayback, StoppingFadesOutAndSaysSo) {
    push(std::vector<int16_t>(AUDIO_PREFILL * 2, 12000));
    play(CALLBACK);
    playback->stopping.store(true);
    const auto out = play(CALLBACK);
    EXPECT_FALSE(playback->silent.load());
    EXPECT_GT(out[0], 11000);
    for (size_t i = 1; i < out.size(); i++) ASSERT_LE(out[i], out[i - 1]);
    for (int i = 0; i < 4; i++) play(CALLBACK);
    EXPECT_TRUE(playback->silent.load());
    EXPECT_TRUE(all_zero(play(CALLBACK)));
}

TEST(AudioRing, KeepsOrderAcrossTheWrapAndRefusesWhatDoesNotFit) {
    auto ring = std::make_unique<audio_ring>();
    audio_ring_clear(*ring);
    std::vector<int16_t> in(AUDIO_RING_SIZE - 100), out(AUDIO_RING_SIZE);
    for (size_t i = 0; i < in.size(); i++) in[i] = int16_t(i);
    EXPECT_EQ(audio_ring_push(*ring, in.data(), in.size()), in.size());
    EXPECT_EQ(audio_ring_pop(*ring, out.data(), in.size() - 10), in.size() - 10);
    // 10 left; the next push wraps round the end of the array.
    EXPECT_EQ(audio_ring_push(*ring, in.data(), in.size()), in.size());
    EXPECT_EQ(audio_ring_push(*ring, in.data(), 200), AUDIO_RING_SIZE - 10 - in.size());
    EXPECT_EQ(audio_ring_available(*ring), AUDIO_RING_SIZE);
    ASSERT_EQ(audio_ring_pop(*ring, out.data(), AUDIO_RING_SIZE), AUDIO_RING_SIZE);
    for (size_t i = 0; i < 10; i++) EXPECT_EQ(out[i], int16_t(in.size() - 10 + i));
    for (size_t i = 0; i < in.size(); i++) ASSERT_EQ(out[10 + i], int16_t(i));
    EXPECT_EQ(audio_ring_pop(*ring, out.data(), 1), 0u);
}

}  // namespace
