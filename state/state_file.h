#pragma once
// The machine as the bytes of a state file (docs/state-format.md), and back.
//
// A file is the magic, the format version, then one section per part of the
// machine (state/state_fields.h), each a four-byte tag, a length and its fields
// written one by one, fixed width and little-endian, and last a CRC-32 over
// everything before it. Reading checks everything into a scratch value and never
// touches the machine; the caller puts a good value in place.
#include <cstddef>
#include <cstdint>
#include <string>
#include "machine/machine_value.h"

constexpr char STATE_MAGIC[8] = {'R', 'A', 'D', 'I', 'O', 'L', 'A', 0x1A};
constexpr uint16_t STATE_FORMAT_VERSION = 2;     // raised when old readers cannot read the fields
constexpr size_t STATE_FILE_LIMIT = 256 << 20;   // the largest state file read
constexpr size_t STATE_SECTION_HEADER = 8;       // tag and length
constexpr size_t STATE_CRC_SIZE = 4;

// The state file's bytes of a machine.
std::string state_encode(const machine_value &machine);

// Reads a state file's bytes into out (a scratch value: on failure it holds
// anything). Returns "" when the file is good, else why not (CP866 words).
std::string state_decode(const std::string &bytes, machine_value &out);

// The CRC-32 of IEEE 802.3 (as zlib and PNG compute it), continued from crc.
uint32_t state_crc32(const void *data, size_t size, uint32_t crc = 0);
