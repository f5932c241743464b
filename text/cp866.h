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

// The CP866 byte of a code point; false when CP866 has none.
bool cp866_from_unicode(uint32_t code, uint8_t &byte);

// Texts from outside (file names) between UTF-8 and CP866, not kept: characters
// CP866 lacks, and bytes that are not UTF-8, become '?'.
std::string utf8_to_cp866(const std::string &utf8);
std::string cp866_to_utf8(const std::string &text);
