#pragma once
// Where the machine's reports to the user go (a program file loaded or refused, a
// tape capture that cannot be written): one function the application sets. The
// program hands them to the console; a test collects them. Without a sink they
// are dropped.
#include <string>

constexpr int REPORT_BUFFER = 10240;  // one report, NUL included; longer ones are cut

// Receives one report's text: CP866, complete lines.
using report_sink = void (*)(const std::string &text);

// The sink for every later report; nullptr drops them.
void report_set_sink(report_sink sink);

// printf-style into a 10240-byte buffer, then to the sink. Never pass outside text
// as the format.
void report(const char *format, ...) __attribute__((format(printf, 1, 2)));
