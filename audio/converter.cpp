// The box filter works in ticks (cycles times the sample rate) so that the sum of
// one sample's high time is exact in integers; only the high-pass is floating point.
#include "audio/converter.h"
#include <cmath>

namespace {

constexpr int64_t SAMPLE_TICKS = MACHINE_CLOCK_HZ;  // one sample's span
constexpr double PI = 3.14159265358979323846;
// y[n] = x[n] - x[n-1] + pole * y[n-1]: a one-pole DC blocker.
const double HIGH_PASS_POLE = std::exp(-2 * PI * AUDIO_HIGH_PASS_HZ / AUDIO_SAMPLE_RATE);
// Below this the tail of a step is inaudible; cutting it keeps the filter out of
// denormal numbers and makes silence exactly zero.
constexpr double SILENCE = 1e-3;

void emit(audio_converter &converter, std::vector<int16_t> &samples) {
    const double input = double(converter.high_ticks) / SAMPLE_TICKS * AUDIO_STEP_HEIGHT;
    double output = input - converter.last_input + HIGH_PASS_POLE * converter.last_output;
    if (std::fabs(output) < SILENCE) output = 0;
    converter.last_input = input;
    converter.last_output = output;
    const double clamped = std::fmax(INT16_MIN, std::fmin(INT16_MAX, output));
    samples.push_back(int16_t(std::lrint(clamped)));
}

// Sums the level up to tick, emitting each sample whose span ends on the way.
void advance(audio_converter &converter, int64_t tick, std::vector<int16_t> &samples) {
    while (tick >= converter.sample_end) {
        if (converter.level) converter.high_ticks += converter.sample_end - converter.position;
        emit(converter, samples);
        converter.position = converter.sample_end;
        converter.sample_end += SAMPLE_TICKS;
        converter.high_ticks = 0;
    }
    if (converter.level) converter.high_ticks += tick - converter.position;
    converter.position = tick;
}

}  // namespace

void audio_converter_start(audio_converter &converter, int64_t cycle, uint8_t level) {
    converter.position = cycle * AUDIO_SAMPLE_RATE;
    converter.sample_end = converter.position + SAMPLE_TICKS;
    converter.high_ticks = 0;
    converter.level = level ? 1 : 0;
    converter.last_input = converter.level * AUDIO_STEP_HEIGHT;
    converter.last_output = 0;
}

void audio_convert(audio_converter &converter, const speaker_edge *edges, size_t count, int64_t until,
                   std::vector<int16_t> &samples) {
    for (size_t i = 0; i < count; i++) {
        const int64_t tick = edges[i].cycle * AUDIO_SAMPLE_RATE;
        if (tick > converter.position) advance(converter, tick, samples);
        converter.level = edges[i].level ? 1 : 0;
    }
    const int64_t tick = until * AUDIO_SAMPLE_RATE;
    if (tick > converter.position) advance(converter, tick, samples);
}
