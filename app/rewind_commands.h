#pragma once
// rewind, back and Alt+R: the machine taken back (state/rewind.h).
#include "console/commands.h"

void command_rewind(const console_args &args);  // [ seconds ]: 1 .. 60, 5 unless told
void command_back(const console_args &args);    // [ n ]: while paused, n instructions undone (1 unless told)

// Alt+R: rewind by the default seconds, said in the console.
void rewind_key();
