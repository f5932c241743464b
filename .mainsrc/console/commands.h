#pragma once
// The console's command interpreter and its command table. A line is a command
// word and arguments separated by spaces (20h only: a tab is part of a word).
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
};

constexpr int COMMAND_NAME_FIELD = 8;  // names are left-aligned in this many columns by `?`

extern const console_command console_commands[];  // ends with a null name

extern int disasm_address;

// Splits line into a command word and arguments and runs the command.
void console_execute(const std::string &line);

// Removes leading and trailing spaces (20h only), in place; returns the result.
std::string &trim_spaces(std::string &text);

// The first table entry named exactly name, or nullptr.
const console_command *find_command(const std::string &name);

// `?`: the table, or the usage of the named command.
void command_help(const console_args &args);
