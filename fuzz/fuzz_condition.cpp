// Breakpoint conditions of any text: parsed, and when they parse, evaluated over
// registers and memory the rest of the input sets. The first byte splits the
// input: that many bytes of text, then the machine's registers and bytes.
#include <cstring>
#include <string>
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "debug/condition.h"
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start_machine();
    fuzz_input in{data, size, 0};
    const size_t text_size = std::min<size_t>(fuzz_byte(in), size - in.at);
    const std::string text(reinterpret_cast<const char *>(data + in.at), text_size);
    in.at += text_size;
    cpu.PSW = fuzz_word(in), cpu.BC = fuzz_word(in), cpu.DE = fuzz_word(in);
    cpu.HL = fuzz_word(in), cpu.SP = fuzz_word(in), cpu.PC = fuzz_word(in);
    while (fuzz_more(in)) ram[fuzz_word(in)] = fuzz_byte(in);
    debugger_condition condition;
    condition_error error;
    if (condition_parse(text, condition, error)) {
        condition_holds(condition);
    } else if (error.position < 0 || size_t(error.position) > text.size() || error.message.empty()) {
        __builtin_trap();  // a fault must lie inside the text and say what it is
    }
    return 0;
}
