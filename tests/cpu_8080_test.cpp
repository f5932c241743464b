// The 8080 model: the data sheet's flags, cycle counts, aliases and halt, run
// through cpu_step and cpu_run; beside it the settled model where they differ.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bus/bus.h"
#include "cpu/cpu_core.h"
#include "cpu/cpu_debug.h"

namespace {

constexpr uint16_t code_at = 0x1000;
constexpr uint16_t stack_at = 0x4000;

class Cpu8080 : public testing::Test {
protected:
    void SetUp() override {
        std::memset(ram, 0, sizeof ram);
        cpu = cpu_state{};
        cpu.SP = stack_at;
        cpu.PC = code_at;
        cpu_set_model(CPU_8080);
    }
    void TearDown() override { cpu_set_model(CPU_SETTLED); }

    // The code at code_at, one instruction stepped; returns its cycles.
    static int step(std::initializer_list<uint8_t> code) {
        std::copy(code.begin(), code.end(), ram + code_at);
        cpu.PC = code_at;
        const int64_t before = cpu.cycles;
        cpu_step();
        return int(cpu.cycles - before);
    }
};

// One instruction on A (and B, the operand where there is one) from a given F.
struct flag_case {
    const char *what;
    std::initializer_list<uint8_t> code;
    uint8_t a, b, f;
    uint8_t want_a_8080, want_f_8080, want_a_settled, want_f_settled;
};

TEST_F(Cpu8080, FlagsFollowTheDataSheet) {
    const flag_case cases[] = {
        // AC after a subtraction: the carry out of bit 3 of A + ~operand + 1.
        {"SUB B without a borrow from bit 4", {0x90}, 0x10, 0x01, 0x02, 0x0F, 0x06, 0x0F, 0x16},
        {"SUB B with none from bit 3", {0x90}, 0x13, 0x01, 0x02, 0x12, 0x16, 0x12, 0x06},
        {"CMP B below", {0xB8}, 0x01, 0x02, 0x02, 0x01, 0x87, 0x01, 0x97},
        {"SBB B with the carry in", {0x98}, 0x10, 0x00, 0x03, 0x0F, 0x06, 0x0F, 0x16},
        {"SUI", {0xD6, 0x01}, 0x10, 0x00, 0x02, 0x0F, 0x06, 0x0F, 0x16},
        {"CPI equal", {0xFE, 0x44}, 0x44, 0x00, 0x02, 0x44, 0x56, 0x44, 0x46},
        {"DCR A to 0Fh", {0x3D}, 0x10, 0x00, 0x03, 0x0F, 0x07, 0x0F, 0x17},
        {"DCR A to 0", {0x3D}, 0x01, 0x00, 0x02, 0x00, 0x56, 0x00, 0x46},
        // ANA: AC from bit 3 of (A OR operand); the settled model always sets it.
        {"ANA B, bit 3 in A", {0xA0}, 0x08, 0x01, 0x02, 0x00, 0x56, 0x00, 0x54},
        {"ANA B, bit 3 in neither", {0xA0}, 0xF0, 0x07, 0x02, 0x00, 0x46, 0x00, 0x54},
        {"ANI, bit 3 in the operand", {0xE6, 0x0F}, 0xF1, 0x00, 0x02, 0x01, 0x12, 0x01, 0x10},
        {"XRA A clears AC and CY", {0xAF}, 0x5A, 0x00, 0xD7, 0x00, 0x46, 0x00, 0x44},
        {"ORA B", {0xB0}, 0x80, 0x01, 0x13, 0x81, 0x86, 0x81, 0x84},
        // DAA adjusts as after an addition whatever bit 1 says (N in the settled model).
        {"DAA with bit 1 set", {0x27}, 0x9A, 0x00, 0x02, 0x00, 0x57, 0x9A, 0x86},
        {"DAA after an addition", {0x27}, 0x15, 0x00, 0x10, 0x1B, 0x06, 0x1B, 0x04},
        // The rest change only what they change; bit 1 stays 1.
        {"CMA", {0x2F}, 0x0F, 0x00, 0x02, 0xF0, 0x02, 0xF0, 0x02},
        {"STC", {0x37}, 0x00, 0x00, 0x12, 0x00, 0x13, 0x00, 0x01},
        {"CMC", {0x3F}, 0x00, 0x00, 0x13, 0x00, 0x12, 0x00, 0x10},
        {"ADD B", {0x80}, 0x0F, 0x01, 0x02, 0x10, 0x12, 0x10, 0x10},
    };
    for (cpu_model model : {CPU_8080, CPU_SETTLED}) {
        for (const flag_case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << cpu_model_name(model));
            SetUp();
            cpu_set_model(model);
            cpu.A = c.a, cpu.B = c.b, cpu.F = c.f;
            step(c.code);
            EXPECT_EQ(cpu.A, model == CPU_8080 ? c.want_a_8080 : c.want_a_settled);
            EXPECT_EQ(int(cpu.F), int(model == CPU_8080 ? c.want_f_8080 : c.want_f_settled));
        }
    }
}

