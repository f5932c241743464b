// Tape output decoding and capture files.
#include "tape/tape.h"
#include <cstdio>
#include <ctime>
#include "SDL.h"
#include "console/console.h"
#include "console/cp866.h"

bool tape_auto;
bool tape_recording;
std::vector<uint8_t> tape_buffer;
std::string tape_file_name;
uint32_t tape_last_bit_ticks;

namespace {

constexpr uint8_t FIRST_BIT = 0x80;  // bytes go out most significant bit first

// Bit assembly. The mask starts valid so that a capture switched on directly,
// without tape_start_recording, still assembles whole bytes.
bool half_bit;
int first_level;
uint8_t bit_mask = FIRST_BIT;
uint8_t assembled;

void restart_byte() {
    bit_mask = FIRST_BIT;
    assembled = 0;
}

// Set when a write-out failed, cleared by the next decoded bit. Auto mode waits for
// new bytes before trying again, rather than failing (and saying so) every second.
bool write_out_failed;

// The automatic cut: bytes held, and the machine quiet for more than the idle time.
bool capture_finished() {
    return !tape_buffer.empty() && !write_out_failed && SDL_GetTicks() - tape_last_bit_ticks > TAPE_IDLE_MS;
}

void cut_capture() {
    tape_stop_recording();
    tape_start_recording();
}

std::string name_for_now() {
    time_t now = time(nullptr);
    const struct tm *local = localtime(&now);
    return local ? tape_name_for(*local) : tape_name_for(tm{});
}

}  // namespace

std::string tape_name_for(const struct tm &local) {
    char name[64];
    snprintf(name, sizeof name, "tape-%04d.%02d.%02d-%02d.%02d.%02d.tap", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return name;
}

void tape_output_bit(int level) {
    // A write can arrive before the run loop's poll notices a finished capture.
    if (tape_auto) tape_poll();
    if (!tape_recording) return;
    if (!half_bit) {
        first_level = level;
        half_bit = true;
        return;
    }
    half_bit = false;
    // Two equal levels are no bit: whatever was gathered of this byte is noise.
    if (level == first_level) {
        restart_byte();
        return;
    }
    tape_last_bit_ticks = SDL_GetTicks();
    write_out_failed = false;
    if (level) assembled |= bit_mask;
    bit_mask >>= 1;
    if (bit_mask == 0) {
        tape_buffer.push_back(assembled);
        restart_byte();
    }
}

void tape_start_recording() {
    tape_file_name = name_for_now();
    half_bit = false;
    restart_byte();
    tape_last_bit_ticks = SDL_GetTicks();
    tape_recording = true;
}

// Bytes that could not be written stay in tape_buffer, so the next write-out
// tries them again instead of losing the capture.
void tape_stop_recording() {
    tape_recording = false;
    if (tape_buffer.empty()) return;
    if (tape_file_name.empty()) tape_file_name = name_for_now();
    size_t written = 0;
    FILE *file = fopen(tape_file_name.c_str(), "ab");
    if (file) {
        written = fwrite(tape_buffer.data(), 1, tape_buffer.size(), file);
        if (fclose(file) != 0) written = 0;
    }
    tape_buffer.erase(tape_buffer.begin(), tape_buffer.begin() + long(written));
    write_out_failed = !tape_buffer.empty();
    if (write_out_failed) console_print(cp866("Невозможно записать файл '%s'\n"), tape_file_name.c_str());
}

void tape_poll() {
    if (!tape_recording) tape_start_recording();
    else if (capture_finished()) cut_capture();
}
