#pragma once
// The disassembler's line with symbols: the operand of a jump, a call or a 16-bit
// load (JMP, Jcc, CALL, Ccc, LXI, LHLD, SHLD, LDA, STA) that is exactly a
// symbol's address is shown as its name (CALL PRINT). Other operands, and
// addresses near a symbol, stay hexadecimal.
#include <string>

// The line disassemble() writes for address, with such an operand named; returns
// the instruction's length.
int disassemble_symbolic(std::string &line, int address);
