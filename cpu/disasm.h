#pragma once
// 8080 disassembler over the bytes stored in ram (no device effects).

// Writes the line for the instruction at address (low 16 bits used) into text,
// which holds at least 32 bytes, and returns the instruction's length, 1 to 3.
// The undefined opcodes show as data (DB) in the settled model and as the
// instructions they alias, marked with a star (*JMP), in the 8080 model.
// At PC a taken branch is marked: " *" for Rcc, a space and 18h/19h for jumps/calls.
int disassemble(char *text, int address);

// The length the opcode table gives for the byte at address; 1 for an unknown one.
int instruction_length(int address);
