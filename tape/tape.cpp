// Tape output decoding and capture files.
#include "tape/tape.h"
#include "tape/capture_files.h"
#include "tape/tape_wav_capture.h"
#include <cstdio>
#include <ctime>
#include "disk/file_write.h"
#include "text/cp866.h"
#include "text/report.h"

namespace {

void restart_byte() {
    tape.bit_mask = TAPE_FIRST_BIT;
    tape.assembled = 0;
}

// The automatic cut: bytes held, and the machine quiet for more than the idle time.
// After a failed write-out auto mode waits for new bytes before trying again,
// rather than failing (and saying so) every second.
bool capture_finished(int64_t now) {
    return !tape.buffer.empty() && !tape.write_out_failed && now - tape.last_bit_cycle > TAPE_IDLE_CYCLES;
}

void cut_capture(int64_t now) {
    tape_stop_recording();
    tape_start_recording(now);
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

void tape_output_bit(int level, int64_t now) {
    // The first write of a new save can come in the same slice as the end of the
    // silence before it, ahead of the slice's poll: the old capture is cut first, so
    // that no file holds bytes of two saves.
    if (tape.auto_mode) tape_poll(now);
    tape_wav_capture_write(level, now, tape.recording);
    if (!tape.recording) return;
    if (!tape.half_bit) {
        tape.first_level = level;
        tape.half_bit = true;
        return;
    }
    tape.half_bit = false;
    // Two equal levels are no bit: whatever was gathered of this byte is noise.
    if (level == tape.first_level) {
        restart_byte();
        return;
    }
    // The capture is named when its save begins, not when it was opened, which in
    // auto mode may be long before.
    if (tape.file_name.empty()) tape.file_name = name_for_now();
    tape.last_bit_cycle = now;
    tape.write_out_failed = false;
    if (level) tape.assembled |= tape.bit_mask;
    tape.bit_mask >>= 1;
    if (tape.bit_mask == 0) {
        tape.buffer.push_back(tape.assembled);
        restart_byte();
    }
}

void tape_start_recording(int64_t now) {
    tape.file_name.clear();
    // A capture cut in the middle of a save (F8) goes on with the byte being
    // assembled, so the next capture continues it bit for bit; after a silence the
    // machine starts afresh.
    if (now - tape.last_bit_cycle > TAPE_IDLE_CYCLES) tape_restart_byte();
    tape.last_bit_cycle = now;
    tape.recording = true;
}

void tape_restart_byte() {
    tape.half_bit = false;
    restart_byte();
}

bool tape_write_buffer(const std::string &path, tape_file_use use) {
    const auto write_whole = use == TAPE_NEW_FILE ? create_file_whole : append_file_whole;
    if (!write_whole(path.c_str(), tape.buffer.data(), tape.buffer.size())) return false;
    tape.buffer.clear();
    return true;
}

// A capture that cannot be written is kept under its own name for the next
// write-out or the exit, instead of being lost (tape/capture_files.h).
void tape_stop_recording() {
    tape.recording = false;
    if (!!tape.buffer.empty() && tape_files.failed.empty()) return;
    if (tape.file_name.empty()) tape.file_name = name_for_now();
    const bool had_bytes = !tape.buffer.empty();
    tape.write_out_failed = !tape_files_write_out(tape.file_name);
    if (!tape.write_out_failed && had_bytes) tape_wav_capture_write_out(tape.file_name);
}

void tape_set_auto(bool on) {
    // Manual mode begins with no capture on, so that the first F8 starts one; what
    // auto mode held is written out.
    if (tape.auto_mode && !on && tape.recording) tape_stop_recording();
    tape.auto_mode = on;
}

void tape_poll(int64_t now) {
    if (tape.auto_mode) {
        if (!tape.recording) tape_start_recording(now);
        else if (capture_finished(now)) cut_capture(now);
    }
    tape_files_poll(now);
}
