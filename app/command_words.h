#pragma once
// What every console command shares: its usage line, the strict hexadecimal word
// and the file names Tab offers. Below every command file, so that none of them
// needs another.
#include <cstdint>
#include <string>
#include <vector>

// The names Tab completes a file name from: both folders of the look-up rule
// (storage/file_lookup.h), CP866 as the console shows them.
std::vector<std::string> command_file_names(const std::string &prefix);

// The command's usage line (its name when it has none).
void print_usage(const char *name);

// The whole word as hexadecimal digits, at most max, into value; false for
// anything else (a sign, a prefix, a number too large), value then untouched.
bool parse_hex_word(const std::string &word, uint32_t max, uint32_t &value);

