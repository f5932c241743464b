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

constexpr size_t CONSOLE_LINE_MAX = 512;  // characters; the rest of a longer paste is dropped

// Start-up: empty history, index 0, the first prompt.
void console_start();

// Output that arrives while the editor waits at its prompt (a report: a capture
// written, a breakpoint reached, typing done): the prompt and the line are taken
// off the grid, the text goes from there on rows of its own, and the prompt with
// the line and its cursor is drawn again below it.
void console_output_at_prompt(const char *text);

// A line run as if typed and then Return pressed (a script's console command):
// it is shown after a prompt of its own, below any output that came in.
void console_run_line(const std::string &line);

// The keys the line editor acts on; the application says which host key is which
// (app/console_keys.h). Any other key is console_key::other and only its
// character counts.
enum class console_key : uint8_t {
    other, enter, backspace, erase, left, right, home, end, up, down, page_up, page_down, tab, escape,
};

// A key-down while the console is shown: the key, whether Shift is held, and the
// character it types (Unicode, 0 for none).
void console_key_down(console_key key, bool shift, uint16_t unicode);

// What Tab offers for the text before the cursor: the candidates, each replacing
// that text from offset `from` on.
struct console_completion {
    size_t from;
    std::vector<std::string> candidates;
    bool file_names;  // listed in columns, since a name may hold spaces
};
console_completion console_complete(const std::string &head);
