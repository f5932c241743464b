#pragma once
// The benchmarks' fixed mix of 8080 work: a block copy, a loop of arithmetic and
// logic, subroutine calls with stack traffic, and polling of the keyboard and
// display controller through their memory-mapped registers, one part after the
// other in an endless loop at 0100h.
#include <cstdint>
#include <cstring>
#include <vector>

#include "bus/bus.h"
#include "cpu/cpu.h"

namespace bench_mix {

constexpr uint16_t program_start = 0x0100;
constexpr uint16_t stack_top = 0x7000;
constexpr uint16_t copy_source = 0x1000;
constexpr uint16_t copy_target = 0x2000;

// A little assembler: bytes go out in order, labels are addresses taken with here().
struct program {
    std::vector<uint8_t> bytes;
    uint16_t here() const { return uint16_t(program_start + bytes.size()); }
    void op(uint8_t opcode) { bytes.push_back(opcode); }
    void op_byte(uint8_t opcode, uint8_t value) { op(opcode), op(value); }
    void op_word(uint8_t opcode, uint16_t value) { op(opcode), op(uint8_t(value)), op(uint8_t(value >> 8)); }
};

// How many times each part of the loop repeats before the next part begins.
struct mix_counts {
    uint8_t copy, arithmetic, calls, polling;
};
constexpr mix_counts whole_mix{0x40, 0x20, 0x10, 0x10};

// The loop touches the usual work of monitor and game code: a block copy, a
// loop of arithmetic and logic, subroutine calls with stack traffic, and polling
// of the keyboard and display controller through their memory-mapped registers.
inline std::vector<uint8_t> work_mix(mix_counts counts) {
    program p;
    p.op_word(0x31, stack_top);           // LXI SP
    uint16_t subroutine_operand = 0;      // patched once the subroutine is placed
    uint16_t loop = p.here();

    p.op_word(0x21, copy_source);         // LXI H
    p.op_word(0x11, copy_target);         // LXI D
    p.op_byte(0x06, counts.copy);         // MVI B, count
    uint16_t copy = p.here();
    p.op(0x7E);                           // MOV A,M
    p.op(0x12);                           // STAX D
    p.op(0x23);                           // INX H
    p.op(0x13);                           // INX D
    p.op(0x05);                           // DCR B
    p.op_word(0xC2, copy);                // JNZ copy

    p.op_byte(0x0E, counts.arithmetic);   // MVI C, count
    p.op(0xAF);                           // XRA A
    uint16_t arithmetic = p.here();
    p.op_byte(0xC6, 0x07);                // ADI 07h
    p.op(0x27);                           // DAA
    p.op_byte(0xCE, 0x13);                // ACI 13h
    p.op_byte(0xD6, 0x05);                // SUI 05h
    p.op(0x27);                           // DAA
    p.op_byte(0xE6, 0x7F);                // ANI 7Fh
    p.op(0xB1);                           // ORA C
    p.op_byte(0xEE, 0x55);                // XRI 55h
    p.op(0x07);                           // RLC
    p.op(0x1F);                           // RAR
    p.op(0x80);                           // ADD B
    p.op_byte(0xFE, 0x10);                // CPI 10h
    p.op(0x0D);                           // DCR C
    p.op_word(0xC2, arithmetic);          // JNZ arithmetic

    p.op_byte(0x0E, counts.calls);        // MVI C, count
    uint16_t calls = p.here();
    subroutine_operand = uint16_t(p.bytes.size() + 1);
    p.op_word(0xCD, 0);                   // CALL subroutine
    p.op(0x0D);                           // DCR C
    p.op_word(0xC2, calls);               // JNZ calls

    p.op_byte(0x0E, counts.polling);      // MVI C, count
    uint16_t polling = p.here();
    p.op_byte(0x3E, 0xFE);                // MVI A, FEh
    p.op_word(0x32, 0x8000);              // STA 8000h (scan line select)
    p.op_word(0x3A, 0x8001);              // LDA 8001h (return lines)
    p.op_word(0x3A, 0x8002);              // LDA 8002h (modifiers)
    p.op_word(0x3A, 0xC001);              // LDA C001h (display status)
    p.op(0x0D);                           // DCR C
    p.op_word(0xC2, polling);             // JNZ polling
    p.op_word(0xC3, loop);                // JMP loop

    uint16_t subroutine = p.here();
    p.op(0xC5);                           // PUSH B
    p.op(0xE5);                           // PUSH H
    p.op_word(0x01, 0x0123);              // LXI B, 0123h
    p.op(0x09);                           // DAD B
    p.op(0xEB);                           // XCHG
    p.op(0xE1);                           // POP H
    p.op(0xC1);                           // POP B
    p.op(0xC8);                           // RZ (not taken: C counts down from 10h)
    p.op(0xC9);                           // RET
    p.bytes[subroutine_operand] = uint8_t(subroutine);
    p.bytes[subroutine_operand + 1] = uint8_t(subroutine >> 8);
    return p.bytes;
}

// The mix in memory and the processor at its start, machine time 0.
inline void load_mix(mix_counts counts) {
    std::memset(ram, 0, sizeof ram);
    std::vector<uint8_t> code = work_mix(counts);
    std::memcpy(ram + program_start, code.data(), code.size());
    for (int i = 0; i < 0x40; i++) ram[copy_source + i] = uint8_t(i * 7);
    cpu = cpu_state{};
    cpu.PC = program_start;
}

}  // namespace bench_mix
