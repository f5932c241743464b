// The 8080 core's out-of-line parts: the register file, the word moves the
// switch in cpu/cpu_core.h reaches by tail calls, and the entry points.
#include "cpu/cpu.h"

#include "cpu/cpu_core.h"
#include "machine/bus.h"

cpu_state cpu;

namespace cpu_core {

uint16_t fetch_word(uint16_t pc) {
    cpu.PC = uint16_t(pc + 2);
    return bus_read_word(pc);
}

void load_immediate(uint16_t &pair, uint16_t pc) { pair = fetch_word(pc); }

void push(uint16_t value) {
    cpu.SP -= 2;
    bus_write_word(cpu.SP, value);
}

void pop(uint16_t &pair) {
    pair = bus_read_word(cpu.SP);
    cpu.SP += 2;
}

void jump(uint16_t pc) { cpu.PC = bus_read_word(pc); }

// The return address goes onto the stack before the target is read, so a stack
// lying over the operand feeds the pushed bytes into the target.
void call(uint16_t pc) {
    push(uint16_t(pc + 2));
    cpu.PC = bus_read_word(pc);
}

void return_taken() {
    pop(cpu.PC);
    cpu.cycles += TAKEN_RETURN_EXTRA;
}

void call_taken(uint16_t pc) {
    call(pc);
    cpu.cycles += TAKEN_CALL_EXTRA;
}

void restart(uint16_t target) {
    push(cpu.PC);
    cpu.PC = target;
}

void store_hl_direct(uint16_t pc) { bus_write_word(fetch_word(pc), cpu.HL); }
void load_hl_direct(uint16_t pc) { cpu.HL = bus_read_word(fetch_word(pc)); }
void store_a_direct(uint16_t pc) { bus_write_byte(fetch_word(pc), cpu.A); }
void load_a_direct(uint16_t pc) { cpu.A = bus_read_byte(fetch_word(pc)); }

void exchange_hl_with_top() {
    uint16_t top = bus_read_word(cpu.SP);
    bus_write_word(cpu.SP, cpu.HL);
    cpu.HL = top;
}

}  // namespace cpu_core

void execute_instruction(uint8_t opcode) { cpu_core::execute(opcode, cpu.PC); }

void cpu_init() {
    cpu.F &= FLAG_N;
    cpu.cycles = 0;
    cpu.PC = 0;
}

void cpu_reset() { cpu.PC = 0; }
