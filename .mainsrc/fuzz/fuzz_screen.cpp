// The screen renderer under any geometry, cursor and screen address, set directly
// and through the machine's display controller and DMA writes, interleaved with
// screen memory writes, frames, blinks and console and video mode changes.
#include "SDL.h"
#include "console/console_render.h"
#include "display/frame.h"
#include "display/screen.h"
#include "display/video.h"
#include "fuzz/fuzz_common.h"
#include "bus/bus.h"
#include "machine/video_ports.h"

static const uint16_t device_addresses[] = {CRT_PARAMETER, CRT_COMMAND, DMA_CH2_ADDRESS, DMA_CH2_COUNT, DMA_MODE};

// Signed sizes well past both ends of the valid ranges.
static int fuzz_size(fuzz_input &in) { return int(int16_t(fuzz_word(in))) % 400; }

// Drawing a whole frame costs far more than any setter; a few per input reach
// every drawing path without starving the rest.
constexpr int MAX_DRAWS_PER_INPUT = 4;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start_machine();
    fuzz_input in{data, size, 0};
    int draws = 0;
    while (fuzz_more(in)) {
        switch (fuzz_byte(in) % 12) {
        case 0: {
            int columns = fuzz_size(in);
            screen_set_geometry(columns, fuzz_size(in));
            break;
        }
        case 1: {
            int column = fuzz_size(in);
            screen_set_cursor(column, fuzz_size(in));
            break;
        }
        case 2: screen_set_video_memory(fuzz_word(in)); break;
        case 3: {
            uint16_t address = fuzz_word(in);
            ram[address] = fuzz_byte(in);
            break;
        }
        case 4: {
            uint16_t address = device_addresses[fuzz_byte(in) % 5];
            bus_write_byte(address, fuzz_byte(in));
            break;
        }
        case 5:
            if (draws++ < MAX_DRAWS_PER_INPUT) screen_draw_cells();
            break;
        case 6: screen_blink_cursor(fuzz_long(in)); break;
        case 7: screen_invalidate(); break;
        case 8: console_visible = !console_visible; break;
        case 9:
            if (draws++ < MAX_DRAWS_PER_INPUT) present_frame();
            break;
        case 10: console_set_alpha(fuzz_size(in)); break;
        case 11:
            // Reopening the mode is slow even on the dummy driver; keep it rare.
            if (fuzz_byte(in) == 0xA5) set_video_mode(!full_screen);
            break;
        }
    }
    return 0;
}
