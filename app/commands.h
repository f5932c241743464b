#pragma once
// The handlers behind the console's command table. Each reads only the arguments
// it needs, ignores the rest and answers bad input in the console; none fails.
#include <string>
#include <vector>
#include <cstdint>
#include "console/commands.h"

constexpr int DISASM_DEFAULT_COUNT = 16;

void command_memory(const console_args &args);  // [ 16 | 32 ]
void command_clear(const console_args &args);
void command_reset(const console_args &args);
void command_alpha(const console_args &args);   // [ 0..255, clamped ]
void command_disasm(const console_args &args);  // [ address [ count ] ], both hex
void command_ls(const console_args &args);      // [ prefix ], spaces and all
void command_load(const console_args &args);    // [ name in files_directory, spaces and all ]
void command_tape(const console_args &args);    // auto | manual | on | off | wav [on|off] | stop, any number; play name
void command_save(const console_args &args);    // name start end (hex)
void command_zoom(const console_args &args);        // [ 1..4 ]: the window's zoom
void command_screenshot(const console_args &args);  // [ name ]: the screen as a PNG
void command_copy(const console_args &args);        // [ name ]: the screen as UTF-8 text
void command_type(const console_args &args);        // name | stop: a text file typed on the machine
void command_sound(const console_args &args);       // [ on | off ], the last one counts
void command_speed(const console_args &args);       // [ real | max ]: pacing, and the speed reached

// The names in files_directory (CP866, as the console shows them) that begin with
// prefix, in the order the directory gives them; none beginning with '.'.
std::vector<std::string> command_file_names(const std::string &prefix);

// The command's usage line (its name when it has none).
void print_usage(const char *name);

// The whole word as hexadecimal digits, at most max, into value; false for
// anything else (a sign, a prefix, a number too large), value then untouched.
bool parse_hex_word(const std::string &word, uint32_t max, uint32_t &value);

// Whether a name typed in the console names a file inside files_directory, never
// one beside or above it.
bool stays_inside(const std::string &name);

// The name on disk of what the console shows as shown (CP866): its UTF-8 form when
// that exists, else the first entry shown the same way (one that is not UTF-8, or
// holds characters CP866 lacks), else the UTF-8 form, for the reader to report.
std::string disk_name(const std::string &shown);

// The caption's field for a playing tape (", play: ..."), empty when none plays.
std::string tape_caption_field();
