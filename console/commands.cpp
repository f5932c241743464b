// Placeholder.
#include "console/commands.h"
const console_command console_commands[] = {{nullptr, nullptr, nullptr, nullptr}};
int disasm_address;
void console_execute(const std::string &) {}
std::string &trim_spaces(std::string &text) { return text; }
