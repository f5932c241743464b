#pragma once
// Memory saved as a program file: the machine's tape block without its leader, as
// the monitor's O writes it: E6h, start and end (high byte first, the end
// inclusive), the bytes, then 00h 00h E6h and the checksum (high, low). Never
// overwrites a file.
#include <cstdint>
#include <string>

enum class save_error {
    none,
    bad_name,         // empty, or holding a path separator
    bad_address,      // beyond FFFFh
    end_below_start,
    exists,           // a file (or anything else) of that name is there already
    cannot_write,     // the file could not be made or written whole
};

// The program file's bytes for memory[start..end] (start <= end <= FFFFh): memory
// holds 10000h bytes.
std::string program_file_bytes(const uint8_t *memory, unsigned start, unsigned end);

// Writes memory[start..end] as a new file name in directory, fsynced. On any error
// nothing is left behind; for cannot_write, why (an errno value) goes to *why.
save_error save_program(const std::string &directory, const std::string &name, const uint8_t *memory,
                        unsigned start, unsigned end, int *why = nullptr);
