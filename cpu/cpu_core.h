#pragma once
// The helpers and the instruction switch of the 8080 core, in a header so that
// cpu_step compiles into its caller (tests, tools, the benchmark) and the run of
// cpu/cpu_run.cpp shares every instruction's body (cpu/cpu_instructions.inc).
// Every helper is inlined; a call per word move cost more than the registers it saved.
#include <array>

#include "cpu/cpu.h"
#include "bus/bus.h"
#include "cpu/cpu_debug.h"
#include "cpu/speaker.h"

namespace cpu_core {

// Clock cycles per opcode in the settled model. Conditional returns and calls
// list their not-taken count; taking them adds the extra below.
inline constexpr uint8_t settled_cycles[256] = {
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

// The data sheet's counts, the aliases' those of the instructions they alias.
inline constexpr uint8_t data_sheet_cycles[256] = {
//   0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
     4, 10,  7,  5,  5,  5,  7,  4,  4, 10,  7,  5,  5,  5,  7,  4,  // 0x
     4, 10,  7,  5,  5,  5,  7,  4,  4, 10,  7,  5,  5,  5,  7,  4,  // 1x
     4, 10, 16,  5,  5,  5,  7,  4,  4, 10, 16,  5,  5,  5,  7,  4,  // 2x
     4, 10, 13,  5, 10, 10, 10,  4,  4, 10, 13,  5,  5,  5,  7,  4,  // 3x
     5,  5,  5,  5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  7,  5,  // 4x
     5,  5,  5,  5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  7,  5,  // 5x
     5,  5,  5,  5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  7,  5,  // 6x
     7,  7,  7,  7,  7,  7,  7,  7,  5,  5,  5,  5,  5,  5,  7,  5,  // 7x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 8x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 9x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // Ax
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // Bx
     5, 10, 10, 10, 11, 11,  7, 11,  5, 10, 10, 10, 11, 17,  7, 11,  // Cx
     5, 10, 10, 10, 11, 11,  7, 11,  5, 10, 10, 10, 11, 17,  7, 11,  // Dx
     5, 10, 10, 18, 11, 11,  7, 11,  5,  5, 10,  4, 11, 17,  7, 11,  // Ex
     5, 10, 10,  4, 11, 11,  7, 11,  5,  5, 10,  4, 11, 17,  7, 11,  // Fx
};

template <cpu_model model> inline constexpr const uint8_t *cycle_table =
    model == CPU_8080 ? data_sheet_cycles : settled_cycles;
template <cpu_model model> inline constexpr int TAKEN_RETURN_EXTRA = model == CPU_8080 ? 6 : 11;  // 5 becomes 11 or 16
constexpr int TAKEN_CALL_EXTRA = 6;  // 11 becomes 17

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

// Bits 3 and 5 of F mean nothing; in the settled model only POP PSW changes them.
constexpr uint8_t FLAG_UNUSED = 0x28;
constexpr uint8_t FLAG_ALWAYS_ONE = 0x02;  // bit 1 of the 8080's F
constexpr uint8_t FLAG_8080_MASK = uint8_t(~FLAG_UNUSED);  // the bits an 8080 F may hold
constexpr int AC_SHIFT = 4;
constexpr uint8_t LOW_NIBBLE_TOP = 0x08;  // bit 3, whose carry out is AC

// AC: the carry (addition) or borrow (subtraction) out of bit 3, which is what
// bit 4 of the result took in beside the operands' own bits 4. The result holds
// the carry or borrow in, so this covers ADC and SBB as well.
[[gnu::always_inline]] constexpr unsigned half_carry(unsigned a, unsigned operand, unsigned result) {
    return (a ^ operand ^ result) & FLAG_AC;
}

// The register files the instructions work on: the global cpu itself (a single
// step in the settled model), or a run's copy in locals (cpu_run, and steps in
// the other variants). The copy holds no unions, so the compiler can keep every
// field in a host register (no store to ram and no device call can reach a
// local); HL is one word there because it addresses memory, the other pairs are
// their bytes. A run's copy is written back to cpu before every device access, so
// a device sees the exact registers and time (cpu.cycles already holds the whole
// instruction's base count). Its model and checked are the variant it compiles:
// which processor, and whether watches, the check and the trace are looked at.
template <cpu_model processor, bool debug_checks> struct run_registers {
    static constexpr cpu_model model = processor;
    static constexpr bool checked = debug_checks;
    int64_t cycles;  // the machine's time less end: below 0 while another instruction may start
    // Each field full width, so that none shares a host register with another
    // (GCC packs adjacent narrow fields into one and unpacks them at every jump).
    uint32_t A, F;                // 0...FFh
    uint32_t BC, DE, HL, SP, PC;  // 0...FFFFh: pairs as words, fewer host registers than bytes
    int64_t end;           // no instruction starts at or after this cycle; a stop moves it to now
    int64_t instructions;  // executed, the way back's clock
    uint32_t at;           // the address of the instruction in progress (checked variants)
};

// The variant a register file compiles.
template <class R> struct variant_of {
    static constexpr cpu_model model = R::model;
    static constexpr bool checked = R::checked;
};
template <> struct variant_of<cpu_state> {
    static constexpr cpu_model model = CPU_SETTLED;
    static constexpr bool checked = false;
};
template <class R> inline constexpr bool is_8080 = variant_of<R>::model == CPU_8080;
template <class R> inline constexpr bool is_checked = variant_of<R>::checked;

// The F bits an instruction keeps and the ones it always sets beside its flags:
// the settled model keeps bits 3 and 5, the 8080 holds bit 1 at 1.
template <class R> inline constexpr uint8_t kept_flags = is_8080<R> ? 0 : FLAG_UNUSED;
template <class R> inline constexpr uint8_t fixed_flags = is_8080<R> ? FLAG_ALWAYS_ONE : 0;
// What a subtraction sets in bit 1: N in the settled model, the constant 1 in the 8080.
inline constexpr uint8_t SUBTRACT_FLAG = FLAG_N;

// The machine's time.
[[gnu::always_inline]] inline int64_t now(const cpu_state &r) { return r.cycles; }
template <class R> [[gnu::always_inline]] inline int64_t now(const R &r) { return r.end + r.cycles; }

// Ends the run after this instruction, its time unchanged.
template <class R> [[gnu::always_inline]] inline void end_run(R &r) {
    r.end += r.cycles;
    r.cycles = 0;
}

// A run's time counts up to 0 at end, so that the test for the end of the
// budget needs no host register for the end.
// The registers and the time from cpu, r.end already set.
template <class R> [[gnu::always_inline]] inline void read_registers(R &r) {
    r.cycles = cpu.cycles - r.end;
    r.A = cpu.A, r.F = cpu.F, r.BC = cpu.BC, r.DE = cpu.DE;
    r.HL = cpu.HL, r.SP = cpu.SP, r.PC = cpu.PC;
    r.instructions = cpu.instructions;
}

template <class R> [[gnu::always_inline]] inline void load_registers(R &r, int64_t end) {
    r.end = end;
    read_registers(r);
    r.at = cpu_last_instruction;
}

template <class R> [[gnu::always_inline]] inline void store_registers(const R &r) {
    cpu.cycles = now(r);
    cpu.A = uint8_t(r.A), cpu.F = uint8_t(r.F), cpu.BC = uint16_t(r.BC), cpu.DE = uint16_t(r.DE);
    cpu.HL = uint16_t(r.HL), cpu.SP = uint16_t(r.SP), cpu.PC = uint16_t(r.PC);
    cpu.instructions = r.instructions;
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

template <class R> [[gnu::always_inline]] inline uint8_t reg_b(const R &r) { return uint8_t(r.BC >> 8); }
template <class R> [[gnu::always_inline]] inline uint8_t reg_c(const R &r) { return uint8_t(r.BC); }
template <class R> [[gnu::always_inline]] inline uint8_t reg_d(const R &r) { return uint8_t(r.DE >> 8); }
template <class R> [[gnu::always_inline]] inline uint8_t reg_e(const R &r) { return uint8_t(r.DE); }
template <class R> [[gnu::always_inline]] inline uint8_t reg_h(const R &r) { return uint8_t(r.HL >> 8); }
template <class R> [[gnu::always_inline]] inline uint8_t reg_l(const R &r) { return uint8_t(r.HL); }
template <class R> [[gnu::always_inline]] inline uint16_t pair_bc(const R &r) { return uint16_t(r.BC); }
template <class R> [[gnu::always_inline]] inline uint16_t pair_de(const R &r) { return uint16_t(r.DE); }
template <class R> [[gnu::always_inline]] inline uint16_t pair_psw(const R &r) { return uint16_t(r.A << 8 | r.F); }
template <class R> [[gnu::always_inline]] inline void set_b(R &r, uint8_t value) { r.BC = (r.BC & 0x00FF) | value << 8; }
template <class R> [[gnu::always_inline]] inline void set_c(R &r, uint8_t value) { r.BC = (r.BC & 0xFF00) | value; }
template <class R> [[gnu::always_inline]] inline void set_d(R &r, uint8_t value) { r.DE = (r.DE & 0x00FF) | value << 8; }
template <class R> [[gnu::always_inline]] inline void set_e(R &r, uint8_t value) { r.DE = (r.DE & 0xFF00) | value; }
template <class R> [[gnu::always_inline]] inline void set_h(R &r, uint8_t value) { r.HL = uint16_t((r.HL & 0x00FF) | value << 8); }
template <class R> [[gnu::always_inline]] inline void set_l(R &r, uint8_t value) { r.HL = uint16_t((r.HL & 0xFF00) | value); }
template <class R> [[gnu::always_inline]] inline void set_bc(R &r, uint16_t value) { r.BC = value; }
template <class R> [[gnu::always_inline]] inline void set_de(R &r, uint16_t value) { r.DE = value; }
template <class R> [[gnu::always_inline]] inline void set_psw(R &r, uint16_t value) { r.A = uint8_t(value >> 8), r.F = uint8_t(value); }

inline void before_device(cpu_state &) {}
inline void after_device(cpu_state &) {}
template <class R> [[gnu::always_inline]] inline void before_device(R &r) { store_registers(r); }
// The registers are read back from cpu (a device changes none of them), so that
// none is live across the call: a value live across a call must sit in one of
// the host's few callee-saved registers, and the rest of the file would then
// live on the stack for the whole run.
template <class R> [[gnu::always_inline]] inline void after_device(R &r) {
    read_registers(r);
    if (cpu_stop_requested) end_run(r);
}

// The first watched access of a run is kept; every one ends the run after its
// instruction. Out of line: only the checked variants meet a watch.
[[gnu::noinline, gnu::cold]] void record_access(uint16_t address, uint16_t instruction, uint8_t value,
                                                uint8_t old_value, uint8_t kind);

template <class R> [[gnu::always_inline]] inline void watch(R &r, uint16_t address, uint8_t value, uint8_t old_value,
                                                           uint8_t kind) {
    if constexpr (is_checked<R>) {
        if (__builtin_expect(cpu_watch_map[address] & kind, 0)) {
            record_access(address, r.at, value, old_value, kind);
            end_run(r);
        }
    }
}

// The bus as the instructions use it: plain ram and the two polled device reads
// (bus/bus.h) inline, the other devices out of line with the registers written
// back around them. Inlining more of the reads that need no registers (the plain
// memory among the device addresses) made GCC keep B, C, D and E on the stack.
// Fetches of instructions and their operands are not data reads and no watch
// sees them.
template <class R> [[gnu::always_inline]] inline uint8_t fetch_read(R &r, uint16_t address) {
    if (bus_reads_memory(address)) return ram[address];
    // bus_read_polled's two reads, tested apart: one test of both cost the run host
    // registers in the 8080 model.
    if (address == KEYBOARD_RETURN) return bus_return_lines(bus_scan_lines, ram[KEYBOARD_SCAN]);
    if (address == CRT_COMMAND) return CRT_STATUS_VALUE;
    before_device(r);
    uint8_t value = bus_read_device(address);
    after_device(r);
    return value;
}

template <class R> [[gnu::always_inline]] inline uint8_t read_byte(R &r, uint16_t address) {
    uint8_t value = fetch_read(r, address);
    watch(r, address, value, value, CPU_WATCH_READ);
    return value;
}

template <class R> [[gnu::always_inline]] inline void write_byte(R &r, uint16_t address, uint8_t value) {
    watch(r, address, value, ram[address], CPU_WATCH_WRITE);
    if (bus_writes_memory(address)) {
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
    return fetch_read(r, pc);
}

// Operand words and the stack. As with fetch_byte, PC moves past an operand
// before the operand is read.
template <class R> [[gnu::always_inline]] inline uint16_t operand_word(R &r, uint16_t pc) {
    uint8_t low = fetch_read(r, pc);
    return uint16_t(low | fetch_read(r, uint16_t(pc + 1)) << 8);
}

template <class R> [[gnu::always_inline]] inline uint16_t fetch_word(R &r, uint16_t pc) {
    r.PC = uint16_t(pc + 2);
    return operand_word(r, pc);
}

template <class R> [[gnu::always_inline]] inline void push(R &r, uint16_t value) {
    r.SP = uint16_t(r.SP - 2);
    write_word(r, r.SP, value);
}

template <class R> [[gnu::always_inline]] inline uint16_t pop(R &r) {
    uint16_t value = read_word(r, r.SP);
    r.SP = uint16_t(r.SP + 2);
    return value;
}

template <class R> [[gnu::always_inline]] inline void jump(R &r, uint16_t pc) { r.PC = operand_word(r, pc); }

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
        r.cycles += TAKEN_RETURN_EXTRA<variant_of<R>::model>;
    }
}

// The 8080 keeps bit 1 of F at 1 and bits 3 and 5 at 0 on the stack as well.
template <class R> [[gnu::always_inline]] inline void push_psw(R &r) {
    if constexpr (is_8080<R>) push(r, uint16_t(r.A << 8 | ((r.F & FLAG_8080_MASK) | FLAG_ALWAYS_ONE)));
    else push(r, pair_psw(r));
}

template <class R> [[gnu::always_inline]] inline void pop_psw(R &r) {
    uint16_t value = pop(r);
    if constexpr (is_8080<R>) value = uint16_t((value & ~FLAG_UNUSED) | FLAG_ALWAYS_ONE);
    set_psw(r, value);
}

template <class R> [[gnu::always_inline]] inline uint8_t add(R &r, uint8_t value, unsigned carry) {
    unsigned a = r.A;
    unsigned sum = a + value + carry;
    uint8_t result = uint8_t(sum);
    r.F = uint8_t((r.F & kept_flags<R>) | fixed_flags<R> | sign_zero_parity_table[result] |
                  half_carry(a, value, result) | (sum >> 8));
    return result;
}

// Also the compare: the caller drops the result. The settled model's AC is the
// half-borrow; the 8080 adds the complement, whose carry out of bit 3 is the
// half-borrow's opposite.
template <class R> [[gnu::always_inline]] inline uint8_t subtract(R &r, uint8_t value, unsigned borrow) {
    unsigned a = r.A;
    unsigned difference = a - value - borrow;
    uint8_t result = uint8_t(difference);
    constexpr unsigned ac_flip = is_8080<R> ? FLAG_AC : 0;
    r.F = uint8_t((r.F & kept_flags<R>) | sign_zero_parity_table[result] |
                  (half_carry(a, value, result) ^ ac_flip) | SUBTRACT_FLAG |
                  ((difference >> 8) & FLAG_CY));
    return result;
}

// The settled model always sets AC; the 8080 takes it from bit 3 of the operands' OR.
template <class R> [[gnu::always_inline]] inline void and_a(R &r, uint8_t value) {
    unsigned ac = is_8080<R> ? ((r.A | value) & LOW_NIBBLE_TOP) << 1 : FLAG_AC;
    r.A &= value;
    r.F = uint8_t((r.F & kept_flags<R>) | fixed_flags<R> | sign_zero_parity_table[r.A] | ac);
}

template <class R> [[gnu::always_inline]] inline void xor_a(R &r, uint8_t value) {
    r.A ^= value;
    r.F = uint8_t((r.F & kept_flags<R>) | fixed_flags<R> | sign_zero_parity_table[r.A]);
}

template <class R> [[gnu::always_inline]] inline void or_a(R &r, uint8_t value) {
    r.A |= value;
    r.F = uint8_t((r.F & kept_flags<R>) | fixed_flags<R> | sign_zero_parity_table[r.A]);
}

// INR and DCR keep CY; their operand is 1, whose bit 3 is 0.
template <class R> [[gnu::always_inline]] inline uint8_t increment(R &r, uint8_t value) {
    uint8_t result = uint8_t(value + 1);
    r.F = uint8_t((r.F & (kept_flags<R> | FLAG_CY)) | fixed_flags<R> | sign_zero_parity_table[result] |
                  half_carry(value, 1, result));
    return result;
}

template <class R> [[gnu::always_inline]] inline uint8_t decrement(R &r, uint8_t value) {
    uint8_t result = uint8_t(value - 1);
    constexpr unsigned ac_flip = is_8080<R> ? FLAG_AC : 0;
    r.F = uint8_t((r.F & (kept_flags<R> | FLAG_CY)) | sign_zero_parity_table[result] |
                  (half_carry(value, 1, result) ^ ac_flip) | SUBTRACT_FLAG);
    return result;
}

template <class R> [[gnu::always_inline]] inline void add_to_hl(R &r, uint16_t value) {
    constexpr uint8_t cleared = is_8080<R> ? FLAG_CY : FLAG_N | FLAG_CY;
    unsigned sum = unsigned(r.HL) + value;
    r.HL = uint16_t(sum);
    r.F = uint8_t((r.F & ~cleared) | (sum >> 16));
}

// In the settled model N tells an adjustment after a subtraction from one after
// an addition; the 8080 only adjusts as after an addition. The adjustment of
// every A and flag state is worked out once into a table (daa_table), so that
// the instruction is one lookup with no branch on its data.
constexpr uint16_t decimal_adjust_entry(unsigned a, unsigned f, bool data_sheet) {
    unsigned correction = 0;
    unsigned carry = f & FLAG_CY;
    if (!data_sheet && (f & FLAG_N)) {
        correction = daa_subtract_correction[carry << 1 | (f & FLAG_AC) >> AC_SHIFT];
    } else {
        correction = (f & FLAG_AC) || (a & 0x0F) > 9 ? 0x06 : 0x00;
        carry = carry || a > 0x99;
        if (carry) correction |= 0x60;
    }
    const uint8_t result = uint8_t(a + correction);
    const uint8_t flags = uint8_t((data_sheet ? FLAG_ALWAYS_ONE : 0) | sign_zero_parity_table[result] |
                                  half_carry(a, correction, result) | carry);
    return uint16_t(result << 8 | flags);
}

// The index of A and the flags DAA reads: A, then CY, AC and N above it.
[[gnu::always_inline]] constexpr unsigned daa_index(unsigned a, unsigned f) {
    return a | (f & FLAG_CY) << 8 | (f & FLAG_AC) << 5 | (f & FLAG_N) << 9;
}

template <bool data_sheet> constexpr std::array<uint16_t, 0x800> make_daa_table() {
    std::array<uint16_t, 0x800> table{};
    for (unsigned index = 0; index < table.size(); index++) {
        const unsigned f = (index >> 8 & 1) | (index >> 9 & 1) << AC_SHIFT | (index >> 10 & 1) << 1;
        table[index] = decimal_adjust_entry(index & 0xFF, f, data_sheet);
    }
    return table;
}
// Each entry: the new A above the flags DAA sets.
template <bool data_sheet> inline constexpr std::array<uint16_t, 0x800> daa_table = make_daa_table<data_sheet>();

template <class R> [[gnu::always_inline]] inline void decimal_adjust(R &r) {
    const unsigned entry = daa_table<is_8080<R>>[daa_index(r.A, r.F)];
    constexpr uint8_t kept = is_8080<R> ? 0 : FLAG_UNUSED | FLAG_N;
    r.A = uint8_t(entry >> 8);
    r.F = uint8_t((r.F & kept) | (entry & 0xFF));
}

// CMA, STC and CMC: the settled model marks CMA as a subtraction and clears N
// (and STC AC) on the others; the 8080 changes only CY.
template <class R> [[gnu::always_inline]] inline void complement_a(R &r) {
    r.A = uint8_t(~r.A);
    if constexpr (!is_8080<R>) r.F |= FLAG_N;
}

template <class R> [[gnu::always_inline]] inline void set_carry_flag(R &r) {
    constexpr uint8_t cleared = is_8080<R> ? 0 : FLAG_AC | FLAG_N;
    r.F = uint8_t((r.F & ~cleared) | FLAG_CY);
}

template <class R> [[gnu::always_inline]] inline void complement_carry(R &r) {
    constexpr uint8_t cleared = is_8080<R> ? 0 : FLAG_N;
    r.F = uint8_t((r.F & ~cleared) ^ FLAG_CY);
}

template <class R> [[gnu::always_inline]] inline void set_carry(R &r, unsigned bit) {
    r.F = uint8_t((r.F & ~FLAG_CY) | bit);
}

// The settled HLT steps PC back so that it is fetched again; the 8080 halts, and
// a run spends the rest of its budget (end is the start of a step for a step).
template <class R> [[gnu::always_inline]] inline void halt(R &r, uint16_t pc) {
    if constexpr (is_8080<R>) {
        cpu.halted = 1;
        if (r.cycles < 0) r.cycles = 0;
    } else {
        r.PC = uint16_t(pc - 1);
    }
}

// The opcodes the data sheet leaves undefined: aliases in the 8080, nothing at
// all (in 0 cycles) in the settled model.
template <class R> [[gnu::always_inline]] inline void jump_alias(R &r, uint16_t pc) {
    if constexpr (is_8080<R>) jump(r, pc);
}
template <class R> [[gnu::always_inline]] inline void return_alias(R &r) {
    if constexpr (is_8080<R>) r.PC = pop(r);
}
template <class R> [[gnu::always_inline]] inline void call_alias(R &r, uint16_t pc) {
    if constexpr (is_8080<R>) call(r, pc);
}

// EI and DI drive the speaker; a change of level goes into its log, and a full
// log ends the run after this instruction so that the application drains it.
// The level lives in cpu in every register file (it changes seldom), and the
// log is called as a device is, with no register live across the call.
template <class R> [[gnu::always_inline]] inline void set_interrupt_level(R &r, uint8_t level) {
    if (cpu.interrupts_enabled == level) return;
    cpu.interrupts_enabled = level;
    before_device(r);
    if (speaker_record_edge(now(r), level)) cpu_request_stop();
    after_device(r);
}

// The instruction after its opcode; pc is the address after the opcode, and
// r.PC already holds it.
template <class R> [[gnu::always_inline]] inline void execute(R &r, uint8_t opcode, uint16_t pc) {
    r.cycles += cycle_table<variant_of<R>::model>[opcode];
    switch (opcode) {
#define OP(opcode) case opcode:
#define NEXT break
#define NEXT_LOOP break
#include "cpu/cpu_instructions.inc"
#undef OP
#undef NEXT
#undef NEXT_LOOP
    }
}

// A step in any variant but the settled plain one (cpu/cpu_run.cpp).
void step_variant();

// Whether a watch, the check or the trace is set (cpu_debug_changed).
extern bool debug_checks_on;

}  // namespace cpu_core

// One instruction as the run loop issues it, with exactly the effect of
// pc = PC; PC = pc + 1; execute_instruction(bus_read_byte(pc)), counted and
// kept as the last instruction. Compiled into the caller in the settled model
// without debug hooks: a call per instruction costs more than the smaller
// instructions do.
[[gnu::always_inline]] inline void cpu_step() {
    if (__builtin_expect(cpu.model != CPU_SETTLED || cpu_core::debug_checks_on, 0)) {
        cpu_core::step_variant();
        return;
    }
    const uint16_t pc = cpu.PC;
    cpu.PC = uint16_t(pc + 1);
    cpu.instructions++;
    cpu_last_instruction = pc;
    const uint8_t opcode = bus_read_byte(pc);
    // Read back rather than kept: after a device read it would have to live in a
    // saved register, and saving registers would cost every instruction.
    cpu_core::execute(cpu, opcode, cpu.PC);
}
