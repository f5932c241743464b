// Placeholder: the processor core lands here.
#include "cpu/cpu.h"
cpu_state cpu;
void execute_instruction(uint8_t) {}
void cpu_init() {}
void cpu_reset() { cpu.PC = 0; }
