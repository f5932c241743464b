#pragma once
// The assembler in the console: asm assembles a source file into memory (and
// maybe a program file), a assembles line by line from the console's line, sym
// shows, drops or reads the debugger's symbols. The labels and EQUs of the last
// asm that assembled become the symbols; nothing is loaded while a source has
// errors, and every error is listed with its file and line.
#include <cstddef>
#include "console/commands.h"

constexpr size_t ASM_SOURCE_LIMIT = 4 * 1024 * 1024;  // a source or listing read whole, this long at most

// asm name [out]: the source by the files look-up rule, its .include files too; out
// (in the files directory) receives the bytes from the lowest to the highest
// address placed, what lies between unplaced as 00h.
void command_asm(const console_args &args);

// a addr: each line typed after it is assembled at the address the prompt shows
// and stored at once; an empty line ends it, a wrong one says why and stays.
void command_a(const console_args &args);

// sym | sym clear | sym load name.
void command_sym(const console_args &args);

// Whether the console's lines go to the line assembler now.
bool line_assembler_active();

// Leaves the line assembler (its prompt back to the command prompt).
void line_assembler_stop();
