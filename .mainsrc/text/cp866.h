#pragma once
// Console text is CP866, one byte per cell. Messages are written in the sources as
// UTF-8 and turned into CP866 here, so that they stay readable where they are used.
#include <cstdint>
#include <string>

// The CP866 bytes of a UTF-8 text; characters CP866 lacks become '?'. The result
// lives as long as the program, so it can serve as a console_print format.
const char *cp866(const char *utf8);

// The Unicode code point of a CP866 byte.
uint16_t cp866_to_unicode(uint8_t byte);
