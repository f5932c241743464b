// The 8080 register file and the core's entry points; the instruction switch
// itself is inline in cpu/cpu_core.h.
#include "cpu/cpu.h"

#include "cpu/cpu_core.h"

cpu_state cpu;

void execute_instruction(uint8_t opcode) { cpu_core::execute(opcode, cpu.PC); }

void cpu_init() {
    cpu.F &= FLAG_N;
    cpu.cycles = 0;
    cpu.PC = 0;
}

void cpu_reset() { cpu.PC = 0; }
