// The processor's debug hooks: watches on every data access, the check before an
// instruction, the trace after it, and the history of executed addresses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bus/bus.h"
#include "cpu/cpu_core.h"
#include "cpu/cpu_debug.h"
#include "machine/keyboard.h"

namespace {

constexpr uint16_t code_at = 0x1000;

class CpuDebug : public testing::Test {
protected:
    void SetUp() override {
        std::memset(ram, 0, sizeof ram);
        keyboard_reset();
        cpu = cpu_state{};
        cpu.PC = code_at;
        cpu.SP = 0x4000;
        clear_hooks();
    }
    void TearDown() override { clear_hooks(); }
    static void clear_hooks() {
        std::memset(cpu_watch_map, 0, sizeof cpu_watch_map);
        cpu_set_instruction_check(nullptr);
        cpu_set_trace(nullptr);
        cpu_debug_changed();
        cpu_clear_breakpoints();
    }
    static void load(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t byte : bytes) ram[address++] = byte;
    }
};

struct watch_case {
    const char *what;
    std::vector<uint8_t> code;  // at code_at, followed by NOPs
    std::vector<std::pair<uint16_t, uint8_t>> watches;
    bool stops;
    cpu_access want;  // when it stops
    uint16_t pc_after;
};

TEST_F(CpuDebug, WatchesStopAfterTheInstructionThatMadeTheAccess) {
    const uint16_t sp = 0x4000;
    const watch_case cases[] = {
        {"a store of the value already there", {0x00, 0x32, 0x00, 0x30}, {{0x3000, CPU_WATCH_WRITE}},
         true, {0x3000, 0x1001, 0x5A, 0x5A, CPU_WATCH_WRITE}, 0x1004},
        {"a load is no write", {0x3A, 0x00, 0x30}, {{0x3000, CPU_WATCH_WRITE}}, false, {}, 0},
        {"a load seen by a read watch", {0x3A, 0x00, 0x30}, {{0x3000, CPU_WATCH_READ}},
         true, {0x3000, 0x1000, 0x5A, 0x5A, CPU_WATCH_READ}, 0x1003},
        {"a device read gives the device's value", {0x21, 0x01, 0x80, 0x7E}, {{0x8001, CPU_WATCH_READ}},
         true, {0x8001, 0x1003, 0xFF, 0xFF, CPU_WATCH_READ}, 0x1004},
        {"fetching an operand is no read", {0x3E, 0x77, 0xC3, 0x00, 0x30}, {{0x1001, CPU_WATCH_READ}, {0x1003, CPU_WATCH_READ}},
         false, {}, 0},
        {"the first of a word's two bytes", {0x21, 0x34, 0x12, 0x22, 0x00, 0x30},
         {{0x3000, CPU_WATCH_WRITE}, {0x3001, CPU_WATCH_WRITE}}, true, {0x3000, 0x1003, 0x34, 0x5A, CPU_WATCH_WRITE}, 0x1006},
        {"the stack's high byte of a PUSH", {0x01, 0xCD, 0xAB, 0xC5}, {{uint16_t(sp - 1), CPU_WATCH_WRITE}},
         true, {uint16_t(sp - 1), 0x1003, 0xAB, 0x00, CPU_WATCH_WRITE}, 0x1004},
        {"a write into the ROM, which keeps its byte", {0x32, 0x00, 0xF9}, {{0xF900, CPU_WATCH_WRITE}},
         true, {0xF900, 0x1000, 0x5A, 0x66, CPU_WATCH_WRITE}, 0x1003},
    };
    for (const watch_case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::copy(c.code.begin(), c.code.end(), ram + code_at);
        ram[0x3000] = 0x5A;
        ram[0xF900] = 0x66;
        cpu.A = 0x5A;
        for (const auto &[address, kind] : c.watches) cpu_watch_map[address] = kind;
        cpu_debug_changed();
        ASSERT_TRUE(cpu_debug_active());
        cpu_run(40);
        if (!c.stops) {
            EXPECT_EQ(cpu_last_stop, CPU_STOP_BUDGET);
            EXPECT_FALSE(cpu_watch_hit);
            continue;
        }
        ASSERT_EQ(cpu_last_stop, CPU_STOP_WATCH);
        EXPECT_EQ(cpu.PC, c.pc_after);
        EXPECT_EQ(cpu_watch_access.address, c.want.address);
        EXPECT_EQ(cpu_watch_access.instruction, c.want.instruction);
        EXPECT_EQ(cpu_watch_access.value, c.want.value);
        EXPECT_EQ(cpu_watch_access.old_value, c.want.old_value);
        EXPECT_EQ(cpu_watch_access.kind, c.want.kind);
        EXPECT_EQ(ram[0xF900], 0x66);
    }
}

int check_calls;
uint16_t check_stop_at;
bool stop_at_address() {
    check_calls++;
    return cpu.PC == check_stop_at;
}

// NOP; NOP; NOP; JMP code_at.
TEST_F(CpuDebug, TheCheckStopsBeforeAnInstructionButNeverTheFirst) {
    load(code_at, {0x00, 0x00, 0x00, 0xC3, 0x00, 0x10});
    check_calls = 0;
    check_stop_at = code_at;
    cpu_set_instruction_check(stop_at_address);
    cpu_debug_changed();
    EXPECT_EQ(cpu_run(1000), 22);
    EXPECT_EQ(cpu_last_stop, CPU_STOP_CHECK);
    EXPECT_EQ(cpu.PC, code_at);
    EXPECT_EQ(check_calls, 4) << "before each instruction but the run's first";

    // A breakpoint is looked at first; without either the budget ends the run.
    cpu_set_breakpoint(0x1002, true);
    cpu_run(1000);
    EXPECT_EQ(cpu_last_stop, CPU_STOP_BREAKPOINT);
    EXPECT_EQ(cpu.PC, 0x1002);
    cpu_clear_breakpoints();
    check_stop_at = 0x2000;
    EXPECT_EQ(cpu_run(100), 102);
    EXPECT_EQ(cpu_last_stop, CPU_STOP_BUDGET);
}

std::vector<std::pair<uint16_t, uint8_t>> traced;  // address, A after
void trace_a(uint16_t pc) { traced.push_back({pc, cpu.A}); }

// MVI A,1; INR A; JMP code_at, by runs and by steps.
TEST_F(CpuDebug, TheTraceSeesEveryInstructionWithTheRegistersAfterIt) {
    load(code_at, {0x3E, 0x01, 0x3C, 0xC3, 0x00, 0x10});
    traced.clear();
    cpu_set_trace(trace_a);
    cpu_debug_changed();
    cpu_run(30);  // 7 + 5 + 10 + 7 + 5
    cpu_step();
    const std::vector<std::pair<uint16_t, uint8_t>> want = {
        {0x1000, 1}, {0x1002, 2}, {0x1003, 2}, {0x1000, 1}, {0x1002, 2}, {0x1003, 2}};
    EXPECT_EQ(traced, want);

    cpu_set_trace(nullptr);
    cpu_debug_changed();
    EXPECT_FALSE(cpu_debug_active());
    cpu_run(30);
    EXPECT_EQ(traced.size(), want.size());
}

}  // namespace
