#pragma once
// The WAV beside each capture (console `tape wav on`): the tape output line as the
// machine drove it, every level held for its real duration in machine cycles, in a
// file of the capture's name ending in ".wav" (tape/wav.h's format). Each write-out
// of the capture writes the WAV again, whole, holding everything captured under that
// name; it starts at the first write to the line and ends a half-bit after the last.
// A capture of more level changes than TAPE_WAV_MAX_CHANGES (a program that never
// stops writing the line) gets no WAV, and says so, rather than all of memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr size_t TAPE_WAV_MAX_CHANGES = 4 * 1024 * 1024;  // level changes a WAV holds: four saves of all memory

// Writes to the line over a stretch of machine time.
struct tape_line_span {
    int64_t start = -1;            // the first write (-1: none)
    int64_t end = 0;               // the last write
    int level_before = 1;          // the line's level before the first write
    std::vector<int64_t> changes;  // when the level changed, ascending
};

struct tape_wav_capture_state {
    bool on = false;           // write a WAV beside every capture
    int line_level = 1;        // the line now (it idles high)
    tape_line_span pending;    // written to the line since the last write-out, while capturing
    tape_line_span kept;       // what the WAV of kept_name holds
    std::string kept_name;     // the capture whose WAV was written last
    bool kept_written = true;  // and it could be
    bool too_long = false;     // more than TAPE_WAV_MAX_CHANGES came: nothing kept until the next write-out
    // Captures whose write-out failed, with what their WAVs hold, until they are written.
    std::vector<std::pair<std::string, tape_line_span>> set_aside;
};

extern tape_wav_capture_state &tape_wav_capture;  // the_machine.tape_wav_capture (machine/machine_value.h)

// Every write to the line, at machine time now; kept only while on and capturing.
void tape_wav_capture_write(int level, int64_t now, bool capturing);

// After the capture's bytes were written to capture_name: its WAV, written whole.
// Returns false, after reporting it (text/report.h), when the WAV cannot be
// written; nothing is kept of a half-written file. Does nothing while off.
bool tape_wav_capture_write_out(const std::string &capture_name);

// A capture whose write-out failed: what its WAV holds is kept apart, under its
// name, so that it goes with the capture, not into the next one's.
void tape_wav_capture_set_aside(const std::string &capture_name);

// That capture written after all: its WAV beside it, reported like any other.
void tape_wav_capture_write_set_aside(const std::string &capture_name);

// At exit, for a capture that went elsewhere: its WAV as a new file at path.
// False when it has none or it cannot be written (nothing is left then).
bool tape_wav_capture_write_to(const std::string &path, const std::string &capture_name);

// "name.wav" for "name.tap" (or any other name: ".wav" added).
std::string tape_wav_name_for(const std::string &capture_name);
