// The 8080 register file and the core's entry points; the instruction switch
// itself is inline in cpu/cpu_core.h, the run of many in cpu/cpu_run.cpp.
#include "cpu/cpu.h"

#include "cpu/cpu_core.h"

void execute_instruction(uint8_t opcode) { cpu_core::execute(cpu, opcode, cpu.PC); }

void cpu_init() {
    cpu.F &= FLAG_N;
    cpu.cycles = 0;
    cpu.PC = 0;
}

void cpu_reset() { cpu.PC = 0; }
