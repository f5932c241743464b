/*
 * Drives the processor one instruction at a time and compares registers, flags, cycles and memory
 * with worked-out values. The processor state, ram and the bus devices are globals, so a test sets
 * them directly, places code in ram, executes and reads the same globals back. The fixture's
 * helpers build on each other: load places bytes, step fetches and executes at PC, and run does
 * both at a fixed address. State carries over from one run to the next within a test, and tables
 * that need a fresh machine per row call SetUp themselves. The closing test holds cpu_step to the
 * same results as the fixture's own fetch and execute.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <initializer_list>
#include <vector>

#include "cpu/cpu_core.h"
#include "bus/bus.h"
#include "machine/devices.h"

namespace {

// Expected PCs and return addresses are written out as 1001h, 1002h and 1003h in the tests, so
// moving this address means changing those too.
constexpr uint16_t code_at = 0x1000;

// Adds no data members: the state under test is global, which is why the helpers can be static and
// why SetUp has to rebuild that state.
class Cpu : public ::testing::Test {
protected:
    // Also called from inside loops to restart between table rows. With SP at 4000h a first push
    // fills 3FFFh and 3FFEh, and a pop reads 4000h and 4001h; several expected values depend on
    // that.
    void SetUp() override {
        std::memset(ram, 0, sizeof ram);
        cpu = cpu_state{};
        cpu.SP = 0x4000;
        cpu.PC = code_at;
    }

    // Writes ram directly, past the bus, so it can fill addresses where the processor's own writes
    // would not land. The 16-bit address wraps, so bytes loaded from FFFFh continue at 0000h.
    static void load(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t byte : bytes) ram[address++] = byte;
    }

    // One instruction the way the run loop issues it; returns its cycles.
    static int step() {
        int before = cpu.cycles;
        uint16_t pc = cpu.PC;
        // PC must already point past the opcode when the instruction executes: operands are read
        // from there, and a CALL at 1000h pushes 1003h. The cast wraps FFFFh to 0000h.
        cpu.PC = uint16_t(pc + 1);
        // The fetch goes through the bus, so at a device address the opcode is what the device
        // answers, not the byte in ram.
        execute_instruction(bus_read_byte(pc));
        return cpu.cycles - before;
    }

    // Executes just the first instruction in code; the remaining bytes are its operands.
    // Registers, flags, SP and cycles are left as they were, so consecutive calls in a test build
    // on each other.
    static int run(std::initializer_list<uint8_t> code) {
        load(code_at, code);
        cpu.PC = code_at;
        return step();
    }

    // One-byte instructions on A and F, each taking 4 cycles.
    struct accumulator_case {
        const char *what;
        uint8_t opcode, a, f, want_a, want_f;
    };
    // There is no SetUp between rows. That works because A and F are loaded afresh for each row
    // and these instructions take no other input.
    static void expect_accumulator(std::initializer_list<accumulator_case> cases) {
        for (const accumulator_case &c : cases) {
            SCOPED_TRACE(c.what);
            cpu.A = c.a, cpu.F = c.f;
            EXPECT_EQ(run({c.opcode}), 4);
            EXPECT_EQ(cpu.A, c.want_a);
            EXPECT_EQ(cpu.F, c.want_f);
        }
    }
};

// Register and flag results of one instruction. The operand, where there is one,
// sits in B (register forms) or in the byte after the opcode (immediate forms).
struct alu_case {
    // The rows are positional: A, F and B before the instruction, then the wanted A and F. Code is
    // a vector because its length, one or two bytes, also gives the expected PC.
    const char *what;
    std::vector<uint8_t> code;
    uint8_t a, f, b;
    uint8_t want_a, want_f;
};

// F is compared whole. Its bits are S 80h, Z 40h, AC 10h, P 04h (set for an even number of one
// bits), N 02h (set by subtraction) and CY 01h; bits 3 and 5 pass through unchanged. Example: 15h
// + 27h = 3Ch has four one bits, so F is 04h. 42h - 15h = 2Dh borrows into the low digit and also
// has four one bits, so F is AC + P + N = 16h. After a subtraction AC therefore means a
// half-borrow.
TEST_F(Cpu, ArithmeticAndLogicFlags) {
    const alu_case cases[] = {
        {"ADD 27h to 15h", {0x80}, 0x15, 0x00, 0x27, 0x3C, 0x04},
        {"ADD wraps to 0 with carry", {0x80}, 0x80, 0x00, 0x80, 0x00, 0x45},
        {"ADC carries through FFh", {0x88}, 0xFF, 0x01, 0x00, 0x00, 0x55},
        {"ADD clears N, keeps bits 3 and 5", {0x80}, 0x01, 0x2A, 0x01, 0x02, 0x28},
        {"ACI half carry from carry-in", {0xCE, 0x01}, 0x0E, 0x01, 0, 0x10, 0x10},
        {"SUB 15h from 42h: half-borrow", {0x90}, 0x42, 0x00, 0x15, 0x2D, 0x16},
        {"SUB with borrow out", {0x90}, 0x01, 0x00, 0x02, 0xFF, 0x97},
        {"SBB borrow-in from 0", {0x98}, 0x00, 0x01, 0x00, 0xFF, 0x97},
        {"SBB without borrow-in", {0x98}, 0x05, 0x00, 0x03, 0x02, 0x02},
        {"SUI half-borrow", {0xD6, 0x01}, 0x10, 0x00, 0, 0x0F, 0x16},
        {"SBI borrow-in makes equal operands borrow", {0xDE, 0x05}, 0x05, 0x01, 0, 0xFF, 0x97},
        {"SUB A", {0x97}, 0x07, 0x00, 0, 0x00, 0x46},
        {"CMP leaves A, odd parity", {0xB8}, 0x03, 0x00, 0x01, 0x03, 0x02},
        {"CMP A", {0xBF}, 0x07, 0x00, 0, 0x07, 0x46},
        {"CPI below gives borrow", {0xFE, 0x04}, 0x03, 0x00, 0, 0x03, 0x97},
        {"ANA sets AC", {0xA0}, 0xF0, 0x00, 0x0F, 0x00, 0x54},
        {"ANI keeps bits 3 and 5, clears CY", {0xE6, 0x80}, 0xFF, 0x2B, 0, 0x80, 0xB8},
        {"XRA A", {0xAF}, 0x07, 0xFF, 0, 0x00, 0x6C},
        {"XRI clears AC and CY", {0xEE, 0x0F}, 0xF0, 0x13, 0, 0xFF, 0x84},
        {"ORA", {0xB0}, 0x01, 0xFF, 0x02, 0x03, 0x2C},
        {"ORI", {0xF6, 0x80}, 0x00, 0x00, 0, 0x80, 0x80},
    };
    for (const alu_case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::memcpy(ram + code_at, c.code.data(), c.code.size());
        // B is loaded even for immediate forms, which carry 0 there, and for the rows where A is
        // its own operand.
        cpu.A = c.a, cpu.F = c.f, cpu.B = c.b;
        step();
        EXPECT_EQ(cpu.A, c.want_a);
        EXPECT_EQ(cpu.F, c.want_f);
        EXPECT_EQ(cpu.PC, code_at + c.code.size());
    }
}

// INR and DCR set the other arithmetic flags but pass CY through, even when the value wraps. DCR
// of 10h with F = 01h gives 0Fh and AC + P + N plus the old CY = 17h; INR of FFh with F = 28h
// gives 00h and 7Ch, with CY still clear.
TEST_F(Cpu, IncrementDecrementKeepCarry) {
    struct { const char *what; uint8_t opcode, value, f, want_value, want_f; } cases[] = {
        {"DCR 10h", 0x05, 0x10, 0x01, 0x0F, 0x17},
        {"DCR 11h", 0x05, 0x11, 0x00, 0x10, 0x02},
        {"DCR 00h", 0x05, 0x00, 0x00, 0xFF, 0x96},
        {"INR 0Fh", 0x04, 0x0F, 0x03, 0x10, 0x11},
        {"INR FFh", 0x04, 0xFF, 0x28, 0x00, 0x7C},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        cpu.B = c.value, cpu.F = c.f;
        EXPECT_EQ(run({c.opcode}), 5);
        EXPECT_EQ(cpu.B, c.want_value);
        EXPECT_EQ(cpu.F, c.want_f);
    }
}

// The second instruction starts from the first one's results: INR M turns 0Fh into 10h and leaves
// AC alone set, then DCR M takes it back to 0Fh with a half-borrow, even parity and N.
TEST_F(Cpu, IncrementDecrementMemoryReadThenWrite) {
    cpu.HL = 0x2345;
    ram[0x2345] = 0x0F;
    EXPECT_EQ(run({0x34}), 10);
    EXPECT_EQ(ram[0x2345], 0x10);
    EXPECT_EQ(cpu.F, FLAG_AC);
    EXPECT_EQ(run({0x35}), 10);
    EXPECT_EQ(ram[0x2345], 0x0F);
    EXPECT_EQ(cpu.F, FLAG_AC | FLAG_P | FLAG_N);
}

// N selects the direction of the correction. After an addition, 06h is added for a low digit above
// 9 or AC, and 60h for a high digit out of range or CY: 9Ah + 66h = 100h, leaving 00h with CY.
// After a subtraction only AC and CY count, and the correction is added as a complement: 2Dh + FAh
// = 127h leaves 27h. The carry out of that sum is dropped, so CY keeps its earlier value.
TEST_F(Cpu, DecimalAdjust) {
    expect_accumulator({
        {"after ADD 15h+27h", 0x27, 0x3C, 0x04, 0x42, 0x14},
        {"9Ah wraps to 00h", 0x27, 0x9A, 0x00, 0x00, 0x55},
        {"AC alone adds 06h", 0x27, 0x21, FLAG_AC, 0x27, 0x04},
        {"CY alone adds 60h", 0x27, 0x12, FLAG_CY, 0x72, 0x05},
        {"after SUB 42h-15h adds FAh", 0x27, 0x2D, 0x16, 0x27, 0x16},
        {"subtraction, CY only, adds A0h", 0x27, 0x00, FLAG_N | FLAG_CY, 0xA0, 0x87},
        {"subtraction, CY and AC, adds 9Ah", 0x27, 0x99, FLAG_N | FLAG_CY | FLAG_AC, 0x33, 0x17},
        {"subtraction, no CY or AC, keeps A", 0x27, 0x5A, FLAG_N, 0x5A, 0x06},
    });
}

// Checks that the flags one instruction leaves are the ones DAA needs. 15h + 27h = 3Ch is
// corrected to 42h, then 42h - 15h = 2Dh is corrected to 27h, which works only if SUI has set N
// and AC.
TEST_F(Cpu, AdditionThenDecimalAdjustGivesBcd) {
    load(code_at, {0x3E, 0x15, 0xC6, 0x27, 0x27, 0xD6, 0x15, 0x27});  // MVI A,15; ADI 27; DAA; SUI 15; DAA
    for (int i = 0; i < 3; i++) step();
    EXPECT_EQ(cpu.A, 0x42);
    step(), step();
    EXPECT_EQ(cpu.A, 0x27);
    EXPECT_EQ(cpu.F & (FLAG_CY | FLAG_N), FLAG_N);
}

// The four rotates change CY and no other flag: RLC of 80h turns D6h into D7h. The carry
// instructions differ from each other: STC clears both AC and N (FFh becomes EDh), while CMC
// clears N but leaves AC (FFh becomes FCh).
TEST_F(Cpu, RotatesAndCarryInstructions) {
    expect_accumulator({
        {"RLC", 0x07, 0x80, 0xD6, 0x01, 0xD7},
        {"RLC no carry out", 0x07, 0x41, 0x01, 0x82, 0x00},
        {"RRC", 0x0F, 0x01, 0x00, 0x80, 0x01},
        {"RAL", 0x17, 0x80, 0x00, 0x00, 0x01},
        {"RAL carry in", 0x17, 0x01, 0x01, 0x03, 0x00},
        {"RAR", 0x1F, 0x01, 0x00, 0x00, 0x01},
        {"RAR carry in", 0x1F, 0x00, 0xD7, 0x80, 0xD6},
        {"STC clears AC and N", 0x37, 0x00, 0xFF, 0x00, 0xED},
        {"CMC clears N", 0x3F, 0x00, 0xFF, 0x00, 0xFC},
        {"CMC sets CY", 0x3F, 0x00, 0x00, 0x00, 0x01},
        {"CMA sets N, keeps AC", 0x2F, 0x5A, 0x10, 0xA5, 0x12},
    });
}

// DAD touches just CY and N. FFFFh + 0001h overflows to 0000h, so D6h loses N and gains CY, giving
// D5h; S, Z, AC and P stay as they were.
TEST_F(Cpu, DoubleAddCarriesOutOfBit15AndClearsN) {
    cpu.HL = 0xFFFF, cpu.BC = 0x0001, cpu.F = 0xD6;
    EXPECT_EQ(run({0x09}), 10);
    EXPECT_EQ(cpu.HL, 0x0000);
    EXPECT_EQ(cpu.F, 0xD5);
    cpu.HL = 0x1234, cpu.F = 0x01;
    run({0x29});  // DAD H
    EXPECT_EQ(cpu.HL, 0x2468);
    EXPECT_EQ(cpu.F, 0x00);
}

TEST_F(Cpu, DataTransfer) {
    // Setup and check are captureless lambdas, which convert to plain function pointers; they can
    // reach cpu and ram because those are globals.
    struct transfer_case {
        const char *what;
        std::vector<uint8_t> code;
        void (*setup)();
        void (*check)();
        int cycles;
    } cases[] = {
        {"MVI B", {0x06, 0x56}, [] {}, [] { EXPECT_EQ(cpu.B, 0x56); }, 7},
        {"MVI M", {0x36, 0x9C}, [] { cpu.HL = 0x2000; }, [] { EXPECT_EQ(ram[0x2000], 0x9C); }, 10},
        {"MOV B,B", {0x40}, [] { cpu.B = 0x11; }, [] { EXPECT_EQ(cpu.B, 0x11); }, 4},
        {"MOV E,A", {0x5F}, [] { cpu.A = 0x77; }, [] { EXPECT_EQ(cpu.E, 0x77); }, 5},
        {"MOV L,H", {0x6C}, [] { cpu.HL = 0x12FF; }, [] { EXPECT_EQ(cpu.HL, 0x1212); }, 5},
        {"MOV A,M", {0x7E}, [] { cpu.HL = 0x2001; ram[0x2001] = 0x42; }, [] { EXPECT_EQ(cpu.A, 0x42); }, 7},
        {"MOV M,C", {0x71}, [] { cpu.HL = 0x2002; cpu.C = 0x24; }, [] { EXPECT_EQ(ram[0x2002], 0x24); }, 7},
        {"LXI B", {0x01, 0x56, 0x78}, [] {}, [] { EXPECT_EQ(cpu.BC, 0x7856); }, 10},
        {"LXI SP", {0x31, 0xFE, 0xFF}, [] {}, [] { EXPECT_EQ(cpu.SP, 0xFFFE); }, 10},
        {"STAX D", {0x12}, [] { cpu.DE = 0x2003; cpu.A = 0x5A; }, [] { EXPECT_EQ(ram[0x2003], 0x5A); }, 7},
        {"LDAX B", {0x0A}, [] { cpu.BC = 0x2004; ram[0x2004] = 0xA5; }, [] { EXPECT_EQ(cpu.A, 0xA5); }, 7},
        {"STA", {0x32, 0x05, 0x20}, [] { cpu.A = 0x3C; }, [] { EXPECT_EQ(ram[0x2005], 0x3C); }, 13},
        {"LDA", {0x3A, 0x06, 0x20}, [] { ram[0x2006] = 0xC3; }, [] { EXPECT_EQ(cpu.A, 0xC3); }, 13},
        {"SHLD", {0x22, 0x07, 0x20}, [] { cpu.HL = 0xBEEF; },
         [] { EXPECT_EQ(ram[0x2007], 0xEF); EXPECT_EQ(ram[0x2008], 0xBE); }, 16},
        {"LHLD", {0x2A, 0x09, 0x20}, [] { ram[0x2009] = 0x34; ram[0x200A] = 0x12; },
         [] { EXPECT_EQ(cpu.HL, 0x1234); }, 16},
        {"XCHG", {0xEB}, [] { cpu.DE = 0x1111; cpu.HL = 0x2222; },
         [] { EXPECT_EQ(cpu.DE, 0x2222); EXPECT_EQ(cpu.HL, 0x1111); }, 4},
        {"XTHL", {0xE3}, [] { cpu.HL = 0xABCD; ram[0x4000] = 0x34; ram[0x4001] = 0x12; },
         [] { EXPECT_EQ(cpu.HL, 0x1234); EXPECT_EQ(ram[0x4000], 0xCD); EXPECT_EQ(ram[0x4001], 0xAB); }, 18},
        {"SPHL", {0xF9}, [] { cpu.HL = 0x3333; }, [] { EXPECT_EQ(cpu.SP, 0x3333); }, 5},
        {"INX wraps", {0x13}, [] { cpu.DE = 0xFFFF; }, [] { EXPECT_EQ(cpu.DE, 0x0000); }, 5},
        {"DCX wraps", {0x3B}, [] { cpu.SP = 0x0000; }, [] { EXPECT_EQ(cpu.SP, 0xFFFF); }, 5},
        {"EI", {0xFB}, [] {}, [] { EXPECT_EQ(cpu.interrupts_enabled, 1); }, 4},
        {"DI", {0xF3}, [] { cpu.interrupts_enabled = 1; }, [] { EXPECT_EQ(cpu.interrupts_enabled, 0); }, 4},
        {"NOP", {0x00}, [] {}, [] {}, 4},
    };
    for (const transfer_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Setup runs on a fresh machine, so a row may rely on SP being 4000h, as XTHL does when it
        // places its stack bytes there.
        SetUp();
        std::memcpy(ram + code_at, c.code.data(), c.code.size());
        c.setup();
        // Assigned after setup so that no row can disturb it. D7h has S, Z, AC, P, N and CY all
        // set, so a transfer that cleared one of them would fail the comparison below.
        uint8_t flags = cpu.F = 0xD7;
        EXPECT_EQ(step(), c.cycles);
        c.check();
        EXPECT_EQ(cpu.F, flags);
        EXPECT_EQ(cpu.PC, code_at + c.code.size());
    }
}

// Some rows are neighbours that pin an exception to one opcode: MOV B,B takes 4 cycles but MOV C,C
// 5, SUB A takes 7 but SUB B 4, and POP PSW takes 10 where the other pops take 11.
TEST_F(Cpu, CyclesThatDifferFromTheDataSheet) {
    struct { const char *what; uint8_t opcode; int cycles; } cases[] = {
        {"MOV B,B", 0x40, 4}, {"MOV C,C", 0x49, 5}, {"SUB A", 0x97, 7}, {"SUB B", 0x90, 4},
        {"SUB M", 0x96, 7}, {"HLT", 0x76, 4}, {"POP B", 0xC1, 11}, {"POP D", 0xD1, 11},
        {"POP H", 0xE1, 11}, {"POP PSW", 0xF1, 10}, {"PCHL", 0xE9, 5}, {"RET", 0xC9, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // POP and RET move SP and load registers from the stack, so each row starts again from
        // zeroed ram and SP at 4000h.
        SetUp();
        EXPECT_EQ(run({c.opcode}), c.cycles);
    }
}

TEST_F(Cpu, StackWrapsAtTheTop) {
    cpu.SP = 0x0001, cpu.BC = 0x1234;
    EXPECT_EQ(run({0xC5}), 11);  // PUSH B: low byte to FFFFh (ROM), high byte to 0000h
    EXPECT_EQ(cpu.SP, 0xFFFF);
    EXPECT_EQ(ram[0x0000], 0x12);
    // Set by hand because FFFFh is ROM to the processor, so PUSH cannot be relied on to leave a
    // known byte there. POP D then takes its low byte from FFFFh and its high byte from 0000h,
    // giving 12CDh.
    ram[0xFFFF] = 0xCD;
    run({0xD1});  // POP D
    EXPECT_EQ(cpu.SP, 0x0001);
    EXPECT_EQ(cpu.DE, 0x12CD);
}

// F sits at the lower address and A above it. 28h is bits 3 and 5 alone, so masking F down to the
// named flags in either direction would show.
TEST_F(Cpu, PushPopPswKeepsEveryFlagBit) {
    cpu.SP = 0x3000;
    load(0x3000, {0x28, 0x99});
    EXPECT_EQ(run({0xF1}), 10);  // POP PSW
    EXPECT_EQ(cpu.F, 0x28);
    EXPECT_EQ(cpu.A, 0x99);
    // Wipes the stack bytes so that the values checked next can only come from PUSH.
    ram[0x3000] = ram[0x3001] = 0;
    EXPECT_EQ(run({0xF5}), 11);  // PUSH PSW
    EXPECT_EQ(ram[0x3000], 0x28);
    EXPECT_EQ(ram[0x3001], 0x99);
    EXPECT_EQ(cpu.SP, 0x3000);
}

TEST_F(Cpu, CallPushesBeforeReadingItsTarget) {
    // The return address 1003h lands on the operand bytes, so it becomes the target.
    cpu.SP = 0x1003;
    // The push stores 10h at 1002h and 03h at 1001h, over the operand 3000h. Reading the target
    // before pushing would end at 3000h instead of 1003h.
    EXPECT_EQ(run({0xCD, 0x00, 0x30}), 17);
    EXPECT_EQ(cpu.SP, 0x1001);
    EXPECT_EQ(cpu.PC, 0x1003);
}

TEST_F(Cpu, CallReturnAndRestart) {
    EXPECT_EQ(run({0xCD, 0x34, 0x12}), 17);
    EXPECT_EQ(cpu.PC, 0x1234);
    EXPECT_EQ(cpu.SP, 0x3FFE);
    EXPECT_EQ(ram[0x3FFE], 0x03);
    EXPECT_EQ(ram[0x3FFF], 0x10);
    load(0x1234, {0xC9});
    EXPECT_EQ(step(), 10);
    EXPECT_EQ(cpu.PC, 0x1003);
    EXPECT_EQ(cpu.SP, 0x4000);
    // The restart number times 8 is the target: 5 * 8 = 28h. The instruction is one byte long, so
    // the return address is 1001h, and its low byte replaces the 03h that CALL left at 3FFEh.
    EXPECT_EQ(run({0xEF}), 11);  // RST 5
    EXPECT_EQ(cpu.PC, 0x0028);
    EXPECT_EQ(ram[0x3FFE], 0x01);
    cpu.HL = 0x4567;
    EXPECT_EQ(run({0xE9}), 5);
    EXPECT_EQ(cpu.PC, 0x4567);
    EXPECT_EQ(run({0xC3, 0x00, 0x20}), 10);
    EXPECT_EQ(cpu.PC, 0x2000);
}

TEST_F(Cpu, ConditionalBranchesTakenAndNotTaken) {
    // For each condition code: a flags byte under which it holds and one under which it fails.
    const struct { uint8_t holds, fails; } conditions[8] = {
        {0x00, FLAG_Z}, {FLAG_Z, 0x00}, {0x00, FLAG_CY}, {FLAG_CY, 0x00},
        {0x00, FLAG_P}, {FLAG_P, 0x00}, {0x00, FLAG_S}, {FLAG_S, 0x00},
    };
    for (int cc = 0; cc < 8; cc++) {
        for (bool taken : {true, false}) {
            SCOPED_TRACE(testing::Message() << "condition " << cc << (taken ? " taken" : " not taken"));
            uint8_t flags = taken ? conditions[cc].holds : conditions[cc].fails;

            SetUp();
            cpu.F = flags;
            // A jump takes 10 cycles either way, unlike the call and return below, which are
            // cheaper when not taken. Not taken, PC still has to skip both operand bytes.
            EXPECT_EQ(run({uint8_t(0xC2 + 8 * cc), 0x00, 0x20}), 10);  // Jcc 2000h
            EXPECT_EQ(cpu.PC, taken ? 0x2000 : 0x1003);

            SetUp();
            cpu.F = flags;
            EXPECT_EQ(run({uint8_t(0xC4 + 8 * cc), 0x00, 0x20}), taken ? 17 : 11);  // Ccc 2000h
            EXPECT_EQ(cpu.PC, taken ? 0x2000 : 0x1003);
            EXPECT_EQ(cpu.SP, taken ? 0x3FFE : 0x4000);
            if (taken) {
                EXPECT_EQ(ram[0x3FFE] | ram[0x3FFF] << 8, 0x1003);
            }

            SetUp();
            cpu.F = flags;
            load(0x4000, {0x21, 0x43});
            EXPECT_EQ(run({uint8_t(0xC0 + 8 * cc)}), taken ? 16 : 5);  // Rcc
            EXPECT_EQ(cpu.PC, taken ? 0x4321 : 0x1001);
            EXPECT_EQ(cpu.SP, taken ? 0x4002 : 0x4000);
            EXPECT_EQ(cpu.F, flags);
        }
    }
}

// The seconds counter at FFFEh is the one address whose read leaves a trace in
// ram, so branch operands placed there show whether they were read.
TEST_F(Cpu, NotTakenBranchesReadNoOperand) {
    // Puts the two times 1234h seconds apart, so that neither byte of the counter equals the AAh
    // marker used below.
    bus_devices.timer_base = bus_devices.host_seconds - 0x1234;

    struct { const char *what; uint8_t opcode; uint8_t flags; uint16_t sp; bool reads; } cases[] = {
        {"JNZ not taken", 0xC2, FLAG_Z, 0x4000, false},
        {"CZ not taken", 0xCC, 0x00, 0x4000, false},
        {"RNC not taken, stack at FFFEh", 0xD0, FLAG_CY, 0xFFFE, false},
        {"JNZ taken", 0xC2, 0x00, 0x4000, true},
        {"CZ taken", 0xCC, FLAG_Z, 0x4000, true},
        {"RNC taken, stack at FFFEh", 0xD0, 0x00, 0xFFFE, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Marked again for each row, since a read of the counter in an earlier row replaces these
        // bytes.
        ram[0xFFFE] = ram[0xFFFF] = 0xAA;
        ram[0xFFFD] = c.opcode;
        // With the opcode at FFFDh, a jump or call has its operand at FFFEh. RNC has no operand,
        // so its rows point SP at FFFEh and watch the return address instead.
        cpu.PC = 0xFFFD, cpu.F = c.flags, cpu.SP = c.sp;
        step();
        EXPECT_EQ(ram[0xFFFE] != 0xAA, c.reads);
    }
}

TEST_F(Cpu, HaltStaysOnItself) {
    cpu.A = 0x12, cpu.F = 0x93, cpu.BC = 0x3456;
    load(code_at, {0x76});
    for (int i = 1; i <= 3; i++) {
        EXPECT_EQ(step(), 4);
        // The fetch has already moved PC to 1001h, so HLT has to put it back; the run loop then
        // meets the same HLT again, at 4 cycles each time.
        EXPECT_EQ(cpu.PC, code_at);
        EXPECT_EQ(cpu.cycles, 4 * i);
    }
    EXPECT_EQ(cpu.A, 0x12);
    EXPECT_EQ(cpu.F, 0x93);
    EXPECT_EQ(cpu.BC, 0x3456);
    EXPECT_EQ(cpu.SP, 0x4000);
}

// On the 8080 itself some of these codes act as NOP and others as JMP, RET or CALL. Here they do
// nothing at all and do not even cost cycles.
TEST_F(Cpu, UndefinedOpcodesChangeNothing) {
    for (uint8_t opcode : {0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0xCB, 0xD9, 0xDD, 0xED, 0xFD}) {
        SCOPED_TRACE(testing::Message() << "opcode " << int(opcode));
        cpu.cycles = 1234, cpu.PSW = 0x5AD7, cpu.BC = 0x0102, cpu.DE = 0x0304, cpu.HL = 0x0506;
        cpu.SP = 0x0708, cpu.PC = 0x090A, cpu.interrupts_enabled = 1;
        ram[0x090A] = 0x3E;
        // Called without the fetch, so PC is expected to stay exactly at 090Ah; an opcode that
        // consumed the byte there would move it.
        execute_instruction(opcode);
        EXPECT_EQ(cpu.cycles, 1234);
        EXPECT_EQ(cpu.PSW, 0x5AD7);
        EXPECT_EQ(cpu.BC, 0x0102);
        EXPECT_EQ(cpu.DE, 0x0304);
        EXPECT_EQ(cpu.HL, 0x0506);
        EXPECT_EQ(cpu.SP, 0x0708);
        EXPECT_EQ(cpu.PC, 0x090A);
        EXPECT_EQ(cpu.interrupts_enabled, 1);
    }
}

TEST_F(Cpu, InputReadsZeroAndOutputWritesNothing) {
    // Taken before any code is loaded, so the snapshot holds zeros where run later puts its two
    // bytes.
    std::vector<uint8_t> before(ram, ram + sizeof ram);
    for (uint8_t port : {0x00, 0x80, 0xFF}) {
        cpu.A = 0x55;
        EXPECT_EQ(run({0xDB, port}), 10);
        EXPECT_EQ(cpu.A, 0x00);
        EXPECT_EQ(cpu.PC, 0x1002);
        cpu.A = 0x55;
        EXPECT_EQ(run({0xD3, port}), 10);
        EXPECT_EQ(cpu.A, 0x55);
        EXPECT_EQ(cpu.PC, 0x1002);
    }
    // Removes the test's own instruction, the one difference from the snapshot that is expected.
    ram[0x1000] = ram[0x1001] = 0;
    EXPECT_EQ(std::memcmp(before.data(), ram, sizeof ram), 0);
}

// cpu_init zeroes PC and cycles and sets F to N alone but keeps A and SP; cpu_reset moves PC to 0
// and lets the cycle count run on.
TEST_F(Cpu, InitAndReset) {
    cpu.F = 0xFF, cpu.A = 0x12, cpu.SP = 0x3456, cpu.cycles = 99, cpu.PC = 0x1234;
    cpu_init();
    EXPECT_EQ(cpu.F, FLAG_N);
    EXPECT_EQ(cpu.A, 0x12);
    EXPECT_EQ(cpu.SP, 0x3456);
    EXPECT_EQ(cpu.cycles, 0);
    EXPECT_EQ(cpu.PC, 0);
    cpu.PC = 0x1234, cpu.cycles = 7;
    cpu_reset();
    EXPECT_EQ(cpu.PC, 0);
    EXPECT_EQ(cpu.cycles, 7);
}

// cpu_step is the run loop's fetch and execute in one piece; for every opcode, at
// an ordinary address, across the top of memory and fetched from a device, it
// must leave registers, cycles and memory exactly as the two steps do.
TEST_F(Cpu, StepMatchesFetchThenExecute) {
    constexpr uint16_t CRT_STATUS = 0xC001;  // fetches as FFh
    for (uint16_t at : {code_at, uint16_t(0xFFFF), CRT_STATUS})
        for (int opcode = 0; opcode < 256; ++opcode) {
            // The device answers FFh whatever ram holds, so opcode FFh is the one value that
            // describes what is really fetched there.
            if (at == CRT_STATUS && opcode != 0xFF) continue;
            std::vector<cpu_state> results;
            std::vector<std::vector<uint8_t>> memories;
            // The plain fetch and execute goes first, which makes results[0] the reference and
            // results[1] the cpu_step outcome.
            for (bool stepped : {false, true}) {
                SetUp();
                ram[at] = uint8_t(opcode);
                // The operand is 5678h; from FFFFh it wraps to 0000h and 0001h. The bytes loaded
                // next give HL something to read at 3456h and returns a target of 4321h, so a
                // wrong address shows up in the registers.
                load(uint16_t(at + 1), {0x78, 0x56});
                load(0x3456, {0x9A});
                load(0x4000, {0x21, 0x43});
                cpu.PSW = 0x3C01, cpu.BC = 0x1234, cpu.DE = 0x2345, cpu.HL = 0x3456;
                cpu.cycles = 100, cpu.PC = at;
                if (stepped) cpu_step();
                else step();
                results.push_back(cpu);
                memories.emplace_back(ram, ram + sizeof ram);
            }
            const cpu_state &want = results[0], &got = results[1];
            SCOPED_TRACE(testing::Message() << "opcode " << std::hex << opcode << " at " << at);
            EXPECT_EQ(got.cycles, want.cycles);
            EXPECT_EQ(got.PSW, want.PSW);
            EXPECT_EQ(got.BC, want.BC);
            EXPECT_EQ(got.DE, want.DE);
            EXPECT_EQ(got.HL, want.HL);
            EXPECT_EQ(got.SP, want.SP);
            EXPECT_EQ(got.PC, want.PC);
            EXPECT_EQ(got.interrupts_enabled, want.interrupts_enabled);
            EXPECT_TRUE(memories[0] == memories[1]);
        }
}

}  // namespace
