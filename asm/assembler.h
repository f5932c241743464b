#pragma once
// A two-pass 8080 assembler in the source language of the firmware's pinned
// assembler (its 8080 mode): the mnemonics the disassembler prints; a label with
// or without a colon (without one it must be followed by something); EQU (or =),
// ORG, DB, DW, DS (with a fill byte), .IF/IF, IFN, .ELSE, .ENDIF, .ERROR, .INCLUDE,
// END; .BINFROM, .BINTO and .ENT only shape the pinned assembler's output file
// and are accepted here without effect. Directives take a leading dot or not as
// that assembler allows them (.ORG, .DB, .DW, DEFB, DEFW, DEFS, .BYTE, .WORD,
// .RES). Comments run from ';' outside a string. Case does not matter; names are
// kept in capitals. Expressions: asm/expression.h.
//
// Bytes come out as that assembler makes them: DB and DW keep a value modulo 256
// and 65536, an instruction's byte operand must lie in -128..255 (a string of one
// character), and a word operand given as a string holds its first character in
// the high byte and the second (or 00h) in the low one; DW skips a string.
// Unlike that assembler it reports every error it finds, not only the first, and
// nested .IF blocks nest. Messages are in Russian (UTF-8), as the console speaks. Left out: macros, .REPT, blocks, segments, phases and
// the other processors' directives.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

constexpr int ASM_INCLUDE_DEPTH = 16;   // .include within .include, this deep at most
constexpr size_t ASM_INCLUDED_LINES = 100000;  // lines with all includes, beyond which no more are read
constexpr uint32_t ASM_ADDRESS_END = 0x10000;  // no byte may be placed at or past it

struct asm_error {
    std::string file;  // as the source or its .include names it
    int line;          // 1-based, within that file
    std::string message;
};

// Bytes placed from address on, in the order the source places them.
struct asm_piece {
    uint16_t address;
    std::vector<uint8_t> bytes;
};

struct asm_symbol {
    std::string name;  // capitals
    int64_t value;
};

struct asm_result {
    std::vector<asm_error> errors;    // every one, in source order; empty when it assembled
    std::vector<asm_piece> pieces;    // nothing when there are errors
    std::vector<asm_symbol> symbols;  // labels and EQUs in the order they were defined
    uint32_t lowest = 0, highest = 0; // the first and last address given a byte (when any)
    size_t byte_count = 0;            // bytes placed, overlaps counted each time
};

// Reads an included file by the name the source gives (quotes removed): true and
// its text, or false and why not.
using asm_file_reader = std::function<bool(const std::string &name, std::string &text, std::string &why)>;

// Assembles source (named name in errors) from address 0.
asm_result assemble(const std::string &source, const std::string &name, const asm_file_reader &read_include);

// One line at address, as the console's line assembler takes it: the names known
// are symbols (capitals), and a label or an EQU on the line is added to them.
// Forward names are errors. An ORG moves address. On success bytes holds what
// the line makes (maybe nothing) and address is where the next line goes; on
// failure message says why and nothing changes.
struct asm_line_result {
    bool ok;
    std::string message;
    std::vector<uint8_t> bytes;
    uint16_t address;       // where the bytes go
    uint16_t next_address;  // where the next line goes
    std::vector<asm_symbol> defined;  // a label or EQU the line defined
};
asm_line_result assemble_line(const std::string &line, uint16_t address,
                              const std::map<std::string, int64_t> &symbols);
