#pragma once
// The instruction switch of the 8080 core, in a header so that cpu_step compiles
// into its caller: the run loop's pass, the benchmark. Every helper is inlined
// into the switch; a call per word move cost more than the registers it saved.
#include <array>

#include "cpu/cpu.h"
#include "bus/bus.h"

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

// Carry (addition) and borrow (subtraction) out of bit 3, indexed by bit 3 of A,
// of the operand and of the result (see half_index). The result already holds the
// carry or borrow in, so one lookup covers ADC and SBB as well.
inline constexpr uint8_t add_half_carry_table[8] = {0, 0, 1, 0, 1, 0, 1, 1};
inline constexpr uint8_t sub_half_carry_table[8] = {0, 1, 1, 1, 0, 0, 0, 1};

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

[[gnu::always_inline]] inline unsigned half_index(unsigned a, unsigned operand, unsigned result) {
    return ((a >> 1) & 4) | ((operand >> 2) & 2) | ((result >> 3) & 1);
}

// Each instruction gets the address after its opcode in a register and reads
// its operands from there, with cpu.PC already moved past them: a store to PC
// followed by a reload on every instruction would put the store-forwarding delay
// on the path of every one. PC is stored before any bus access, so nothing has
// to survive a device call in a register.
[[gnu::always_inline]] inline uint8_t fetch_byte(uint16_t pc) {
    cpu.PC = uint16_t(pc + 1);
    return bus_read_byte(pc);
}

// Operand words and the stack. As with fetch_byte, PC moves past an operand
// before the operand is read.
[[gnu::always_inline]] inline uint16_t fetch_word(uint16_t pc) {
    cpu.PC = uint16_t(pc + 2);
    return bus_read_word(pc);
}

[[gnu::always_inline]] inline void push(uint16_t value) {
    cpu.SP -= 2;
    bus_write_word(cpu.SP, value);
}

[[gnu::always_inline]] inline uint16_t pop() {
    uint16_t value = bus_read_word(cpu.SP);
    cpu.SP += 2;
    return value;
}

[[gnu::always_inline]] inline void jump(uint16_t pc) { cpu.PC = bus_read_word(pc); }

// The return address goes onto the stack before the target is read, so a stack
// lying over the operand feeds the pushed bytes into the target.
[[gnu::always_inline]] inline void call(uint16_t pc) {
    push(uint16_t(pc + 2));
    jump(pc);
}

[[gnu::always_inline]] inline void restart(uint16_t target) {
    push(cpu.PC);
    cpu.PC = target;
}

[[gnu::always_inline]] inline void exchange_hl_with_top() {
    uint16_t top = bus_read_word(cpu.SP);
    bus_write_word(cpu.SP, cpu.HL);
    cpu.HL = top;
}

// A jump or call that is not taken skips its operand without reading it.
[[gnu::always_inline]] inline void jump_if(uint16_t pc, bool taken) {
    if (taken) jump(pc);
    else cpu.PC = uint16_t(pc + 2);
}

[[gnu::always_inline]] inline void call_if(uint16_t pc, bool taken) {
    if (taken) {
        call(pc);
        cpu.cycles += TAKEN_CALL_EXTRA;
    } else {
        cpu.PC = uint16_t(pc + 2);
    }
}

[[gnu::always_inline]] inline void return_if(bool taken) {
    if (taken) {
        cpu.PC = pop();
        cpu.cycles += TAKEN_RETURN_EXTRA;
    }
}

[[gnu::always_inline]] inline uint8_t add(uint8_t value, unsigned carry) {
    unsigned a = cpu.A;
    unsigned sum = a + value + carry;
    uint8_t result = uint8_t(sum);
    cpu.F = uint8_t((cpu.F & FLAG_UNUSED) | sign_zero_parity_table[result] |
                    add_half_carry_table[half_index(a, value, result)] << AC_SHIFT | (sum >> 8));
    return result;
}

// Also the compare: the caller drops the result.
[[gnu::always_inline]] inline uint8_t subtract(uint8_t value, unsigned borrow) {
    unsigned a = cpu.A;
    unsigned difference = a - value - borrow;
    uint8_t result = uint8_t(difference);
    cpu.F = uint8_t((cpu.F & FLAG_UNUSED) | sign_zero_parity_table[result] |
                    sub_half_carry_table[half_index(a, value, result)] << AC_SHIFT | FLAG_N |
                    ((difference >> 8) & FLAG_CY));
    return result;
}

