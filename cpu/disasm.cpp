// Placeholder: the disassembler lands here.
#include "cpu/disasm.h"
int disassemble(char *text, int) { text[0] = 0; return 1; }
int instruction_length(int) { return 1; }
