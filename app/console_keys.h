#pragma once
// The host's keys for the console's line editor (console/line_editor.h): which
// SDL key is which editing key. Keypad Enter runs the line as Return does; without
// Num Lock the keypad is the cursor block.
#include <cstdint>
#include "SDL.h"
#include "console/line_editor.h"

// The editing key of a host key with its modifiers; console_key::other for the rest.
console_key console_key_for(SDLKey sym, SDLMod mod);

// A host key-down while the console is shown, handed to the line editor.
void console_host_key_down(SDLKey sym, SDLMod mod, uint16_t unicode);
