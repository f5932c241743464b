#pragma once
// The tape recorder: decodes the machine's tape output line (bit 0 of writes to
// 8002h, each data bit sent as its complement then itself, most significant bit
// first) into bytes, and appends them to time-stamped capture files. No playback.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

extern bool tape_auto;       // cut captures by themselves after a second of silence
extern bool tape_recording;  // a capture is in progress
extern std::vector<uint8_t> tape_buffer;  // captured since the last write-out
extern std::string tape_file_name;        // "tape-YYYY.MM.DD-hh.mm.ss.tap"
extern uint32_t tape_last_bit_ticks;      // SDL_GetTicks of the last decoded bit

constexpr uint32_t TAPE_IDLE_MS = 1000;

// Called by the bus for every write to 8002h with bit 0 of the value.
void tape_output_bit(int level);

// Begins a capture under a name from the local time; tape_buffer is kept.
void tape_start_recording();

// Appends tape_buffer to tape_file_name and ends the capture. Bytes that cannot be
// written are reported in the console and kept for the next write-out. Also right
// for quitting (call it before main returns, not from an exit handler): it writes
// out whatever is held, paused capture or not, and creates no file when nothing is.
void tape_stop_recording();

// "tape-YYYY.MM.DD-hh.mm.ss.tap" for a local time.
std::string tape_name_for(const struct tm &local);

// Auto mode, after every instruction: cut a capture after a second of silence,
// open one when none is on. After a failed write-out it waits for new bytes
// before cutting again.
void tape_poll();
