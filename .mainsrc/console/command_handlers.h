#pragma once
// The handlers behind the console's command table. Each reads only the arguments
// it needs, ignores the rest and answers bad input in the console; none fails.
#include "console/commands.h"

constexpr int DISASM_DEFAULT_COUNT = 16;

void command_memory(const console_args &args);  // [ 16 | 32 ]
void command_clear(const console_args &args);
void command_reset(const console_args &args);
void command_alpha(const console_args &args);   // [ 0..255, clamped ]
void command_disasm(const console_args &args);  // [ address [ count ] ], both hex
void command_ls(const console_args &args);      // [ prefix ]
void command_load(const console_args &args);    // [ name in files_directory ]
void command_tape(const console_args &args);    // auto | manual | on | off, any number
