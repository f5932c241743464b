#pragma once
// The tape recorder: decodes the machine's tape output line (bit 0 of writes to
// 8002h, each data bit sent as its complement then itself, most significant bit
// first) into bytes, and appends them to time-stamped capture files. No playback.
#include <cstdint>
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

// Appends tape_buffer to tape_file_name and ends the capture.
void tape_stop_recording();

// Auto mode, after every instruction: cut a capture after a second of silence,
// open one when none is on.
void tape_poll();
