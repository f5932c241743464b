#pragma once
// The general handlers behind the console's command table (app/command_table.cpp);
// the debugger's, the tape's and the screen's have headers of their own. Each
// reads only the arguments it needs and answers bad input in the console.
#include <string>
#include <vector>
#include <cstdint>
#include "app/command_words.h"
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

// The caption's field for a playing tape (", play: ..."), empty when none plays.
std::string tape_caption_field();
