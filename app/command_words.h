#pragma once
// What every console command shares: its usage line, the strict hexadecimal word
// and the file names Tab offers. Below every command file, so that none of them
// needs another.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The names Tab completes a file name from: both folders of the look-up rule
// (storage/file_lookup.h), CP866 as the console shows them.
std::vector<std::string> command_file_names(const std::string &prefix);

// The command's usage line (its name when it has none).
void print_usage(const char *name);

// The commands added beyond the original nine check every word before they act:
// true when args holds least ... most words, else the usage line of command and
// false, so that the command changes nothing.
bool args_count_ok(const std::vector<std::string> &args, size_t least, size_t most, const char *command);

// The one of words that word is (its index), or -1 after the usage line of command.
int word_among(const std::string &word, std::initializer_list<const char *> words, const char *command);

// The whole word as hexadecimal digits, at most max, into value; false for
// anything else (a sign, a prefix, a number too large), value then untouched.
bool parse_hex_word(const std::string &word, uint32_t max, uint32_t &value);

