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
void command_load(const console_args &args);    // name by the look-up rule, spaces and all
void command_tape(const console_args &args);    // auto | manual | on | off | wav [on|off] | stop, any number; play name
void command_save(const console_args &args);    // name start end (hex)
void command_zoom(const console_args &args);        // [ 1..4 ]: the window's zoom
void command_screenshot(const console_args &args);  // [ name ]: the screen as a PNG
void command_copy(const console_args &args);        // [ name ]: the screen as UTF-8 text
void command_screen(const console_args &args);      // [ plain | 8275 ]: how the screen reads its codes
void command_type(const console_args &args);        // name | stop: a text file typed on the machine
void command_sound(const console_args &args);       // [ on | off ], the last one counts
void command_speed(const console_args &args);       // [ real | max ]: pacing, and the speed reached

// The names Tab completes a file name from: both folders of the look-up rule
// (storage/file_lookup.h), CP866 as the console shows them.
std::vector<std::string> command_file_names(const std::string &prefix);

// The command's usage line (its name when it has none).
void print_usage(const char *name);

// The whole word as hexadecimal digits, at most max, into value; false for
// anything else (a sign, a prefix, a number too large), value then untouched.
bool parse_hex_word(const std::string &word, uint32_t max, uint32_t &value);

// The caption's field for a playing tape (", play: ..."), empty when none plays.
std::string tape_caption_field();
