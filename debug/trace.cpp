// The trace's lines, formatted by hand where printf would cost most, each
// address's listing kept while its bytes stay the same, and the buffered writer.
#include "debug/trace.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "cpu/cpu_debug.h"
#include "asm/symbolic_disasm.h"
#include "disk/file_write.h"

trace_state trace;

namespace {

constexpr int CYCLES_WIDTH = 14;       // machine time, right-aligned
constexpr int INSTRUCTION_WIDTH = 32;  // the disassembly, left-aligned
constexpr size_t LISTING_MAX = 60;    // the longest listing kept (a long name is cut)
constexpr char HEX[] = "0123456789ABCDEF";

uint64_t buffered_lines;  // lines in the buffer, not yet written

// The listing of the instruction at an address, as disassemble gave it for the
// three bytes there; a program mostly runs the same code over and over.
struct listing {
    uint8_t bytes[3];
    uint8_t length;  // of text; 0 while none is kept
    char text[LISTING_MAX];
};
std::vector<listing> listings;  // one an address, made when the first trace starts

const listing &listing_at(uint16_t pc) {
    listing &kept = listings[pc];
    const uint8_t bytes[3] = {ram[pc], ram[uint16_t(pc + 1)], ram[uint16_t(pc + 2)]};
    if (kept.length != 0 && std::memcmp(kept.bytes, bytes, sizeof bytes) == 0) return kept;
    // disassemble marks a taken branch at PC; an instruction that jumped to
    // itself would get the mark, which the listing of code does not show.
    std::string text;
    const uint16_t next = cpu.PC;
    cpu.PC = uint16_t(pc + 1);
    disassemble_symbolic(text, pc);
    cpu.PC = next;
    std::memcpy(kept.bytes, bytes, sizeof bytes);
    kept.length = uint8_t(std::min(text.size(), sizeof kept.text));
    std::memcpy(kept.text, text.data(), kept.length);
    return kept;
}

// The processor calls the trace after every instruction while one runs.
void hook(bool on) {
    cpu_set_trace(on ? trace_instruction : nullptr);
    cpu_debug_changed();
}
long written_bytes;       // what the file holds: whole lines

char *put_hex(char *out, unsigned value, int digits) {
    for (int i = digits - 1; i >= 0; --i) out[i] = HEX[value & 0xF], value >>= 4;
    return out + digits;
}

char *put_text(char *out, const char *text) {
    while (*text) *out++ = *text++;
    return out;
}

char *put_decimal(char *out, uint64_t value, int width) {
    char digits[24];
    int count = 0;
    do digits[count++] = char('0' + value % 10), value /= 10;
    while (value != 0);
    for (int i = count; i < width; ++i) *out++ = ' ';
    while (count > 0) *out++ = digits[--count];
    return out;
}

// Writes the buffer out; on a failure the trace ends with the reason kept, and
// the file is cut back to the whole lines written before.
void flush() {
    if (trace.used == 0) return;
    errno = 0;
    const size_t written = std::fwrite(trace.buffer, 1, trace.used, trace.file);
    if (written == trace.used) {
        written_bytes += long(written);
        trace.used = 0;
        buffered_lines = 0;
        return;
    }
    trace.error = errno ? errno : EIO;
    if (ftruncate(fileno(trace.file), written_bytes) != 0) {
        // The part of a line left at the end is all that is lost.
    }
    trace.failure_pending = true;
    trace.lines -= buffered_lines;
    std::fclose(trace.file);
    trace.file = nullptr;
    trace.used = 0;
    buffered_lines = 0;
    hook(false);
}

}  // namespace

int trace_start(const std::string &path) {
    uint64_t ignored;
    if (trace_running()) trace_stop(ignored);
    FILE *file = new_file_create(path.c_str());
    if (file == nullptr) return errno ? errno : EIO;
    std::setvbuf(file, nullptr, _IONBF, 0);  // the trace's own buffer is the only one
    // Names may have changed since the last trace (an assembly gives new symbols).
    listings.assign(0x10000, listing{});
    trace.file = file;
    trace.path = path;
    trace.lines = 0;
    trace.used = 0;
    trace.error = 0;
    trace.failure_pending = false;
    buffered_lines = 0;
    written_bytes = 0;
    hook(true);
    return 0;
}

void trace_instruction(uint16_t pc) {
    if (!trace_running()) return;
    const listing &instruction = listing_at(pc);
    char *out = trace.buffer + trace.used;
    out = put_decimal(out, uint64_t(cpu.cycles), CYCLES_WIDTH);
    *out++ = ' ', *out++ = ' ';
    std::memcpy(out, instruction.text, instruction.length);
    out += instruction.length;
    for (int pad = instruction.length; pad < INSTRUCTION_WIDTH; ++pad) *out++ = ' ';
    out = put_text(out, " A="), out = put_hex(out, cpu.A, 2);
    out = put_text(out, " F="), out = put_hex(out, cpu.F, 2);
    out = put_text(out, " BC="), out = put_hex(out, cpu.BC, 4);
    out = put_text(out, " DE="), out = put_hex(out, cpu.DE, 4);
    out = put_text(out, " HL="), out = put_hex(out, cpu.HL, 4);
    out = put_text(out, " SP="), out = put_hex(out, cpu.SP, 4);
    *out++ = '\n';
    trace.used = size_t(out - trace.buffer);
    trace.lines += 1;
    buffered_lines += 1;
    if (trace.used > TRACE_BUFFER_SIZE - TRACE_LINE_MAX) flush();
}

int trace_stop(uint64_t &lines) {
    lines = trace.lines;
    if (!trace_running()) return 0;
    flush();
    if (!trace_running()) {
        // The last write failed: flush ended the trace and kept the reason.
        trace.failure_pending = false;
        lines = trace.lines;
        return trace.error;
    }
    const int error = std::fclose(trace.file) == 0 ? 0 : (errno ? errno : EIO);
    trace.file = nullptr;
    hook(false);
    return error;
}

bool trace_take_failure(int &error, std::string &path, uint64_t &lines) {
    if (!trace.failure_pending) return false;
    trace.failure_pending = false;
    error = trace.error;
    path = trace.path;
    lines = trace.lines;
    return true;
}
