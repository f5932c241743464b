// Sources of any content through the assembler, the line assembler and the
// expression reader. Besides the sanitizers: a source with errors places nothing,
// one without places bytes only below 10000h and counts them; a line that
// assembles says where the next one goes.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include "asm/assembler.h"
#include "asm/expression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string source(reinterpret_cast<const char *>(data), size);
    // "self" is the source itself, so that .include self runs into the depth bound.
    const asm_file_reader reader = [&source](const std::string &name, std::string &text, std::string &why) {
        if (name != "self") {
            why = "none";
            return false;
        }
        text = source;
        return true;
    };
    const asm_result result = assemble(source, "fuzz", reader);
    size_t placed = 0;
    for (const asm_piece &piece : result.pieces) {
        if (piece.address + piece.bytes.size() > ASM_ADDRESS_END) std::abort();
        placed += piece.bytes.size();
    }
    if (placed != result.byte_count) std::abort();
    if (!result.errors.empty() && placed != 0) std::abort();

    const std::string first_line = source.substr(0, source.find('\n'));
    const asm_line_result line = assemble_line(first_line, 0xFFF0, {{"PRINT", 0xF809}, {"BIG", 1LL << 40}});
    if (line.ok && uint32_t(line.address) + line.bytes.size() > ASM_ADDRESS_END) std::abort();

    asm_evaluate(first_line, 0x1234, [](const std::string &name, double &value) {
        value = double(name.size());
        return name.size() % 2 == 0;
    });
    return 0;
}