// F's fixed bits through the stack, DAD and a change of model.
TEST_F(Cpu8080, BitsOneThreeAndFiveOfFAreFixed) {
    ram[stack_at] = 0xFF, ram[stack_at + 1] = 0x12;
    step({0xF1});  // POP PSW
    EXPECT_EQ(cpu.PSW, 0x12D7);
    cpu.F = 0x28;  // as a poke might leave it
    step({0xF5});  // PUSH PSW
    EXPECT_EQ(ram[stack_at], 0x02);
    cpu.F = 0x02, cpu.HL = 0xFFFF, cpu.BC = 0x0001;
    step({0x09});  // DAD B
    EXPECT_EQ(cpu.F, 0x03);

    cpu_set_model(CPU_SETTLED);
    cpu.F = 0x28;
    cpu_set_model(CPU_8080);
    EXPECT_EQ(cpu.F, 0x02) << "entering the model forces them";
    cpu.F = 0x00;
    cpu_init();
    EXPECT_EQ(cpu.F, 0x02);
}

struct cycle_case {
    const char *what;
    std::initializer_list<uint8_t> code;
    uint8_t f;
    int cycles_8080, cycles_settled;
};

TEST_F(Cpu8080, CycleCountsOfTheDataSheet) {
    const cycle_case cases[] = {
        {"MOV B,B", {0x40}, 0, 5, 4},        {"MOV B,C", {0x41}, 0, 5, 5},
        {"SUB A", {0x97}, 0, 4, 7},          {"HLT", {0x76}, 0, 7, 4},
        {"POP B", {0xC1}, 0, 10, 11},        {"POP PSW", {0xF1}, 0, 10, 10},
        {"RNZ taken", {0xC0}, 0, 11, 16},    {"RNZ not taken", {0xC0}, FLAG_Z, 5, 5},
        {"CNZ taken", {0xC4, 0, 0x20}, 0, 17, 17}, {"CNZ not taken", {0xC4, 0, 0x20}, FLAG_Z, 11, 11},
        {"PCHL", {0xE9}, 0, 5, 5},           {"SPHL", {0xF9}, 0, 5, 5},
        {"XTHL", {0xE3}, 0, 18, 18},         {"RST 1", {0xCF}, 0, 11, 11},
        {"the NOP alias", {0x10}, 0, 4, 0}, {"the JMP alias", {0xCB, 0, 0x20}, 0, 10, 0},
        {"the RET alias", {0xD9}, 0, 10, 0}, {"a CALL alias", {0xED, 0, 0x20}, 0, 17, 0},
    };
    for (cpu_model model : {CPU_8080, CPU_SETTLED}) {
        for (const cycle_case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << cpu_model_name(model));
            SetUp();
            cpu_set_model(model);
            cpu.F = uint8_t(c.f | (model == CPU_8080 ? 0x02 : 0));
            EXPECT_EQ(step(c.code), model == CPU_8080 ? c.cycles_8080 : c.cycles_settled);
        }
    }
}

TEST_F(Cpu8080, UndefinedOpcodesRunAsTheirAliases) {
    ram[stack_at] = 0x34, ram[stack_at + 1] = 0x12;
    step({0xD9});  // RET
    EXPECT_EQ(cpu.PC, 0x1234);
    EXPECT_EQ(cpu.SP, stack_at + 2);
    step({0xCB, 0x00, 0x20});  // JMP 2000h
    EXPECT_EQ(cpu.PC, 0x2000);
    EXPECT_EQ(cpu.SP, stack_at + 2);
    for (uint8_t call : {0xDD, 0xED, 0xFD}) {
        cpu.SP = stack_at;
        step({call, 0x00, 0x30});
        EXPECT_EQ(cpu.PC, 0x3000);
        EXPECT_EQ(cpu.SP, stack_at - 2);
        EXPECT_EQ(ram[stack_at - 2], 0x03);
        EXPECT_EQ(ram[stack_at - 1], 0x10);
    }
    const cpu_state before = cpu;
    for (uint8_t nop : {0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38}) {
        step({nop});
        EXPECT_EQ(cpu.PC, code_at + 1);
        EXPECT_EQ(cpu.PSW, before.PSW);
        EXPECT_EQ(cpu.SP, before.SP);
    }
}

// MVI A,1; HLT; MVI A,2: time goes on, nothing executes until a reset.
TEST_F(Cpu8080, HltHaltsUntilAReset) {
    std::copy_n((const uint8_t[]){0x3E, 0x01, 0x76, 0x3E, 0x02}, 5, ram + code_at);
    cpu_set_breakpoint(code_at + 3, true);
    EXPECT_EQ(cpu_run(1000), 1000);
    EXPECT_EQ(cpu_last_stop, CPU_STOP_BUDGET) << "a halted processor meets no breakpoint";
    EXPECT_EQ(cpu.A, 1);
    EXPECT_EQ(cpu.PC, code_at + 3);
    EXPECT_EQ(cpu.halted, 1);
    EXPECT_EQ(cpu.instructions, 2);
    EXPECT_EQ(cpu_run(40000), 40000);
    cpu_step();
    EXPECT_EQ(cpu.cycles, 41001);
    EXPECT_EQ(cpu.instructions, 2);
    EXPECT_EQ(cpu.A, 1);
    cpu_clear_breakpoints();

    // Back in the settled model it loops on the HLT; in the 8080 model again it halts.
    cpu_set_model(CPU_SETTLED);
    EXPECT_EQ(cpu.halted, 0);
    EXPECT_EQ(cpu.PC, code_at + 2);
    EXPECT_EQ(cpu_run(8), 8);
    EXPECT_EQ(cpu.PC, code_at + 2);
    cpu_set_model(CPU_8080);
    cpu_run(100);
    EXPECT_EQ(cpu.halted, 1);

    cpu_reset();
    EXPECT_EQ(cpu.halted, 0);
    EXPECT_EQ(cpu.PC, 0);
}

}  // namespace