[[gnu::always_inline]] inline void and_a(uint8_t value) {
    cpu.A &= value;
    cpu.F = uint8_t((cpu.F & FLAG_UNUSED) | sign_zero_parity_table[cpu.A] | FLAG_AC);
}

[[gnu::always_inline]] inline void xor_a(uint8_t value) {
    cpu.A ^= value;
    cpu.F = uint8_t((cpu.F & FLAG_UNUSED) | sign_zero_parity_table[cpu.A]);
}

[[gnu::always_inline]] inline void or_a(uint8_t value) {
    cpu.A |= value;
    cpu.F = uint8_t((cpu.F & FLAG_UNUSED) | sign_zero_parity_table[cpu.A]);
}

// INR and DCR keep CY; their operand is 1, whose bit 3 is 0.
[[gnu::always_inline]] inline uint8_t increment(uint8_t value) {
    uint8_t result = uint8_t(value + 1);
    cpu.F = uint8_t((cpu.F & (FLAG_UNUSED | FLAG_CY)) | sign_zero_parity_table[result] |
                    add_half_carry_table[half_index(value, 1, result)] << AC_SHIFT);
    return result;
}

[[gnu::always_inline]] inline uint8_t decrement(uint8_t value) {
    uint8_t result = uint8_t(value - 1);
    cpu.F = uint8_t((cpu.F & (FLAG_UNUSED | FLAG_CY)) | sign_zero_parity_table[result] |
                    sub_half_carry_table[half_index(value, 1, result)] << AC_SHIFT | FLAG_N);
    return result;
}

[[gnu::always_inline]] inline void add_to_hl(uint16_t value) {
    unsigned sum = unsigned(cpu.HL) + value;
    cpu.HL = uint16_t(sum);
    cpu.F = uint8_t((cpu.F & ~(FLAG_N | FLAG_CY)) | (sum >> 16));
}

// N tells an adjustment after a subtraction from one after an addition.
[[gnu::always_inline]] inline void decimal_adjust() {
    unsigned a = cpu.A;
    unsigned correction;
    unsigned carry = cpu.F & FLAG_CY;
    if (cpu.F & FLAG_N) {
        correction = daa_subtract_correction[carry << 1 | (cpu.F & FLAG_AC) >> AC_SHIFT];
    } else {
        correction = (cpu.F & FLAG_AC) || (a & 0x0F) > 9 ? 0x06 : 0x00;
        carry = carry || a > 0x99;
        if (carry) correction |= 0x60;
    }
    uint8_t result = uint8_t(a + correction);
    cpu.A = result;
    cpu.F = uint8_t((cpu.F & (FLAG_UNUSED | FLAG_N)) | sign_zero_parity_table[result] |
                    add_half_carry_table[half_index(a, correction, result)] << AC_SHIFT | carry);
}

[[gnu::always_inline]] inline void set_carry(unsigned bit) { cpu.F = uint8_t((cpu.F & ~FLAG_CY) | bit); }

