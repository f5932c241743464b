// The cost of one frame under the dummy video driver: the common case (console
// hidden, screen unchanged: only the indicator and perhaps the cursor are drawn)
// and the heaviest (console shown: every screen cell and 1536 console glyphs).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <unistd.h>
#include "SDL.h"
#include "console/console.h"
#include "console/console_render.h"
#include "display/frame.h"
#include "display/video.h"
#include "bus/bus.h"

namespace {

void fill_screen_with_text() {
    for (int i = 0; i < 78 * 30; ++i) ram[0x76D0 + i] = uint8_t(0x20 + i % 0x60);
}

void BM_frame_console_hidden_unchanged(benchmark::State &state) {
    fill_screen_with_text();
    console_visible = false;
    present_frame();  // fills the cell cache
    for (auto _ : state) benchmark::DoNotOptimize(present_frame());
}
BENCHMARK(BM_frame_console_hidden_unchanged)->Unit(benchmark::kMicrosecond);

void BM_frame_console_shown(benchmark::State &state) {
    fill_screen_with_text();
    for (int i = 0; i < console_columns * console_rows; ++i) console_buffer[i] = uint8_t(0x21 + i % 0x5E);
    console_visible = true;
    for (auto _ : state) benchmark::DoNotOptimize(present_frame());
    console_visible = false;
}
BENCHMARK(BM_frame_console_shown)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Fonts on disk would take precedence over the built-in ones: stay clear of them.
    char scratch[] = "/tmp/radiola-bench-XXXXXX";
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) return 2;
    if (SDL_Init(0) < 0) return 2;
    video_init(0x76D0, false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    SDL_Quit();
    return 0;
}
