// What sound costs at the machine's own speed: one second of machine time with a
// 1,000 Hz tone (2,000 speaker edges) turned into 44,100 samples, in the slices
// the paced run loop makes. Reports machine seconds converted per host second.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/converter.h"

namespace {

constexpr int64_t SLICE = MACHINE_CLOCK_HZ / 500;  // 2 ms
constexpr int64_t PERIOD = 2000;                 // 1,000 Hz

void BM_sound_convert_second_of_tone(benchmark::State &state) {
    std::vector<speaker_edge> edges;
    for (int64_t cycle = 0; cycle < MACHINE_CLOCK_HZ; cycle += PERIOD) {
        edges.push_back({cycle, 1});
        edges.push_back({cycle + PERIOD / 2, 0});
    }
    audio_converter converter;
    std::vector<int16_t> samples;
    samples.reserve(AUDIO_SAMPLE_RATE / 100);
    int64_t seconds = 0;
    for (auto _ : state) {
        audio_converter_start(converter, 0, 0);
        size_t next = 0;
        for (int64_t end = SLICE; end <= MACHINE_CLOCK_HZ; end += SLICE) {
            size_t last = next;
            while (last < edges.size() && edges[last].cycle < end) last++;
            samples.clear();
            audio_convert(converter, edges.data() + next, last - next, end, samples);
            benchmark::DoNotOptimize(samples.data());
            next = last;
        }
        seconds++;
    }
    state.counters["machine_seconds"] = benchmark::Counter(double(seconds), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_sound_convert_second_of_tone);

BENCHMARK_MAIN();
