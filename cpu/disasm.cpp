// Table-driven 8080 disassembler. Each entry gives an opcode with its operand
// fields cleared, and where in the opcode those fields sit; the first entry whose
// pattern matches decodes the byte, and a byte no entry matches is data (or, in
// the 8080 model, an alias).
#include "cpu/disasm.h"

#include <cstdint>
#include <cstdio>

#include "cpu/cpu.h"
#include "bus/bus.h"

namespace {

enum operand_kind { OPERAND_NONE, OPERAND_BYTE, OPERAND_WORD, OPERAND_NAME };

struct operand {
    operand_kind kind;
    int shift;
    int mask;  // of the field after shifting; 0 when the opcode holds no field
    const char *const *names;
};

struct instruction_format {
    uint8_t pattern;
    int length;  // 0 ends the table
    const char *format;
    operand operand1, operand2;
};

const char *const register_names[] = {"B", "C", "D", "E", "H", "L", "M", "A"};
const char *const pair_names[] = {"B", "D", "H", "SP"};
const char *const stack_pair_names[] = {"B", "D", "H", "PSW"};
const char *const condition_names[] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
const char *const restart_names[] = {"0", "1", "2", "3", "4", "5", "6", "7"};

constexpr operand none = {OPERAND_NONE, 0, 0, nullptr};
constexpr operand byte = {OPERAND_BYTE, 0, 0, nullptr};
constexpr operand word = {OPERAND_WORD, 0, 0, nullptr};
constexpr operand destination = {OPERAND_NAME, 3, 7, register_names};
constexpr operand source = {OPERAND_NAME, 0, 7, register_names};
constexpr operand pair = {OPERAND_NAME, 4, 3, pair_names};
constexpr operand pair_b_or_d = {OPERAND_NAME, 4, 1, pair_names};
constexpr operand stack_pair = {OPERAND_NAME, 4, 3, stack_pair_names};
constexpr operand condition = {OPERAND_NAME, 3, 7, condition_names};
constexpr operand restart = {OPERAND_NAME, 3, 7, restart_names};

constexpr uint8_t CONDITIONAL_RETURN = 0xC0;
constexpr uint8_t CONDITIONAL_JUMP = 0xC2;
constexpr uint8_t JUMP = 0xC3;
constexpr uint8_t CONDITIONAL_CALL = 0xC4;
constexpr uint8_t CALL = 0xCD;

// HLT must come before MOV, whose pattern would show 76h as MOV M,M.
const instruction_format instruction_formats[] = {
    {0x76, 1, "HLT", none, none},
    {0x06, 2, "MVI  %s, %02X", destination, byte},
    {0xC3, 3, "JMP  %04X", word, none},
    {0x40, 1, "MOV  %s, %s", destination, source},
    {0x01, 3, "LXI  %s, %04X", pair, word},
    {0x32, 3, "STA  %04X", word, none},
    {0x3A, 3, "LDA  %04X", word, none},
    {0x2A, 3, "LHLD %04X", word, none},
    {0x22, 3, "SHLD %04X", word, none},
    {0x0A, 1, "LDAX %s", pair_b_or_d, none},
    {0x02, 1, "STAX %s", pair_b_or_d, none},
    {0xEB, 1, "XCHG", none, none},
    {0xF9, 1, "SPHL", none, none},
    {0xE3, 1, "XTHL", none, none},
    {0xC5, 1, "PUSH %s", stack_pair, none},
    {0xC1, 1, "POP  %s", stack_pair, none},
    {0xDB, 2, "IN   %02X", byte, none},
    {0xD3, 2, "OUT  %02X", byte, none},
    {0x03, 1, "INX  %s", pair, none},
    {0x0B, 1, "DCX  %s", pair, none},
    {0x04, 1, "INR  %s", destination, none},
    {0x05, 1, "DCR  %s", destination, none},
    {0x09, 1, "DAD  %s", pair, none},
    {0x2F, 1, "CMA", none, none},
    {0x07, 1, "RLC", none, none},
    {0x0F, 1, "RRC", none, none},
    {0x17, 1, "RAL", none, none},
    {0x1F, 1, "RAR", none, none},
    {0xFB, 1, "EI", none, none},
    {0xF3, 1, "DI", none, none},
    {0x00, 1, "NOP", none, none},
    {0x37, 1, "STC", none, none},
    {0x3F, 1, "CMC", none, none},
    {0xE9, 1, "PCHL", none, none},
    {0x27, 1, "DAA", none, none},
    {0xCD, 3, "CALL %04X", word, none},
    {0xC9, 1, "RET", none, none},
    {0xC7, 1, "RST  %s", restart, none},
    {0xC0, 1, "R%s", condition, none},
    {0xC2, 3, "J%s  %04X", condition, word},
    {0xC4, 3, "C%s  %04X", condition, word},
    {0x80, 1, "ADD  %s", source, none},
    {0xC6, 2, "ADI  %02X", byte, none},
    {0x88, 1, "ADC  %s", source, none},
    {0xCE, 2, "ACI  %02X", byte, none},
    {0x90, 1, "SUB  %s", source, none},
    {0xD6, 2, "SUI  %02X", byte, none},
    {0x98, 1, "SBB  %s", source, none},
    {0xDE, 2, "SBI  %02X", byte, none},
    {0xA0, 1, "ANA  %s", source, none},
    {0xE6, 2, "ANI  %02X", byte, none},
    {0xA8, 1, "XRA  %s", source, none},
    {0xEE, 2, "XRI  %02X", byte, none},
    {0xB0, 1, "ORA  %s", source, none},
    {0xF6, 2, "ORI  %02X", byte, none},
    {0xB8, 1, "CMP  %s", source, none},
    {0xFE, 2, "CPI  %02X", byte, none},
    {0x00, 0, nullptr, none, none},
};

// The opcodes the data sheet leaves undefined, as the 8080 model runs them: each
// entry's pattern is the instruction it aliases, its field the bits that differ.
constexpr operand alias_nop = {OPERAND_NONE, 3, 7, nullptr};   // 08h ... 38h
constexpr operand alias_jump = {OPERAND_NONE, 3, 1, nullptr};  // CBh
constexpr operand alias_return = {OPERAND_NONE, 4, 1, nullptr};  // D9h
constexpr operand alias_call = {OPERAND_NONE, 4, 3, nullptr};  // DDh, EDh, FDh
const instruction_format alias_formats[] = {
    {0x00, 1, "*NOP", alias_nop, none},
    {0xC3, 3, "*JMP %04X", word, alias_jump},
    {0xC9, 1, "*RET", alias_return, none},
    {0xCD, 3, "*CALL %04X", word, alias_call},
    {0x00, 0, nullptr, none, none},
};

// The flag each condition code tests and the value that makes it hold.
const struct { uint8_t flag, value; } conditions[8] = {
    {FLAG_Z, 0},  {FLAG_Z, FLAG_Z},   {FLAG_CY, 0}, {FLAG_CY, FLAG_CY},
    {FLAG_P, 0},  {FLAG_P, FLAG_P},   {FLAG_S, 0},  {FLAG_S, FLAG_S},
};

constexpr char ARROW_UP = 0x18;    // the target lies below the instruction
constexpr char ARROW_DOWN = 0x19;  // the target lies at or after it
constexpr int MNEMONIC_COLUMN = 13;
constexpr int LINE_SIZE = 32;

const instruction_format *find_in(const instruction_format *entry, uint8_t opcode) {
    for (; entry->length; entry++) {
        int fields = entry->operand1.mask << entry->operand1.shift | entry->operand2.mask << entry->operand2.shift;
        if ((opcode & ~fields) == entry->pattern) return entry;
    }
    return nullptr;
}

// The settled model runs the undefined opcodes as nothing: they show as data.
const instruction_format *find_format(uint8_t opcode) {
    const instruction_format *entry = find_in(instruction_formats, opcode);
    if (!entry && cpu.model == CPU_8080) entry = find_in(alias_formats, opcode);
    return entry;
}

bool condition_holds(uint8_t opcode) {
    const auto &c = conditions[(opcode >> 3) & 7];
    return (cpu.F & c.flag) == c.value;
}

}  // namespace