// The instruction after its opcode; pc is the address after the opcode, and
// cpu.PC already holds it.
[[gnu::always_inline]] inline void execute(uint8_t opcode, uint16_t pc) {
    cpu.cycles += cycle_table[opcode];
    switch (opcode) {
        // Data transfer.
        case 0x40: break;  // MOV B,B
        case 0x41: cpu.B = cpu.C; break;
        case 0x42: cpu.B = cpu.D; break;
        case 0x43: cpu.B = cpu.E; break;
        case 0x44: cpu.B = cpu.H; break;
        case 0x45: cpu.B = cpu.L; break;
        case 0x46: cpu.B = bus_read_byte(cpu.HL); break;
        case 0x47: cpu.B = cpu.A; break;
        case 0x48: cpu.C = cpu.B; break;
        case 0x49: break;  // MOV C,C
        case 0x4A: cpu.C = cpu.D; break;
        case 0x4B: cpu.C = cpu.E; break;
        case 0x4C: cpu.C = cpu.H; break;
        case 0x4D: cpu.C = cpu.L; break;
        case 0x4E: cpu.C = bus_read_byte(cpu.HL); break;
        case 0x4F: cpu.C = cpu.A; break;
        case 0x50: cpu.D = cpu.B; break;
        case 0x51: cpu.D = cpu.C; break;
        case 0x52: break;  // MOV D,D
        case 0x53: cpu.D = cpu.E; break;
        case 0x54: cpu.D = cpu.H; break;
        case 0x55: cpu.D = cpu.L; break;
        case 0x56: cpu.D = bus_read_byte(cpu.HL); break;
        case 0x57: cpu.D = cpu.A; break;
        case 0x58: cpu.E = cpu.B; break;
        case 0x59: cpu.E = cpu.C; break;
        case 0x5A: cpu.E = cpu.D; break;
        case 0x5B: break;  // MOV E,E
        case 0x5C: cpu.E = cpu.H; break;
        case 0x5D: cpu.E = cpu.L; break;
        case 0x5E: cpu.E = bus_read_byte(cpu.HL); break;
        case 0x5F: cpu.E = cpu.A; break;
        case 0x60: cpu.H = cpu.B; break;
        case 0x61: cpu.H = cpu.C; break;
        case 0x62: cpu.H = cpu.D; break;
        case 0x63: cpu.H = cpu.E; break;
        case 0x64: break;  // MOV H,H
        case 0x65: cpu.H = cpu.L; break;
        case 0x66: cpu.H = bus_read_byte(cpu.HL); break;
        case 0x67: cpu.H = cpu.A; break;
        case 0x68: cpu.L = cpu.B; break;
        case 0x69: cpu.L = cpu.C; break;
        case 0x6A: cpu.L = cpu.D; break;
        case 0x6B: cpu.L = cpu.E; break;
        case 0x6C: cpu.L = cpu.H; break;
        case 0x6D: break;  // MOV L,L
        case 0x6E: cpu.L = bus_read_byte(cpu.HL); break;
        case 0x6F: cpu.L = cpu.A; break;
        case 0x70: bus_write_byte(cpu.HL, cpu.B); break;
        case 0x71: bus_write_byte(cpu.HL, cpu.C); break;
        case 0x72: bus_write_byte(cpu.HL, cpu.D); break;
        case 0x73: bus_write_byte(cpu.HL, cpu.E); break;
        case 0x74: bus_write_byte(cpu.HL, cpu.H); break;
        case 0x75: bus_write_byte(cpu.HL, cpu.L); break;
        case 0x76: cpu.PC = uint16_t(pc - 1); break;  // HLT: the loop fetches it again
        case 0x77: bus_write_byte(cpu.HL, cpu.A); break;
        case 0x78: cpu.A = cpu.B; break;
        case 0x79: cpu.A = cpu.C; break;
        case 0x7A: cpu.A = cpu.D; break;
        case 0x7B: cpu.A = cpu.E; break;
        case 0x7C: cpu.A = cpu.H; break;
        case 0x7D: cpu.A = cpu.L; break;
        case 0x7E: cpu.A = bus_read_byte(cpu.HL); break;
        case 0x7F: break;  // MOV A,A
        case 0x01: cpu.BC = fetch_word(pc); break;
        case 0x11: cpu.DE = fetch_word(pc); break;
        case 0x21: cpu.HL = fetch_word(pc); break;
        case 0x31: cpu.SP = fetch_word(pc); break;
        case 0x02: bus_write_byte(cpu.BC, cpu.A); break;
        case 0x12: bus_write_byte(cpu.DE, cpu.A); break;
        case 0x0A: cpu.A = bus_read_byte(cpu.BC); break;
        case 0x1A: cpu.A = bus_read_byte(cpu.DE); break;
        case 0x22: bus_write_word(fetch_word(pc), cpu.HL); break;
        case 0x2A: cpu.HL = bus_read_word(fetch_word(pc)); break;
        case 0x32: bus_write_byte(fetch_word(pc), cpu.A); break;
        case 0x3A: cpu.A = bus_read_byte(fetch_word(pc)); break;
        case 0xEB: { uint16_t de = cpu.DE; cpu.DE = cpu.HL; cpu.HL = de; break; }
        case 0xE3: exchange_hl_with_top(); break;
        case 0xF9: cpu.SP = cpu.HL; break;

        // Increments, decrements and immediates.
        case 0x04: cpu.B = increment(cpu.B); break;
        case 0x05: cpu.B = decrement(cpu.B); break;
        case 0x06: cpu.B = fetch_byte(pc); break;
        case 0x0C: cpu.C = increment(cpu.C); break;
        case 0x0D: cpu.C = decrement(cpu.C); break;
        case 0x0E: cpu.C = fetch_byte(pc); break;
        case 0x14: cpu.D = increment(cpu.D); break;
        case 0x15: cpu.D = decrement(cpu.D); break;
        case 0x16: cpu.D = fetch_byte(pc); break;
        case 0x1C: cpu.E = increment(cpu.E); break;
        case 0x1D: cpu.E = decrement(cpu.E); break;
        case 0x1E: cpu.E = fetch_byte(pc); break;
        case 0x24: cpu.H = increment(cpu.H); break;
        case 0x25: cpu.H = decrement(cpu.H); break;
        case 0x26: cpu.H = fetch_byte(pc); break;
        case 0x2C: cpu.L = increment(cpu.L); break;
        case 0x2D: cpu.L = decrement(cpu.L); break;
        case 0x2E: cpu.L = fetch_byte(pc); break;
        case 0x34: { uint8_t value = increment(bus_read_byte(cpu.HL)); bus_write_byte(cpu.HL, value); break; }
        case 0x35: { uint8_t value = decrement(bus_read_byte(cpu.HL)); bus_write_byte(cpu.HL, value); break; }
        case 0x36: { uint8_t value = fetch_byte(pc); bus_write_byte(cpu.HL, value); break; }
        case 0x3C: cpu.A = increment(cpu.A); break;
        case 0x3D: cpu.A = decrement(cpu.A); break;
        case 0x3E: cpu.A = fetch_byte(pc); break;
        case 0x03: cpu.BC++; break;
        case 0x13: cpu.DE++; break;
        case 0x23: cpu.HL++; break;
        case 0x33: cpu.SP++; break;
        case 0x0B: cpu.BC--; break;
        case 0x1B: cpu.DE--; break;
        case 0x2B: cpu.HL--; break;
        case 0x3B: cpu.SP--; break;
        case 0x09: add_to_hl(cpu.BC); break;
        case 0x19: add_to_hl(cpu.DE); break;
        case 0x29: add_to_hl(cpu.HL); break;
        case 0x39: add_to_hl(cpu.SP); break;

        // Arithmetic and logic on A.
        case 0x80: cpu.A = add(cpu.B, 0); break;
        case 0x81: cpu.A = add(cpu.C, 0); break;
        case 0x82: cpu.A = add(cpu.D, 0); break;
        case 0x83: cpu.A = add(cpu.E, 0); break;
        case 0x84: cpu.A = add(cpu.H, 0); break;
        case 0x85: cpu.A = add(cpu.L, 0); break;
        case 0x86: cpu.A = add(bus_read_byte(cpu.HL), 0); break;
        case 0x87: cpu.A = add(cpu.A, 0); break;
        case 0x88: cpu.A = add(cpu.B, cpu.F & FLAG_CY); break;
        case 0x89: cpu.A = add(cpu.C, cpu.F & FLAG_CY); break;
        case 0x8A: cpu.A = add(cpu.D, cpu.F & FLAG_CY); break;
        case 0x8B: cpu.A = add(cpu.E, cpu.F & FLAG_CY); break;
        case 0x8C: cpu.A = add(cpu.H, cpu.F & FLAG_CY); break;
        case 0x8D: cpu.A = add(cpu.L, cpu.F & FLAG_CY); break;
        case 0x8E: { uint8_t value = bus_read_byte(cpu.HL); cpu.A = add(value, cpu.F & FLAG_CY); break; }
        case 0x8F: cpu.A = add(cpu.A, cpu.F & FLAG_CY); break;
        case 0x90: cpu.A = subtract(cpu.B, 0); break;
        case 0x91: cpu.A = subtract(cpu.C, 0); break;
        case 0x92: cpu.A = subtract(cpu.D, 0); break;
        case 0x93: cpu.A = subtract(cpu.E, 0); break;
        case 0x94: cpu.A = subtract(cpu.H, 0); break;
        case 0x95: cpu.A = subtract(cpu.L, 0); break;
        case 0x96: cpu.A = subtract(bus_read_byte(cpu.HL), 0); break;
        case 0x97: cpu.A = subtract(cpu.A, 0); break;
        case 0x98: cpu.A = subtract(cpu.B, cpu.F & FLAG_CY); break;
        case 0x99: cpu.A = subtract(cpu.C, cpu.F & FLAG_CY); break;
        case 0x9A: cpu.A = subtract(cpu.D, cpu.F & FLAG_CY); break;
        case 0x9B: cpu.A = subtract(cpu.E, cpu.F & FLAG_CY); break;
        case 0x9C: cpu.A = subtract(cpu.H, cpu.F & FLAG_CY); break;
        case 0x9D: cpu.A = subtract(cpu.L, cpu.F & FLAG_CY); break;
        case 0x9E: { uint8_t value = bus_read_byte(cpu.HL); cpu.A = subtract(value, cpu.F & FLAG_CY); break; }
        case 0x9F: cpu.A = subtract(cpu.A, cpu.F & FLAG_CY); break;
        case 0xA0: and_a(cpu.B); break;
        case 0xA1: and_a(cpu.C); break;
        case 0xA2: and_a(cpu.D); break;
        case 0xA3: and_a(cpu.E); break;
        case 0xA4: and_a(cpu.H); break;
        case 0xA5: and_a(cpu.L); break;
        case 0xA6: and_a(bus_read_byte(cpu.HL)); break;
        case 0xA7: and_a(cpu.A); break;
        case 0xA8: xor_a(cpu.B); break;
        case 0xA9: xor_a(cpu.C); break;
        case 0xAA: xor_a(cpu.D); break;
        case 0xAB: xor_a(cpu.E); break;
        case 0xAC: xor_a(cpu.H); break;
        case 0xAD: xor_a(cpu.L); break;
        case 0xAE: xor_a(bus_read_byte(cpu.HL)); break;
        case 0xAF: xor_a(cpu.A); break;
        case 0xB0: or_a(cpu.B); break;
        case 0xB1: or_a(cpu.C); break;
        case 0xB2: or_a(cpu.D); break;
        case 0xB3: or_a(cpu.E); break;
        case 0xB4: or_a(cpu.H); break;
        case 0xB5: or_a(cpu.L); break;
        case 0xB6: or_a(bus_read_byte(cpu.HL)); break;
        case 0xB7: or_a(cpu.A); break;
        case 0xB8: subtract(cpu.B, 0); break;
        case 0xB9: subtract(cpu.C, 0); break;
        case 0xBA: subtract(cpu.D, 0); break;
        case 0xBB: subtract(cpu.E, 0); break;
        case 0xBC: subtract(cpu.H, 0); break;
        case 0xBD: subtract(cpu.L, 0); break;
        case 0xBE: subtract(bus_read_byte(cpu.HL), 0); break;
        case 0xBF: subtract(cpu.A, 0); break;
        case 0xC6: cpu.A = add(fetch_byte(pc), 0); break;
        case 0xCE: cpu.A = add(fetch_byte(pc), cpu.F & FLAG_CY); break;
        case 0xD6: cpu.A = subtract(fetch_byte(pc), 0); break;
        case 0xDE: cpu.A = subtract(fetch_byte(pc), cpu.F & FLAG_CY); break;
        case 0xE6: and_a(fetch_byte(pc)); break;
        case 0xEE: xor_a(fetch_byte(pc)); break;
        case 0xF6: or_a(fetch_byte(pc)); break;
        case 0xFE: subtract(fetch_byte(pc), 0); break;
        case 0x27: decimal_adjust(); break;
        case 0x2F: cpu.A = uint8_t(~cpu.A); cpu.F |= FLAG_N; break;
        case 0x37: cpu.F = uint8_t((cpu.F & ~(FLAG_AC | FLAG_N)) | FLAG_CY); break;
        case 0x3F: cpu.F = uint8_t((cpu.F & ~FLAG_N) ^ FLAG_CY); break;

        // Rotates.
        case 0x07: cpu.A = uint8_t(cpu.A << 1 | cpu.A >> 7); set_carry(cpu.A & 1); break;
        case 0x0F: set_carry(cpu.A & 1); cpu.A = uint8_t(cpu.A >> 1 | cpu.A << 7); break;
        case 0x17: { unsigned out = cpu.A >> 7; cpu.A = uint8_t(cpu.A << 1 | (cpu.F & FLAG_CY)); set_carry(out); break; }
        case 0x1F: { unsigned out = cpu.A & 1; cpu.A = uint8_t(cpu.A >> 1 | (cpu.F & FLAG_CY) << 7); set_carry(out); break; }

        // Jumps, calls and returns.
        case 0xC3: jump(pc); break;
        case 0xC2: jump_if(pc, !(cpu.F & FLAG_Z)); break;
        case 0xCA: jump_if(pc, cpu.F & FLAG_Z); break;
        case 0xD2: jump_if(pc, !(cpu.F & FLAG_CY)); break;
        case 0xDA: jump_if(pc, cpu.F & FLAG_CY); break;
        case 0xE2: jump_if(pc, !(cpu.F & FLAG_P)); break;
        case 0xEA: jump_if(pc, cpu.F & FLAG_P); break;
        case 0xF2: jump_if(pc, !(cpu.F & FLAG_S)); break;
        case 0xFA: jump_if(pc, cpu.F & FLAG_S); break;
        case 0xCD: call(pc); break;
        case 0xC4: call_if(pc, !(cpu.F & FLAG_Z)); break;
        case 0xCC: call_if(pc, cpu.F & FLAG_Z); break;
        case 0xD4: call_if(pc, !(cpu.F & FLAG_CY)); break;
        case 0xDC: call_if(pc, cpu.F & FLAG_CY); break;
        case 0xE4: call_if(pc, !(cpu.F & FLAG_P)); break;
        case 0xEC: call_if(pc, cpu.F & FLAG_P); break;
        case 0xF4: call_if(pc, !(cpu.F & FLAG_S)); break;
        case 0xFC: call_if(pc, cpu.F & FLAG_S); break;
        case 0xC9: cpu.PC = pop(); break;
        case 0xC0: return_if(!(cpu.F & FLAG_Z)); break;
        case 0xC8: return_if(cpu.F & FLAG_Z); break;
        case 0xD0: return_if(!(cpu.F & FLAG_CY)); break;
        case 0xD8: return_if(cpu.F & FLAG_CY); break;
        case 0xE0: return_if(!(cpu.F & FLAG_P)); break;
        case 0xE8: return_if(cpu.F & FLAG_P); break;
        case 0xF0: return_if(!(cpu.F & FLAG_S)); break;
        case 0xF8: return_if(cpu.F & FLAG_S); break;
        case 0xC7: restart(0x00); break;
        case 0xCF: restart(0x08); break;
        case 0xD7: restart(0x10); break;
        case 0xDF: restart(0x18); break;
        case 0xE7: restart(0x20); break;
        case 0xEF: restart(0x28); break;
        case 0xF7: restart(0x30); break;
        case 0xFF: restart(0x38); break;
        case 0xE9: cpu.PC = cpu.HL; break;

        // Stack.
        case 0xC5: push(cpu.BC); break;
        case 0xD5: push(cpu.DE); break;
        case 0xE5: push(cpu.HL); break;
        case 0xF5: push(cpu.PSW); break;
        case 0xC1: cpu.BC = pop(); break;
        case 0xD1: cpu.DE = pop(); break;
        case 0xE1: cpu.HL = pop(); break;
        case 0xF1: cpu.PSW = pop(); break;

        // Ports, interrupt enable and the rest.
        case 0xDB: cpu.A = bus_read_port(fetch_byte(pc)); break;
        case 0xD3: fetch_byte(pc); break;
        case 0xFB: cpu.interrupts_enabled = 1; break;
        case 0xF3: cpu.interrupts_enabled = 0; break;
        case 0x00: break;

        // The undefined opcodes: no effect, no cycles.
        case 0x08: case 0x10: case 0x18: case 0x20: case 0x28: case 0x30: case 0x38:
        case 0xCB: case 0xD9: case 0xDD: case 0xED: case 0xFD:
            break;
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
    cpu_core::execute(opcode, cpu.PC);
}
