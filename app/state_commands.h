#pragma once
// The console's save states and the quick slot's hotkeys (state/state_store.h).
#include "console/commands.h"

void command_state(const console_args &args);  // [ save [ name ] | load [ name ] ]

// Alt+S and Alt+L: the quick slot saved and loaded, the outcome in the console
// (shown when it failed).
void state_quick_save_key();
void state_quick_load_key();

// After the machine was replaced whole (a state loaded, a rewind): the screen is
// drawn afresh and the rewind ring starts again from the new present.
void shell_machine_replaced();
