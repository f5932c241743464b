// Memory mode, monitor image and machine reset.
#include "machine/monitor.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "machine/keyboard.h"
#include "machine/video_ports.h"
#include "storage/files.h"
#include "tape/tape.h"

int memory_mode = 32;
int reset_requested = 1;

namespace {

struct monitor_variant {
    const char *image_name;
    uint16_t screen_memory;  // where this build of the monitor keeps its screen
};
constexpr monitor_variant MONITOR_32K = {"mon32.bin", SCREEN_32K};
constexpr monitor_variant MONITOR_16K = {"mon16.bin", SCREEN_16K};

constexpr size_t ADDRESS_SPACE = sizeof ram;

}  // namespace

void load_monitor(int mode) {
    const monitor_variant &variant = mode == 32 ? MONITOR_32K : MONITOR_16K;
    std::string image = read_file_or_builtin(variant.image_name);
    // An image that cannot fit the address space is passed over like an empty one.
    if (image.size() > ADDRESS_SPACE) {
        const std::string *builtin = file_table_lookup(variant.image_name);
        image = builtin ? *builtin : std::string();
    }
    install_monitor_image(image, variant.screen_memory, mode);
}

void install_monitor_image(const std::string &image, uint16_t screen_memory, int mode) {
    machine_video.screen_address = screen_memory;
    if (image.empty() || image.size() > ADDRESS_SPACE) {
        fputs("Unable to load monitor\n", stderr);
        exit(1);
    }
    // The last byte lands at FFFFh: the monitor's entry points sit at fixed
    // addresses counted from the top whatever its length.
    std::copy(image.begin(), image.end(), ram + (ADDRESS_SPACE - image.size()));
    reset_requested = 1;
    memory_mode = mode;
}

void machine_reset() {
    reset_requested = 0;
    cpu_reset();
    cpu.PC = ROM_START;
    if (tape.recording) tape_stop_recording();
    keyboard_reset();
}
