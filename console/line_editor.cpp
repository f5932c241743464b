// Placeholder.
#include "console/line_editor.h"
std::string console_line;
std::string console_history[HISTORY_SIZE];
int history_index;
void console_start() {}
void console_key_down(SDLKey, uint16_t) {}
std::vector<std::string> console_complete(const std::string &) { return {}; }
