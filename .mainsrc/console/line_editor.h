#pragma once
// The console's command line: append, erase from the end, Return runs it, Tab
// completes a command name, Up/Down walk a ring of the last ten lines. The grid is
// the only display of the line; there is no cursor movement inside it. Characters
// are not converted: a key contributes the low byte of its Unicode value.
#include <cstdint>
#include <string>
#include <vector>
#include "SDL.h"

constexpr int HISTORY_SIZE = 10;

extern std::string console_line;
extern std::string console_history[HISTORY_SIZE];
extern int history_index;  // where the next line is stored and what Up/Down show

// Start-up: empty history, index 0, the first prompt.
void console_start();

// A key-down while the console is shown, with the event's translated character.
void console_key_down(SDLKey sym, uint16_t unicode);

// The command names that line is a prefix of, in table order.
std::vector<std::string> console_complete(const std::string &line);
