#pragma once
// The console's save states and the quick slot's hotkeys (state/state_store.h).
#include "console/commands.h"

void command_state(const console_args &args);  // [ save [ name ] | load [ name ] ]

// Alt+S and Alt+L: the quick slot saved and loaded, the outcome in the console
// (shown when it failed).
void state_quick_save_key();
void state_quick_load_key();

// After a state was loaded: the rewind ring starts again from it, and as below.
void shell_machine_replaced();

// After the machine went back (a rewind, a back) or was replaced: the history
// of executed addresses starts afresh, a text being typed stops, the pacing
// anchors afresh, the screen is drawn again.
void shell_machine_went_back();
