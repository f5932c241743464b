#pragma once
// The trace: one text line per executed instruction into a new file, written
// through a buffer of its own so that a trace keeps up at max speed. A line is
// the machine time after the instruction (clock cycles, decimal), the
// instruction as `disasm` lists it (address, bytes, mnemonic; a jump's, a call's
// or a 16-bit load's operand by its symbol), and the registers after it:
//
//        1234567  0102: 320020 STA  2000        A=05 F=46 BC=0000 DE=0000 HL=0000 SP=5000
//
// A write that fails ends the trace there: the file keeps the lines written
// before, and the failure waits to be told. Left out: the flags spelt out, the
// bytes an instruction reads or writes.
#include <cstdint>
#include <cstdio>
#include <string>

constexpr size_t TRACE_BUFFER_SIZE = 1 << 16;  // bytes gathered before one write
constexpr size_t TRACE_LINE_MAX = 160;         // room one line may take in the buffer

struct trace_state {
    FILE *file;            // nullptr while no trace runs
    std::string path;
    uint64_t lines;        // lines taken so far, written or in the buffer
    size_t used;           // bytes in buffer
    int error;             // the errno of a failed write, once the trace has ended on it
    bool failure_pending;  // a failure not yet taken
    char buffer[TRACE_BUFFER_SIZE];
};

extern trace_state trace;

// Starts a trace into a new file at path (never one that exists). 0, or the
// errno why it cannot be made; a trace already running is ended first.
int trace_start(const std::string &path);

// Whether a trace runs.
inline bool trace_running() { return trace.file != nullptr; }

// The line of the instruction that started at pc and has just run.
void trace_instruction(uint16_t pc);

// Ends the trace: the rest written and the file closed. 0, or the errno of the
// write or close that failed. lines is how many the file holds.
int trace_stop(uint64_t &lines);

// A write that failed during the run, once: true with the errno, the file's
// path and the lines it kept.
bool trace_take_failure(int &error, std::string &path, uint64_t &lines);
