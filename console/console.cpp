// Placeholder.
#include "console/console.h"
int console_columns;
int console_rows;
std::vector<uint8_t> console_buffer;
int console_row;
int console_column;
void console_set_geometry(int, int) {}
void console_put_char(int) {}
void console_print(const char *, ...) {}
void console_clear() {}
void console_clear_to_end_of_line() {}
