#pragma once
// The tape recorder: decodes the machine's tape output line (bit 0 of writes to
// 8002h, each data bit sent as its complement then itself, most significant bit
// first) into bytes, and appends them to time-stamped capture files. No playback.
// Time is the machine's: clock cycles, as the caller gives them.
#include <cstdint>
#include "cpu/cpu.h"  // MACHINE_CLOCK_HZ
#include <ctime>
#include <string>
#include <vector>

constexpr int64_t TAPE_IDLE_CYCLES = MACHINE_CLOCK_HZ;  // a second: auto mode cuts after more silence
constexpr uint8_t TAPE_FIRST_BIT = 0x80;       // bytes go out most significant bit first

// The mask starts valid so that a capture switched on directly, without
// tape_start_recording, still assembles whole bytes.
struct tape_state {
    bool auto_mode = false;           // cut captures by themselves after a second of silence
    bool recording = false;           // a capture is in progress
    std::vector<uint8_t> buffer;      // captured since the last write-out
    std::string file_name;            // "tape-YYYY.MM.DD-hh.mm.ss.tap", empty until the first bit
    int64_t last_bit_cycle = 0;       // machine time of the last decoded bit (or of the capture's start)
    bool half_bit = false;            // the first level of a bit was seen
    int first_level = 0;              // that level
    uint8_t bit_mask = TAPE_FIRST_BIT;  // the bit of the byte that the next bit fills
    uint8_t assembled = 0;            // the bits of the byte so far
    bool write_out_failed = false;    // the last write-out failed; cleared by the next decoded bit
};

extern tape_state &tape;  // the_machine.tape (machine/machine_value.h)

// Called by the bus for every write to 8002h with bit 0 of the value, at machine
// time now.
void tape_output_bit(int level, int64_t now);

// Begins a capture, named from the local time when its first bit is decoded; the
// buffer is kept. now starts the silence. The byte being assembled goes on unless
// the line has been silent for more than the idle time.
void tape_start_recording(int64_t now);

// Ends the capture and puts it under file_name (tape/capture_files.h: its bytes
// went to a growing file as they came). A write-out is whole or nothing: a capture
// that cannot be written is reported with why (text/report.h), leaves no trace in
// file_name and is kept under that name for the next write-out or the exit. Also
// right for quitting (call it before main returns, not from an exit handler): it
// writes out whatever is held, paused capture or not, and creates no file when
// nothing is.
void tape_stop_recording();

// How a write-out meets the file it goes to.
enum tape_file_use {
    TAPE_APPEND,    // appended to, created if missing: captures under one name join
    TAPE_NEW_FILE,  // only a file that does not exist yet, for shared directories
};

// The buffer written whole to the file at path, then emptied; false, with the
// buffer kept and the file as it was, when it cannot be.
bool tape_write_buffer(const std::string &path, tape_file_use use = TAPE_APPEND);

// Drops the bits of a byte not yet whole: after a machine reset nothing sent before
// belongs to what comes next.
void tape_restart_byte();

// Auto mode on or off. Leaving auto mode writes out and ends its capture.
void tape_set_auto(bool on);

// "tape-YYYY.MM.DD-hh.mm.ss.tap" for a local time.
std::string tape_name_for(const struct tm &local);

// Once per slice of machine time: the bytes so far to the capture's growing file
// when due; in auto mode also cut a capture after more than a second of silence,
// open one when none is on. After a failed write-out it waits for new bytes
// before cutting again.
void tape_poll(int64_t now);
