#pragma once
// The console's command line: typing inserts at a cursor that Left, Right, Home and
// End move, Backspace and Delete erase before and at it, Escape empties the line,
// Return (or keypad Enter) runs it, Tab completes a command name (or, after a
// command that takes a file name, a name from the files directory), Up/Down walk a
// ring of the last ten lines, Page Up/Page Down and Shift+Up/Down move the view over
// the scrollback. The grid is the only display of the line: it is drawn again from
// its prompt after every change. Typed characters arrive as Unicode and are kept as
// CP866; one CP866 lacks is dropped, and control characters never enter the line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "SDL.h"

constexpr size_t CONSOLE_LINE_MAX = 512;  // characters; the rest of a longer paste is dropped

// Start-up: empty history, index 0, the first prompt.
void console_start();

// A line run as if typed and then Return pressed (a script's console command):
// it is shown after a prompt of its own, below any output that came in.
void console_run_line(const std::string &line);

// A key-down while the console is shown, with the event's modifiers and translated
// character.
void console_key_down(SDLKey sym, SDLMod mod, uint16_t unicode);

// What Tab offers for the text before the cursor: the candidates, each replacing
// that text from offset `from` on.
struct console_completion {
    size_t from;
    std::vector<std::string> candidates;
    bool file_names;  // listed in columns, since a name may hold spaces
};
console_completion console_complete(const std::string &head);
