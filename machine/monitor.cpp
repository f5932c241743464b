// Memory mode, monitor image and machine reset.
#include "machine/monitor.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "machine/key_queue.h"
#include "machine/keyboard.h"
#include "machine/video_ports.h"
#include "storage/files.h"
#include "tape/tape.h"
#include "text/cp866.h"
#include "text/report.h"

namespace {

struct monitor_variant {
    const char *image_name;
    uint16_t screen_memory;  // where this build of the monitor keeps its screen
};
constexpr monitor_variant MONITOR_32K = {"mon32.bin", SCREEN_32K};
constexpr monitor_variant MONITOR_16K = {"mon16.bin", SCREEN_16K};

constexpr size_t ADDRESS_SPACE = sizeof ram;

constexpr size_t IMAGE_SIZE = 0x800;  // F800h-FFFFh, the size of the built-in images

// A disk image that is there but cannot be used, or is not the usual size, is
// reported: the user put it there and should learn what became of it.
void report_passed_over(const char *name, file_outcome outcome) {
    if (outcome == FILE_NOT_REGULAR)
        report(cp866("Файл '%s' не является обычным файлом, взят встроенный монитор\n"), name);
    else if (outcome == FILE_TOO_LONG)
        report(cp866("Файл '%s' длиннее %zu байт, взят встроенный монитор\n"), name, ADDRESS_SPACE);
}

void report_unusual_size(const char *name, size_t size) {
    if (size == IMAGE_SIZE) return;
    report(cp866("Файл '%s': %zu байт вместо %zu, помещён в %04zXh-FFFFh\n"), name, size, IMAGE_SIZE,
           ADDRESS_SPACE - size);
}

}  // namespace

void load_monitor(int mode) {
    const monitor_variant &variant = mode == 32 ? MONITOR_32K : MONITOR_16K;
    // An image that cannot fit the address space is passed over like an empty one.
    file_contents disk = read_file_limited(variant.image_name, ADDRESS_SPACE);
    std::string image = disk.outcome == FILE_READ ? disk.bytes : std::string();
    if (image.empty()) {
        report_passed_over(variant.image_name, disk.outcome);
        const std::string *builtin = file_table_lookup(variant.image_name);
        if (builtin) image = *builtin;
    } else {
        report_unusual_size(variant.image_name, image.size());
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
    machine.reset_requested = 1;
    machine.memory_mode = mode;
}

void machine_reset() {
    machine.reset_requested = 0;
    cpu_reset();
    cpu.PC = ROM_START;
    if (tape.recording) tape_stop_recording();
    tape_restart_byte();
    keyboard_reset();
    key_queue_forget();
}
