#pragma once
// The console's command interpreter and its command table.
#include <string>
#include <vector>

using console_args = std::vector<std::string>;

struct console_command {
    const char *name;  // at most 8 characters
    void (*handler)(const console_args &args);
    const char *help;   // CP866
    const char *usage;  // CP866, may be null
};

extern const console_command console_commands[];  // ends with a null name

extern int disasm_address;

// Splits line into a command word and arguments and runs the command.
void console_execute(const std::string &line);

// Removes leading and trailing spaces (20h only), in place; returns the result.
std::string &trim_spaces(std::string &text);
