// Breakpoint conditions: what they read, how they combine, and where a faulty one
// is said to be wrong.
#include "debug/condition.h"
#include <gtest/gtest.h>
#include <cstring>
#include "asm/symbols.h"
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "text/cp866.h"

namespace {

class ConditionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(ram, 0, sizeof ram);
        cpu = cpu_state{};
        cpu.PSW = 0x5A00 | FLAG_Z | FLAG_CY;
        cpu.BC = 0x0102;
        cpu.DE = 0xBEEF;
        cpu.HL = 0x2000;
        cpu.SP = 0x7000;
        cpu.PC = 0x0100;
        ram[0x2000] = 0x33;
        ram[0x7000] = 0x08;
        ram[0x7001] = 0x01;
        ram[0xFFFF] = 0x12;  // a word at FFFFh takes its high byte from 0000h
        ram[0x0000] = 0x34;
        symbols_clear();
    }
    void TearDown() override { symbols_clear(); }

    bool holds(const char *text) {
        debugger_condition condition;
        condition_error error;
        EXPECT_TRUE(condition_parse(text, condition, error)) << text << ": " << error.message;
        return condition_holds(condition);
    }
};

TEST_F(ConditionTest, EveryOperandAndComparison) {
    struct case_ {
        const char *text;
        bool expected;
    };
    const case_ cases[] = {
        {"A == 5A", true},       {"a==5a", true},          {"A != 5A", false},     {"B < 2", true},
        {"C > 1", true},         {"C >= 2", true},         {"C <= 1", false},      {"F == 41", true},
        {"D == 0BE", true},      {"E == EF", true},        {"H == 20", true},      {"L == 0", true},
        {"AF == 5A41", true},    {"BC == 0102", true},     {"DE > 0BEEE", true},   {"HL == 2000", true},
        {"SP == 7000", true},    {"PC == 100", true},      {"Z == 1", true},       {"CY", true},
        {"S", false},            {"AC == 0", true},        {"P == 0", true},       {"M == 33", true},
        {"[2000] == 33", true},  {"[HL] == 33", true},     {"[HL] == M", true},    {"w[SP] == 0108", true},
        {"w[ FFFF ] == 3412", true}, {"[[SP]] == 0", true}, {"A == B", false},     {"BC", true},
        {"0 < 1", true},         {"FFFF > FFFE", true},
    };
    for (const case_ &c : cases) EXPECT_EQ(holds(c.text), c.expected) << c.text;
}

TEST_F(ConditionTest, AndBindsCloserThanOrAndParenthesesGroup) {
    struct case_ {
        const char *text;
        bool expected;
    };
    const case_ cases[] = {
        {"A == 5A && B == 1", true},
        {"A == 5A && B == 2", false},
        {"A == 0 || B == 1", true},
        {"A == 0 || B == 0", false},
        {"A == 0 && B == 0 || C == 2", true},   // (false && false) || true
        {"C == 2 || A == 0 && B == 0", true},   // true || (false && false)
        {"(C == 2 || A == 0) && B == 0", false},
        {"((A==5A))&&(CY||S)&&Z", true},
        {"A == 1 || A == 2 || A == 5A", true},
        {"A == 5A && B == 1 && C == 2 && D == 3", false},
    };
    for (const case_ &c : cases) EXPECT_EQ(holds(c.text), c.expected) << c.text;
}

TEST_F(ConditionTest, MemoryIsReadAsItIsNow) {
    debugger_condition condition;
    condition_error error;
    ASSERT_TRUE(condition_parse("[HL] == 44 && w[4000] >= 1234", condition, error));
    EXPECT_FALSE(condition_holds(condition));
    ram[0x2000] = 0x44;
    ram[0x4000] = 0x34;
    ram[0x4001] = 0x12;
    EXPECT_TRUE(condition_holds(condition));
    cpu.HL = 0x2001;  // the address is taken afresh too
    EXPECT_FALSE(condition_holds(condition));
}

TEST_F(ConditionTest, AFaultSaysWhereAndWhat) {
    struct case_ {
        const char *text;
        int position;
        const char *message;
    };
    const char *const operand = "ожидается регистр, флаг, число или [адрес]";
    const char *const unknown = "неизвестное имя или число вне 0..FFFF";
    const char *const trailing = "ожидается сравнение, && или ||";
    const case_ cases[] = {
        {"", 0, "пустое условие"},
        {"   ", 3, "пустое условие"},
        {"A ==", 4, operand},
        {"A == 5 &&", 9, operand},
        {"A = 5", 2, trailing},
        {"A == 5 5", 7, trailing},
        {"A == 5 & B", 7, trailing},
        {"A == 10000", 5, unknown},
        {"A == XYZ", 5, unknown},
        {"[2000 == 1", 6, "ожидается ]"},
        {"(A == 1", 7, "ожидается )"},
        {"A == 1)", 6, trailing},
        {"w[] == 1", 2, operand},
        {"A == (1)", 5, operand},
    };
    for (const case_ &c : cases) {
        debugger_condition condition;
        condition_error error;
        EXPECT_FALSE(condition_parse(c.text, condition, error)) << c.text;
        EXPECT_EQ(error.position, c.position) << c.text;
        EXPECT_EQ(error.message, cp866(c.message)) << c.text;
    }
}

TEST_F(ConditionTest, ALongConditionIsRefusedNotOverflowed) {
    std::string text = "A == 1";
    while (text.size() < 4000) text += " || A == 1";
    debugger_condition condition;
    condition_error error;
    EXPECT_FALSE(condition_parse(text, condition, error));
    EXPECT_EQ(error.message, cp866("слишком длинное условие"));
}

TEST_F(ConditionTest, NamesAreTheDebuggersSymbols) {
    symbols_set({{"COUNT", 0x1FFF}, {"B2", 0x0002}});
    EXPECT_TRUE(holds("[COUNT+1] == 33 && HL == count+1 && C == B2 && B != B2"));
    debugger_condition condition;
    condition_error error;
    EXPECT_FALSE(condition_parse("[LIMIT] == 1", condition, error));
    EXPECT_EQ(error.position, 1);
}

}  // namespace
