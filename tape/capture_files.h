#pragma once
// Capture files on disk, written as the capture is decoded. A capture's bytes go
// to a growing file beside its final name ("<name>.part"), held open and locked
// while the capture lasts, at least every 100 ms of machine time and at every
// pause of the tape line, so a kill the program cannot catch loses no more. When
// the capture ends the file takes its own name (or is appended to a file of that
// name, so that captures under one name join). A write-out that fails keeps the
// capture, under the name of the time its save began, for the next write-out or
// the exit, which writes it to the temporary directory when nothing else can take
// it. The next start finds what a killed program left, keeps it as
// "<name>-incomplete.tap" and says so. Host state, not the machine's.
#include <cstdint>
#include <string>
#include <vector>

constexpr int64_t TAPE_FLUSH_CYCLES = 200000;  // 100 ms of machine time: the most a kill loses
constexpr int64_t TAPE_PAUSE_CYCLES = 20000;   // 10 ms without a bit is a pause of the line
constexpr char TAPE_PART_ENDING[] = ".part";
constexpr char TAPE_INCOMPLETE_MARK[] = "-incomplete";

// One capture on its way to disk.
struct tape_capture_file {
    std::string name;           // the name it ends under
    std::string part;           // the growing file, empty until made
    int fd = -1;                // the growing file, open and locked
    int64_t written = 0;        // bytes in it: the first of the capture's
    std::vector<uint8_t> held;  // every byte of a failed capture
    int error = 0;              // why its last write failed (an errno value)
};

struct tape_files_state {
    tape_capture_file current;               // the capture being decoded: its bytes are tape.buffer
    std::vector<tape_capture_file> failed;   // captures whose write-out failed, oldest first
    int64_t flushed_at = 0;                  // machine time of the last flush
};

extern tape_files_state tape_files;

// Once per slice: what of tape.buffer its growing file lacks goes there when 100
// ms of machine time have passed since the last time or the line pauses.
void tape_files_poll(int64_t now);

// The end of the capture named name: captures that failed before are tried again
// first, then tape.buffer goes under name through its growing file, fsynced, and is
// emptied; reported with name and size (text/report.h). A failure is reported with
// why and keeps the capture (its bytes out of tape.buffer) for later. True when
// the current capture is on disk under name.
bool tape_files_write_out(const std::string &name);

// At exit: every capture still kept goes whole, as a new file, into directory
// (the temporary one), with its WAV when wav is set, under its own base name (or
// with -2, -3 ...); lines for standard error say where, or how many bytes were
// lost. True when nothing was lost.
bool tape_files_leave(const std::string &directory, std::vector<std::string> &lines);

// At start: growing files a killed program left in the current directory (and no
// running one holds) are kept as "<name>-incomplete.tap" and reported.
void tape_files_recover();

// The machine was put back to an earlier time (the way back); before holds the
// capture's bytes as they were until then, the growing file's among them. The file
// starts again unless the capture put back begins with every byte it holds.
void tape_files_put_back(const std::vector<uint8_t> &before);

// Closes and forgets every growing file, deleting none (tests).
void tape_files_forget();
