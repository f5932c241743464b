// Names put into the disassembler's own line, so that its layout, its branch marks
// and any later change to it stay as they are.
#include "asm/symbolic_disasm.h"
#include <cstdint>
#include <cstdio>
#include "asm/symbols.h"
#include "bus/bus.h"
#include "cpu/disasm.h"

namespace {

constexpr int DISASM_TEXT_SIZE = 64;
constexpr size_t MNEMONIC_COLUMN = 13;  // where disassemble() starts the instruction

struct opcode_pattern {
    uint8_t mask, value;
};

// The instructions whose word operand is an address a name may stand for.
const opcode_pattern address_operands[] = {
    {0xFF, 0xC3}, {0xC7, 0xC2}, {0xFF, 0xCD}, {0xC7, 0xC4},  // JMP Jcc CALL Ccc
    {0xCF, 0x01}, {0xFF, 0x2A}, {0xFF, 0x22}, {0xFF, 0x3A}, {0xFF, 0x32},  // LXI LHLD SHLD LDA STA
};

bool takes_address(uint8_t opcode) {
    for (const opcode_pattern &p : address_operands)
        if ((opcode & p.mask) == p.value) return true;
    return false;
}

}  // namespace

int disassemble_symbolic(std::string &line, int address) {
    char text[DISASM_TEXT_SIZE];
    const int length = disassemble(text, address);
    line = text;
    const uint16_t at = uint16_t(address);
    if (length != 3 || !takes_address(ram[at])) return length;
    const uint16_t operand = uint16_t(ram[uint16_t(at + 1)] | ram[uint16_t(at + 2)] << 8);
    const std::string *name = symbols_name_at(operand);
    if (!name) return length;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", operand);
    const size_t found = line.rfind(hex);
    if (found != std::string::npos && found >= MNEMONIC_COLUMN) line.replace(found, 4, *name);
    return length;
}
