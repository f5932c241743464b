#pragma once
// The tape line as a signal over machine time, and the machine's own way of putting
// bytes on it: phase encoding, each bit as its complement for one half-bit and then
// itself for another, most significant bit first, at the speed the built-in monitor
// writes. Both halves last the same here; the monitor's own writing runs a little
// slower between bits (599 cycles) and bytes (713) than within a bit.
//
// Program files are given what the machine's block has around them (leader, sync
// byte, trailer with the checksum) when they lack it; captures play as they are.
#include <cstddef>
#include <cstdint>
#include "cpu/cpu.h"  // MACHINE_CLOCK_HZ
#include <string>
#include <vector>

constexpr int64_t TAPE_HALF_BIT_CYCLES = 556;  // between the two writes of a bit in the monitor's O
constexpr int64_t TAPE_BYTE_CYCLES = 16 * TAPE_HALF_BIT_CYCLES;
constexpr int64_t TAPE_MONITOR_LEADER_BYTE_CYCLES = 9354;  // a leader byte as the monitor's O writes it
constexpr int TAPE_IDLE_LEVEL = 1;             // what the input line reads with no tape moving
constexpr uint8_t TAPE_SYNC_BYTE = 0xE6;       // ends the leader, and the data before the checksum
constexpr size_t TAPE_LEADER_BYTES = 256;      // 00h bytes the monitor sends before a block
constexpr size_t TAPE_LEADER_MIN = 16;         // 00h bytes at the front that make a file a capture

// A level held between edges. Edges are cycles from the signal's start, strictly
// ascending, each flipping the level; the signal ends at length.
struct tape_signal {
    int initial_level = TAPE_IDLE_LEVEL;  // before the first edge
    std::vector<int64_t> edges;           // where the level flips
    int64_t length = 0;                   // cycles from the start to the end
    size_t bytes = 0;                     // bytes it carries, when made from bytes (0: a recording)
};

// Why a file cannot be played as a program file.
enum class tape_file_error { none, empty, short_header, end_below_start, short_block };

struct tape_file_result {
    tape_file_error error = tape_file_error::none;
    std::vector<uint8_t> bytes;  // what goes on the tape, the leader first
    unsigned start = 0, end = 0; // the block's addresses, for a program file
    bool capture = false;        // played as it is, not built around a program file
};

// The level at cycle t of the signal (t from its start; the initial level before 0,
// the last level from the end on).
int tape_signal_level(const tape_signal &signal, int64_t t);

// The bytes in phase encoding, back to back from cycle 0, starting from the idle level.
tape_signal tape_encode_bytes(const std::vector<uint8_t> &bytes);

// What a file puts on the tape. One that starts with at least TAPE_LEADER_MIN bytes
// 00h is a capture and goes as it is. Otherwise it is a program file (an optional
// sync byte, start and end high byte first, the bytes): it gets the monitor's leader,
// the sync byte, and, unless 00h 00h E6h and a checksum follow the block already,
// that trailer with the checksum the monitor computes. Whatever else follows the
// block is left off.
tape_file_result tape_file_bytes(const std::string &file);

// The monitor's checksum of a block: for each byte the low byte adds it; for every
// byte but the last the high byte adds it and the carry out of the low byte.
uint16_t tape_checksum(const uint8_t *bytes, size_t count);
