#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include "audio/converter.h"
#include "tests/audio_support.h"

namespace {

using audio_test::frequency_of;
using audio_test::rising_crossings;
using audio_test::square_wave;

constexpr int64_t SECOND = MACHINE_CLOCK_HZ;

std::vector<int16_t> convert(const std::vector<speaker_edge> &edges, int64_t until, uint8_t level = 0) {
    audio_converter converter;
    audio_converter_start(converter, 0, level);
    std::vector<int16_t> samples;
    audio_convert(converter, edges.data(), edges.size(), until, samples);
    return samples;
}

struct tone_case {
    int64_t period;     // machine cycles
    double frequency;   // what it must sound at
};

// Whole-sample periods and ones that fall between samples (the monitor's bell is
// 1,291 cycles, 44.6 samples less a bit).
TEST(AudioConverter, TonesSoundAtTheirPitchWithEveryPeriodAlike) {
    for (tone_case tone : {tone_case{2000, 1000.0}, tone_case{1291, 2e6 / 1291}, tone_case{300, 2e6 / 300},
                           tone_case{45351, 2e6 / 45351}}) {
        SCOPED_TRACE(tone.period);
        const int periods = int(SECOND / 2 / tone.period);
        const auto samples = convert(square_wave(0, tone.period, periods), SECOND / 2);
        // Skip the first periods, while the high-pass settles around the mean.
        const auto crossings = rising_crossings(samples, samples.size() / 10, samples.size());
        ASSERT_GE(crossings.size(), 3u);
        EXPECT_NEAR(frequency_of(crossings), tone.frequency, tone.frequency * 0.001);
        // A point-sampling converter would move single periods by a whole sample.
        const double period_samples = AUDIO_SAMPLE_RATE / tone.frequency;
        for (size_t i = 1; i < crossings.size(); i++)
            EXPECT_NEAR(crossings[i] - crossings[i - 1], period_samples, 0.25) << "period " << i;
    }
}

TEST(AudioConverter, SampleIsTheLevelAveragedOverItsSpan) {
    // A sample spans 2,000,000 / 44,100 = 45.35 cycles; high from cycle 10 leaves
    // 35.35 of them, 0.7795 of the span.
    const auto samples = convert({{10, 1}}, 46);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0], int16_t(std::lrint(AUDIO_STEP_HEIGHT * (1 - 10.0 * AUDIO_SAMPLE_RATE / SECOND))));
    // High and low again within one sample: a pulse of a fifth of the span.
    const auto pulse = convert({{0, 1}, {9, 0}}, 46);
    ASSERT_EQ(pulse.size(), 1u);
    EXPECT_EQ(pulse[0], int16_t(std::lrint(AUDIO_STEP_HEIGHT * 9.0 * AUDIO_SAMPLE_RATE / SECOND)));
}

TEST(AudioConverter, SlicesOfAnySizeGiveTheSameSamplesAsOneRun) {
    const auto edges = square_wave(1000, 1291, 300);
    const int64_t end = 1000 + 1291 * 301;
    const auto whole = convert(edges, end);
    EXPECT_EQ(whole.size(), size_t(end * AUDIO_SAMPLE_RATE / SECOND));
    for (int64_t slice : {1, 45, 46, 1000, 8000, 40000}) {
        SCOPED_TRACE(slice);
        audio_converter converter;
        audio_converter_start(converter, 0, 0);
        std::vector<int16_t> sliced;
        size_t next = 0;
        for (int64_t until = slice; until < end + slice; until += slice) {
            const int64_t stop = std::min(until, end);
            size_t last = next;
            while (last < edges.size() && edges[last].cycle <= stop) last++;
            audio_convert(converter, edges.data() + next, last - next, stop, sliced);
            next = last;
        }
        EXPECT_EQ(sliced, whole);
    }
}

TEST(AudioConverter, LevelLeftHighFadesToSilence) {
    const auto samples = convert({{SECOND / 100, 1}}, SECOND);
    const size_t step = size_t(AUDIO_SAMPLE_RATE / 100);
    EXPECT_EQ(*std::max_element(samples.begin(), samples.begin() + step), 0);
    EXPECT_GT(samples[step + 1], AUDIO_STEP_HEIGHT * 0.9);
    for (size_t i = step + 2; i < samples.size(); i++) ASSERT_LE(samples[i], samples[i - 1]) << i;
    // Silent, exactly, well within a few hundred milliseconds.
    const size_t silent_from = step + AUDIO_SAMPLE_RATE / 5;
    EXPECT_EQ(*std::max_element(samples.begin() + silent_from, samples.end()), 0);
}

// Starting with the level high (a program that left EI) makes no step.
TEST(AudioConverter, StartingHighIsSilent) {
    const auto samples = convert({}, SECOND / 10, 1);
    ASSERT_EQ(samples.size(), size_t(AUDIO_SAMPLE_RATE / 10));
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; }));
}

}  // namespace
