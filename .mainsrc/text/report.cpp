// Reports formatted here and handed on whole.
#include "text/report.h"
#include <cstdarg>
#include <cstdio>

namespace {

report_sink current_sink;

}  // namespace

void report_set_sink(report_sink sink) { current_sink = sink; }

void report(const char *format, ...) {
    if (current_sink == nullptr) return;
    char text[REPORT_BUFFER];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer output at the buffer and always terminates it.
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0) return;
    current_sink(text);
}
