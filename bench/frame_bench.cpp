// The cost of one frame under the dummy video driver: the common case (console
// hidden, screen unchanged: only the indicator and perhaps the cursor are drawn)
// and the heaviest (console shown: every screen cell and 1536 console glyphs);
// then the same and a screen whose every cell changes (scrolling) in a window
// at zoom 3, 1536 x 1152, where the frame is also enlarged into the window.
// Each again with the screen in the 8275 model (BM_frame_8275_...), on the same
// text, and once on a screen whose every eighth byte is a field attribute code.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <unistd.h>
#include "SDL.h"
#include "app/shell.h"
#include "console/console.h"
#include "display/console_layer.h"
#include "display/frame.h"
#include "display/screen.h"
#include "display/video.h"
#include "bus/bus.h"
#include "machine/video_ports.h"

namespace {

void fill_screen_with_text() {
    for (int i = 0; i < 78 * 30; ++i) ram[SCREEN_32K + i] = uint8_t(0x20 + i % 0x60);
}

void BM_frame_console_hidden_unchanged(benchmark::State &state) {
    fill_screen_with_text();
    console.visible = false;
    present_frame();  // fills the cell cache
    for (auto _ : state) benchmark::DoNotOptimize(present_frame());
}
BENCHMARK(BM_frame_console_hidden_unchanged)->Unit(benchmark::kMicrosecond);

void BM_frame_console_shown(benchmark::State &state) {
    fill_screen_with_text();
    for (int i = 0; i < console.columns * console.rows; ++i) console.buffer[i] = uint8_t(0x21 + i % 0x5E);
    console.visible = true;
    for (auto _ : state) benchmark::DoNotOptimize(present_frame());
    console.visible = false;
}
BENCHMARK(BM_frame_console_shown)->Unit(benchmark::kMicrosecond);

// Each at zoom 3, back at zoom 1 afterwards.
void BM_frame_zoom3_console_hidden_unchanged(benchmark::State &state) {
    set_window_zoom(3);
    BM_frame_console_hidden_unchanged(state);
    set_window_zoom(1);
}
BENCHMARK(BM_frame_zoom3_console_hidden_unchanged)->Unit(benchmark::kMicrosecond);

void BM_frame_zoom3_every_cell_changed(benchmark::State &state) {
    set_window_zoom(3);
    fill_screen_with_text();
    console.visible = false;
    uint8_t shift = 0;
    for (auto _ : state) {
        ++shift;
        for (int i = 0; i < 78 * 30; ++i) ram[0x76D0 + i] = uint8_t(0x20 + (i + shift) % 0x60);
        benchmark::DoNotOptimize(present_frame());
    }
    set_window_zoom(1);
}
BENCHMARK(BM_frame_zoom3_every_cell_changed)->Unit(benchmark::kMicrosecond);

void BM_frame_zoom3_console_shown(benchmark::State &state) {
    set_window_zoom(3);
    BM_frame_console_shown(state);
    set_window_zoom(1);
}
BENCHMARK(BM_frame_zoom3_console_shown)->Unit(benchmark::kMicrosecond);

// The same frame with the screen read as the 8275 reads it.
template <void (*frame)(benchmark::State &)>
void in_8275_model(benchmark::State &state) {
    video_set_screen_model(SCREEN_8275);
    frame(state);
    video_set_screen_model(SCREEN_PLAIN);
    present_frame();  // back to the plain picture for the next benchmark
}
BENCHMARK(in_8275_model<BM_frame_console_hidden_unchanged>)->Name("BM_frame_8275_console_hidden_unchanged")->Unit(benchmark::kMicrosecond);
BENCHMARK(in_8275_model<BM_frame_console_shown>)->Name("BM_frame_8275_console_shown")->Unit(benchmark::kMicrosecond);
BENCHMARK(in_8275_model<BM_frame_zoom3_console_hidden_unchanged>)->Name("BM_frame_8275_zoom3_console_hidden_unchanged")->Unit(benchmark::kMicrosecond);
BENCHMARK(in_8275_model<BM_frame_zoom3_every_cell_changed>)->Name("BM_frame_8275_zoom3_every_cell_changed")->Unit(benchmark::kMicrosecond);
BENCHMARK(in_8275_model<BM_frame_zoom3_console_shown>)->Name("BM_frame_8275_zoom3_console_shown")->Unit(benchmark::kMicrosecond);

// Reverse, underline and blinking fields in turn, one code every eighth byte, each
// scroll step moving them all: the 8275 model's heaviest frame.
void BM_frame_8275_zoom3_attributes_every_cell_changed(benchmark::State &state) {
    video_set_screen_model(SCREEN_8275);
    set_window_zoom(3);
    console.visible = false;
    static const uint8_t fields[] = {0x90, 0xA0, 0x82, 0x80};
    uint8_t shift = 0;
    for (auto _ : state) {
        ++shift;
        for (int i = 0; i < 78 * 30; ++i)
            ram[0x76D0 + i] = (i + shift) % 8 == 0 ? fields[(i / 8) % 4] : uint8_t(0x20 + (i + shift) % 0x60);
        benchmark::DoNotOptimize(present_frame());
    }
    set_window_zoom(1);
    video_set_screen_model(SCREEN_PLAIN);
    present_frame();
}
BENCHMARK(BM_frame_8275_zoom3_attributes_every_cell_changed)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Fonts on disk would take precedence over the built-in ones: stay clear of them.
    char scratch[] = "/tmp/radiola-bench-XXXXXX";
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) return 2;
    char name[] = "frame_bench";
    char *arguments[] = {name, nullptr};
    start_up(1, arguments);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    SDL_Quit();
    return 0;
}
