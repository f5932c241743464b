#pragma once
// The helpers and the instruction switch of the 8080 core, in a header so that
// cpu_step compiles into its caller (tests, tools, the benchmark) and the run of
// cpu/cpu_run.cpp shares every instruction's body (cpu/cpu_instructions.inc).
// Every helper is inlined; a call per word move cost more than the registers it saved.
#include <array>

#include "cpu/cpu.h"
#include "bus/bus.h"
#include "cpu/speaker.h"

namespace cpu_core {

// Clock cycles per opcode. Conditional returns and calls list their not-taken
// count; taking them adds the extra below.
inline constexpr uint8_t cycle_table[256] = {
//   0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
     4, 10,  7,  5,  5,  5,  7,  4,  0, 10,  7,  5,  5,  5,  7,  4,  // 0x
     0, 10,  7,  5,  5,  5,  7,  4,  0, 10,  7,  5,  5,  5,  7,  4,  // 1x
     0, 10, 16,  5,  5,  5,  7,  4,  0, 10, 16,  5,  5,  5,  7,  4,  // 2x
     0, 10, 13,  5, 10, 10, 10,  4,  0, 10, 13,  5,  5,  5,  7,  4,  // 3x
     4,  5,  5,  5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  7,  5,  // 4x
     5,  5,  5,  5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  7,  5,  // 5x
     5,  5,  5,  5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  7,  5,  // 6x
     7,  7,  7,  7,  7,  7,  4,  7,  5,  5,  5,  5,  5,  5,  7,  5,  // 7x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 8x
     4,  4,  4,  4,  4,  4,  7,  7,  4,  4,  4,  4,  4,  4,  7,  4,  // 9x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // Ax
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // Bx
     5, 11, 10, 10, 11, 11,  7, 11,  5, 10, 10,  0, 11, 17,  7, 11,  // Cx
     5, 11, 10, 10, 11, 11,  7, 11,  5,  0, 10, 10, 11,  0,  7, 11,  // Dx
     5, 11, 10, 18, 11, 11,  7, 11,  5,  5, 10,  4, 11,  0,  7, 11,  // Ex
     5, 10, 10,  4, 11, 11,  7, 11,  5,  5, 10,  4, 11,  0,  7, 11,  // Fx
};
constexpr int TAKEN_RETURN_EXTRA = 11;  // 5 becomes 16
constexpr int TAKEN_CALL_EXTRA = 6;     // 11 becomes 17

// 1 where the byte has an even number of one bits.
constexpr std::array<uint8_t, 256> make_parity_table() {
    std::array<uint8_t, 256> table{};
    for (int value = 0; value < 256; value++) {
        int ones = 0;
        for (int bit = 0; bit < 8; bit++) ones += (value >> bit) & 1;
        table[value] = (ones & 1) == 0;
    }
    return table;
}
inline constexpr std::array<uint8_t, 256> parity_table = make_parity_table();

// S, Z and P of every result byte, so that the common flags are one lookup.
constexpr std::array<uint8_t, 256> make_sign_zero_parity_table() {
    std::array<uint8_t, 256> table{};
    for (int value = 0; value < 256; value++)
        table[value] = uint8_t((value & FLAG_S) | (value == 0 ? FLAG_Z : 0) |
                               (parity_table[value] ? FLAG_P : 0));
    return table;
}
inline constexpr std::array<uint8_t, 256> sign_zero_parity_table = make_sign_zero_parity_table();

// DAA after a subtraction corrects by the old CY and AC (index CY * 2 + AC).
inline constexpr uint8_t daa_subtract_correction[4] = {0x00, 0xFA, 0xA0, 0x9A};

// Bits 3 and 5 of F mean nothing and only POP PSW changes them.
constexpr uint8_t FLAG_UNUSED = 0x28;
constexpr int AC_SHIFT = 4;

// AC: the carry (addition) or borrow (subtraction) out of bit 3, which is what
// bit 4 of the result took in beside the operands' own bits 4. The result holds
// the carry or borrow in, so this covers ADC and SBB as well.
[[gnu::always_inline]] inline unsigned half_carry(unsigned a, unsigned operand, unsigned result) {
    return (a ^ operand ^ result) & FLAG_AC;
}

// The register files the instructions work on: the global cpu itself (a single
// step), or a run's copy in locals (cpu_run). The copy holds no unions, so the
// compiler can keep every field in a host register (no store to ram and no device
// call can reach a local); HL is one word there because it addresses memory, the
// other pairs are their bytes. A run's copy is written back to cpu before every
// device access, so a device sees the exact registers and time (cpu.cycles
// already holds the whole instruction's base count).
struct run_registers {
    int64_t cycles;
    uint32_t A, F, B, C, D, E;  // 0...FFh; full width so that none shares a host register
    uint16_t HL, SP, PC;
    uint16_t interrupts_enabled;
    int64_t end;  // no instruction starts at or after this cycle; INT64_MIN ends the run
};

[[gnu::always_inline]] inline void load_registers(run_registers &r) {
    r.cycles = cpu.cycles;
    r.A = cpu.A, r.F = cpu.F, r.B = cpu.B, r.C = cpu.C, r.D = cpu.D, r.E = cpu.E;
    r.HL = cpu.HL, r.SP = cpu.SP, r.PC = cpu.PC;
    r.interrupts_enabled = cpu.interrupts_enabled;
}

[[gnu::always_inline]] inline void store_registers(const run_registers &r) {
    cpu.cycles = r.cycles;
    cpu.A = uint8_t(r.A), cpu.F = uint8_t(r.F), cpu.B = uint8_t(r.B), cpu.C = uint8_t(r.C);
    cpu.D = uint8_t(r.D), cpu.E = uint8_t(r.E), cpu.HL = r.HL, cpu.SP = r.SP, cpu.PC = r.PC;
    cpu.interrupts_enabled = r.interrupts_enabled;
}

// Registers the two files hold differently.
[[gnu::always_inline]] inline uint8_t reg_b(const cpu_state &r) { return r.B; }
[[gnu::always_inline]] inline uint8_t reg_c(const cpu_state &r) { return r.C; }
[[gnu::always_inline]] inline uint8_t reg_d(const cpu_state &r) { return r.D; }
[[gnu::always_inline]] inline uint8_t reg_e(const cpu_state &r) { return r.E; }
[[gnu::always_inline]] inline uint8_t reg_h(const cpu_state &r) { return r.H; }
[[gnu::always_inline]] inline uint8_t reg_l(const cpu_state &r) { return r.L; }
[[gnu::always_inline]] inline uint16_t pair_bc(const cpu_state &r) { return r.BC; }
[[gnu::always_inline]] inline uint16_t pair_de(const cpu_state &r) { return r.DE; }
[[gnu::always_inline]] inline uint16_t pair_psw(const cpu_state &r) { return r.PSW; }
[[gnu::always_inline]] inline void set_b(cpu_state &r, uint8_t value) { r.B = value; }
[[gnu::always_inline]] inline void set_c(cpu_state &r, uint8_t value) { r.C = value; }
[[gnu::always_inline]] inline void set_d(cpu_state &r, uint8_t value) { r.D = value; }
[[gnu::always_inline]] inline void set_e(cpu_state &r, uint8_t value) { r.E = value; }
[[gnu::always_inline]] inline void set_h(cpu_state &r, uint8_t value) { r.H = value; }
[[gnu::always_inline]] inline void set_l(cpu_state &r, uint8_t value) { r.L = value; }
[[gnu::always_inline]] inline void set_bc(cpu_state &r, uint16_t value) { r.BC = value; }
[[gnu::always_inline]] inline void set_de(cpu_state &r, uint16_t value) { r.DE = value; }
[[gnu::always_inline]] inline void set_psw(cpu_state &r, uint16_t value) { r.PSW = value; }

[[gnu::always_inline]] inline uint8_t reg_b(const run_registers &r) { return uint8_t(r.B); }
[[gnu::always_inline]] inline uint8_t reg_c(const run_registers &r) { return uint8_t(r.C); }
[[gnu::always_inline]] inline uint8_t reg_d(const run_registers &r) { return uint8_t(r.D); }
[[gnu::always_inline]] inline uint8_t reg_e(const run_registers &r) { return uint8_t(r.E); }
[[gnu::always_inline]] inline uint8_t reg_h(const run_registers &r) { return uint8_t(r.HL >> 8); }
[[gnu::always_inline]] inline uint8_t reg_l(const run_registers &r) { return uint8_t(r.HL); }
[[gnu::always_inline]] inline uint16_t pair_bc(const run_registers &r) { return uint16_t(r.B << 8 | r.C); }
[[gnu::always_inline]] inline uint16_t pair_de(const run_registers &r) { return uint16_t(r.D << 8 | r.E); }
[[gnu::always_inline]] inline uint16_t pair_psw(const run_registers &r) { return uint16_t(r.A << 8 | r.F); }
[[gnu::always_inline]] inline void set_b(run_registers &r, uint8_t value) { r.B = value; }
[[gnu::always_inline]] inline void set_c(run_registers &r, uint8_t value) { r.C = value; }
[[gnu::always_inline]] inline void set_d(run_registers &r, uint8_t value) { r.D = value; }
[[gnu::always_inline]] inline void set_e(run_registers &r, uint8_t value) { r.E = value; }
[[gnu::always_inline]] inline void set_h(run_registers &r, uint8_t value) { r.HL = uint16_t((r.HL & 0x00FF) | value << 8); }
[[gnu::always_inline]] inline void set_l(run_registers &r, uint8_t value) { r.HL = uint16_t((r.HL & 0xFF00) | value); }
[[gnu::always_inline]] inline void set_bc(run_registers &r, uint16_t value) { r.B = uint8_t(value >> 8), r.C = uint8_t(value); }
[[gnu::always_inline]] inline void set_de(run_registers &r, uint16_t value) { r.D = uint8_t(value >> 8), r.E = uint8_t(value); }
[[gnu::always_inline]] inline void set_psw(run_registers &r, uint16_t value) { r.A = uint8_t(value >> 8), r.F = uint8_t(value); }

inline void before_device(cpu_state &) {}
inline void after_device(cpu_state &) {}
[[gnu::always_inline]] inline void before_device(run_registers &r) { store_registers(r); }
[[gnu::always_inline]] inline void after_device(run_registers &r) {
    if (cpu_stop_requested) r.end = INT64_MIN;
}

// The bus as the instructions use it: plain ram inline, devices out of line with
// the registers written back around them.
template <class R> [[gnu::always_inline]] inline uint8_t read_byte(R &r, uint16_t address) {
    if (__builtin_expect(bus_reads_memory(address), 1)) return ram[address];
    before_device(r);
    uint8_t value = bus_read_device(address);
    after_device(r);
    return value;
}

template <class R> [[gnu::always_inline]] inline void write_byte(R &r, uint16_t address, uint8_t value) {
    if (__builtin_expect(bus_writes_memory(address), 1)) {
        ram[address] = value;
        return;
    }
    before_device(r);
    bus_write_device(address, value);
    after_device(r);
}

// Low byte first, then the byte at (address + 1) mod 10000h.
template <class R> [[gnu::always_inline]] inline uint16_t read_word(R &r, uint16_t address) {
    uint8_t low = read_byte(r, address);
    return uint16_t(low | read_byte(r, uint16_t(address + 1)) << 8);
}

template <class R> [[gnu::always_inline]] inline void write_word(R &r, uint16_t address, uint16_t value) {
    write_byte(r, address, uint8_t(value));
    write_byte(r, uint16_t(address + 1), uint8_t(value >> 8));
}

// Each instruction gets the address after its opcode in a register and reads
// its operands from there, with PC already moved past them: a store to PC
// followed by a reload on every instruction would put the store-forwarding delay
// on the path of every one. PC is stored before any bus access, so nothing has
// to survive a device call in a register.
template <class R> [[gnu::always_inline]] inline uint8_t fetch_byte(R &r, uint16_t pc) {
    r.PC = uint16_t(pc + 1);
    return read_byte(r, pc);
}

// Operand words and the stack. As with fetch_byte, PC moves past an operand
// before the operand is read.
template <class R> [[gnu::always_inline]] inline uint16_t fetch_word(R &r, uint16_t pc) {
    r.PC = uint16_t(pc + 2);
    return read_word(r, pc);
}

template <class R> [[gnu::always_inline]] inline void push(R &r, uint16_t value) {
    r.SP -= 2;
    write_word(r, r.SP, value);
}

template <class R> [[gnu::always_inline]] inline uint16_t pop(R &r) {
    uint16_t value = read_word(r, r.SP);
    r.SP += 2;
    return value;
}

template <class R> [[gnu::always_inline]] inline void jump(R &r, uint16_t pc) { r.PC = read_word(r, pc); }

// The return address goes onto the stack before the target is read, so a stack
// lying over the operand feeds the pushed bytes into the target.
template <class R> [[gnu::always_inline]] inline void call(R &r, uint16_t pc) {
    push(r, uint16_t(pc + 2));
    jump(r, pc);
}

template <class R> [[gnu::always_inline]] inline void restart(R &r, uint16_t target) {
    push(r, r.PC);
    r.PC = target;
}

template <class R> [[gnu::always_inline]] inline void exchange_hl_with_top(R &r) {
    uint16_t top = read_word(r, r.SP);
    write_word(r, r.SP, r.HL);
    r.HL = top;
}

// A jump or call that is not taken skips its operand without reading it.
template <class R> [[gnu::always_inline]] inline void jump_if(R &r, uint16_t pc, bool taken) {
    if (taken) jump(r, pc);
    else r.PC = uint16_t(pc + 2);
}

template <class R> [[gnu::always_inline]] inline void call_if(R &r, uint16_t pc, bool taken) {
    if (taken) {
        call(r, pc);
        r.cycles += TAKEN_CALL_EXTRA;
    } else {
        r.PC = uint16_t(pc + 2);
    }
}

template <class R> [[gnu::always_inline]] inline void return_if(R &r, bool taken) {
    if (taken) {
        r.PC = pop(r);
        r.cycles += TAKEN_RETURN_EXTRA;
    }
}

template <class R> [[gnu::always_inline]] inline uint8_t add(R &r, uint8_t value, unsigned carry) {
    unsigned a = r.A;
    unsigned sum = a + value + carry;
    uint8_t result = uint8_t(sum);
    r.F = uint8_t((r.F & FLAG_UNUSED) | sign_zero_parity_table[result] |
                  half_carry(a, value, result) | (sum >> 8));
    return result;
}

// Also the compare: the caller drops the result.
template <class R> [[gnu::always_inline]] inline uint8_t subtract(R &r, uint8_t value, unsigned borrow) {
    unsigned a = r.A;
    unsigned difference = a - value - borrow;
    uint8_t result = uint8_t(difference);
    r.F = uint8_t((r.F & FLAG_UNUSED) | sign_zero_parity_table[result] |
                  half_carry(a, value, result) | FLAG_N |
                  ((difference >> 8) & FLAG_CY));
    return result;
}

template <class R> [[gnu::always_inline]] inline void and_a(R &r, uint8_t value) {
    r.A &= value;
    r.F = uint8_t((r.F & FLAG_UNUSED) | sign_zero_parity_table[r.A] | FLAG_AC);
}

template <class R> [[gnu::always_inline]] inline void xor_a(R &r, uint8_t value) {
    r.A ^= value;
    r.F = uint8_t((r.F & FLAG_UNUSED) | sign_zero_parity_table[r.A]);
}

template <class R> [[gnu::always_inline]] inline void or_a(R &r, uint8_t value) {
    r.A |= value;
    r.F = uint8_t((r.F & FLAG_UNUSED) | sign_zero_parity_table[r.A]);
}

// INR and DCR keep CY; their operand is 1, whose bit 3 is 0.
template <class R> [[gnu::always_inline]] inline uint8_t increment(R &r, uint8_t value) {
    uint8_t result = uint8_t(value + 1);
    r.F = uint8_t((r.F & (FLAG_UNUSED | FLAG_CY)) | sign_zero_parity_table[result] |
                  half_carry(value, 1, result));
    return result;
}

template <class R> [[gnu::always_inline]] inline uint8_t decrement(R &r, uint8_t value) {
    uint8_t result = uint8_t(value - 1);
    r.F = uint8_t((r.F & (FLAG_UNUSED | FLAG_CY)) | sign_zero_parity_table[result] |
                  half_carry(value, 1, result) | FLAG_N);
    return result;
}

template <class R> [[gnu::always_inline]] inline void add_to_hl(R &r, uint16_t value) {
    unsigned sum = unsigned(r.HL) + value;
    r.HL = uint16_t(sum);
    r.F = uint8_t((r.F & ~(FLAG_N | FLAG_CY)) | (sum >> 16));
}

// N tells an adjustment after a subtraction from one after an addition.
template <class R> [[gnu::always_inline]] inline void decimal_adjust(R &r) {
    unsigned a = r.A;
    unsigned correction;
    unsigned carry = r.F & FLAG_CY;
    if (r.F & FLAG_N) {
        correction = daa_subtract_correction[carry << 1 | (r.F & FLAG_AC) >> AC_SHIFT];
    } else {
        correction = (r.F & FLAG_AC) || (a & 0x0F) > 9 ? 0x06 : 0x00;
        carry = carry || a > 0x99;
        if (carry) correction |= 0x60;
    }
    uint8_t result = uint8_t(a + correction);
    r.A = result;
    r.F = uint8_t((r.F & (FLAG_UNUSED | FLAG_N)) | sign_zero_parity_table[result] |
                  half_carry(a, correction, result) | carry);
}

template <class R> [[gnu::always_inline]] inline void set_carry(R &r, unsigned bit) {
    r.F = uint8_t((r.F & ~FLAG_CY) | bit);
}

// EI and DI drive the speaker; a change of level goes into its log, and a full
// log ends the run after this instruction so that the application drains it.
template <class R> [[gnu::always_inline]] inline void set_interrupt_level(R &r, uint8_t level) {
    if (r.interrupts_enabled == level) return;
    r.interrupts_enabled = level;
    if (speaker_record_edge(r.cycles, level)) {
        cpu_request_stop();
        after_device(r);
    }
}

// The instruction after its opcode; pc is the address after the opcode, and
// r.PC already holds it.
template <class R> [[gnu::always_inline]] inline void execute(R &r, uint8_t opcode, uint16_t pc) {
    r.cycles += cycle_table[opcode];
    switch (opcode) {
#define OP(opcode) case opcode:
#define NEXT break
#include "cpu/cpu_instructions.inc"
#undef OP
#undef NEXT
    }
}

}  // namespace cpu_core

// One instruction as the run loop issues it, with exactly the effect of
// pc = PC; PC = pc + 1; execute_instruction(bus_read_byte(pc)). Compiled into the
// caller: a call per instruction costs more than the smaller instructions do.
[[gnu::always_inline]] inline void cpu_step() {
    const uint16_t pc = cpu.PC;
    cpu.PC = uint16_t(pc + 1);
    const uint8_t opcode = bus_read_byte(pc);
    // Read back rather than kept: after a device read it would have to live in a
    // saved register, and saving registers would cost every instruction.
    cpu_core::execute(cpu, opcode, cpu.PC);
}