int disassemble(char *text, int address) {
    uint16_t a = uint16_t(address);
    // Operands of an instruction in the last bytes of memory wrap to 0000h, as the
    // processor would fetch them.
    uint8_t opcode = ram[a];
    uint8_t next = ram[uint16_t(a + 1)];
    uint8_t after = ram[uint16_t(a + 2)];
    uint16_t word_operand = uint16_t(next | after << 8);

    const instruction_format *entry = find_format(opcode);
    if (!entry) {
        snprintf(text, LINE_SIZE, "%04X: %02X     DB   %02X", a, opcode, opcode);
        return 1;
    }

    int column = snprintf(text, LINE_SIZE, "%04X: ", a);
    const uint8_t bytes[3] = {opcode, next, after};
    for (int i = 0; i < entry->length; i++) column += snprintf(text + column, LINE_SIZE - column, "%02X", bytes[i]);
    while (column < MNEMONIC_COLUMN) text[column++] = ' ';

    // Two operand kinds at most, and only these pairings occur in the table.
    auto name = [opcode](const operand &o) { return o.names[(opcode >> o.shift) & o.mask]; };
    auto number = [next, word_operand](const operand &o) -> int { return o.kind == OPERAND_BYTE ? next : word_operand; };
    char *out = text + column;
    int room = LINE_SIZE - column;
    const operand &first = entry->operand1, &second = entry->operand2;
    if (first.kind == OPERAND_NONE) column += snprintf(out, room, "%s", entry->format);
    else if (first.kind != OPERAND_NAME) column += snprintf(out, room, entry->format, number(first));
    else if (second.kind == OPERAND_NONE) column += snprintf(out, room, entry->format, name(first));
    else if (second.kind == OPERAND_NAME) column += snprintf(out, room, entry->format, name(first), name(second));
    else column += snprintf(out, room, entry->format, name(first), number(second));

    if (a == cpu.PC) {
        uint8_t pattern = entry->pattern;
        bool branches = pattern == JUMP || pattern == CALL ||
                        ((pattern == CONDITIONAL_JUMP || pattern == CONDITIONAL_CALL) && condition_holds(opcode));
        if (pattern == CONDITIONAL_RETURN && condition_holds(opcode)) {
            snprintf(text + column, LINE_SIZE - column, " *");
        } else if (branches) {
            text[column++] = ' ';
            text[column++] = a > word_operand ? ARROW_UP : ARROW_DOWN;
            text[column] = 0;
        }
    }
    return entry->length;
}

int instruction_length(int address) {
    const instruction_format *entry = find_format(ram[uint16_t(address)]);
    return entry ? entry->length : 1;
}
