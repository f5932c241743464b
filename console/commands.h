#pragma once
// The console's command interpreter and its command table. A line is a command
// word and arguments separated by spaces (20h only: a tab is part of a word), or,
// for a command that takes a file name, the word and the rest of the line (after
// the command's file word, when it has one: then that word and the name).
// The interpreter checks neither the number nor the form of the arguments; that
// is each handler's business.
#include <string>
#include <vector>

using console_args = std::vector<std::string>;

struct console_command {
    const char *name;  // at most 8 characters
    void (*handler)(const console_args &args);
    const char *help;   // CP866
    const char *usage;  // CP866, may be null
    // Set for a command that takes a file name: the rest of the line is one argument,
    // which Tab completes from the names this gives for what is typed.
    std::vector<std::string> (*file_names)(const std::string &prefix) = nullptr;
    // With file_names: the word the file name follows ("tape play name"), or null
    // when it follows the command itself. Other words are split as usual.
    const char *file_word = nullptr;
};

constexpr int COMMAND_NAME_FIELD = 11;  // names are left-aligned in this many columns by `?`

// Ends with a null name. The shell defines it (app/commands.cpp).
extern const console_command console_commands[];

// A hotkey as `?` lists it under the commands.
struct console_hotkey {
    const char *keys;  // ASCII: "Alt+Return"
    const char *help;  // CP866
};

// In the order `?` lists them. The shell defines it (app/dispatch.cpp) from its
// hotkey table.
extern const std::vector<console_hotkey> console_hotkeys;

constexpr int HOTKEY_NAME_FIELD = 12;  // hotkeys are left-aligned in this many columns by `?`

// Splits line into a command word and arguments and runs the command.
void console_execute(const std::string &line);

// Called after every command console_execute ran, when set: a command may have
// changed the machine from outside.
extern void (*console_after_command)();

// Said by a handler that could not do what its line asked (bad arguments, a file
// refused, nothing written), and by console_execute for an unknown command, so
// that a script's line fails. console_execute clears it before each command.
void console_command_failed();

// Whether the last command console_execute ran said console_command_failed.
bool console_last_command_failed();

// Removes leading and trailing spaces (20h only), in place; returns the result.
std::string &trim_spaces(std::string &text);

// The first table entry named exactly name, or nullptr.
const console_command *find_command(const std::string &name);

// `?`: the table and the hotkeys, or the usage of the named command.
void command_help(const console_args &args);
