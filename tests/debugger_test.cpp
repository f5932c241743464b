// The debugger on the machine alone: small programs stopped at breakpoints and
// watches, stepped and stepped over, with the registers checked at every stop.
#include "debug/debugger.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "cpu/cpu_debug.h"
#include "cpu/disasm.h"
#include "machine/devices.h"
#include "machine/machine.h"
#include "machine/keyboard.h"
#include "machine/monitor.h"
#include "tape/tape.h"

namespace {

constexpr uint16_t ORIGIN = 0x0100;
constexpr uint16_t STACK = 0x5000;
constexpr int64_t SLICE = 40000;

// 0100  LXI SP,5000     0103  MVI A,05       0105  CALL 0120     0108  STA 4000
// 010B  CNZ 0120        010E  CZ 0120        0111  RST 2         0112  MVI B,03
// 0114  CALL 0130       0117  HLT
// 0120  DCR A           0121  RET
// 0130  DCR B           0131  RZ             0132  CALL 0130     0135  RET
// 0140  PUSH B          0141  CALL 0120      0144  POP B         0145  RET
// 0010  INR A           0011  RET
struct fragment {
    uint16_t address;
    std::vector<uint8_t> bytes;
};
const fragment program[] = {
    {0x0100, {0x31, 0x00, 0x50, 0x3E, 0x05, 0xCD, 0x20, 0x01, 0x32, 0x00, 0x40, 0xC4, 0x20, 0x01, 0xCC, 0x20, 0x01,
              0xD7, 0x06, 0x03, 0xCD, 0x30, 0x01, 0x76}},
    {0x0120, {0x3D, 0xC9}},
    {0x0130, {0x05, 0xC8, 0xCD, 0x30, 0x01, 0xC9}},
    {0x0140, {0xC5, 0xCD, 0x20, 0x01, 0xC1, 0xC9}},
    {0x0010, {0x3C, 0xC9}},
};

class DebuggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(ram, 0, sizeof ram);
        for (const fragment &part : program) std::memcpy(ram + part.address, part.bytes.data(), part.bytes.size());
        cpu = cpu_state{};
        cpu_init();
        cpu.PC = ORIGIN;
        machine.reset_requested = 0;
        bus_devices = bus_devices_state{};  // the seconds counter at 0, whatever ran before
        tape.auto_mode = false;
        debugger_reset();
    }
    void TearDown() override {
        cpu_set_model(CPU_SETTLED);
        debugger_reset();
    }

    debugger_stop run_to_stop() {
        for (int i = 0; i < 100 && !debugger.paused; ++i) debugger_run(SLICE);
        debugger_stop stop{};
        EXPECT_TRUE(debugger_take_stop(stop));
        return stop;
    }
};

TEST_F(DebuggerTest, BreakpointStopsBeforeItsInstructionAndContinueGoesPastIt) {
    debugger_set_breakpoint(0x0120);
    struct expected { uint8_t a; uint16_t sp; uint16_t return_address; };
    // The subroutine is reached twice: by the CALL and by the taken CNZ (the CZ is
    // not taken). A at each arrival, and the return address on the stack.
    const expected arrivals[] = {{0x05, 0x4FFE, 0x0108}, {0x04, 0x4FFE, 0x010E}};
    for (const expected &arrival : arrivals) {
        const debugger_stop stop = run_to_stop();
        EXPECT_EQ(stop.kind, DEBUG_STOP_BREAKPOINT);
        EXPECT_EQ(stop.address, 0x0120);
        EXPECT_EQ(cpu.PC, 0x0120);
        EXPECT_EQ(cpu.A, arrival.a);
        EXPECT_EQ(cpu.SP, arrival.sp);
        EXPECT_EQ(ram[cpu.SP] | ram[cpu.SP + 1] << 8, arrival.return_address);
        debugger_continue();
    }
    // The rest runs to the HLT without another stop.
    for (int i = 0; i < 10; ++i) debugger_run(SLICE);
    EXPECT_FALSE(debugger.paused);
    EXPECT_EQ(cpu.PC, 0x0117);
}

// The run loop's slices end anywhere: one that ends just before a breakpoint must
// not let the next one run through it.
TEST_F(DebuggerTest, ABreakpointAtTheStartOfASliceStillStops) {
    debugger_set_breakpoint(0x0120);
    for (int i = 0; i < 100 && !debugger.paused; ++i) debugger_run(1);
    debugger_stop stop{};
    ASSERT_TRUE(debugger_take_stop(stop));
    EXPECT_EQ(stop.kind, DEBUG_STOP_BREAKPOINT);
    EXPECT_EQ(cpu.PC, 0x0120);
    EXPECT_EQ(cpu.A, 0x05);
    // Going on from it passes it once, in slices of one instruction too.
    debugger_continue();
    debugger_run(1);
    EXPECT_EQ(cpu.PC, 0x0121);
}

TEST_F(DebuggerTest, StopsDoNotDisturbTheMachinesTiming) {
    // The same program run straight to its HLT, and with stops and steps on the way,
    // arrives with the same registers and the same machine time.
    while (cpu.PC != 0x0117) machine_run(1);
    const cpu_state straight = cpu;

    SetUp();
    debugger_set_breakpoint(0x0108);
    debugger_set_breakpoint(0x0132);
    run_to_stop();
    debugger_step(3);
    debugger_continue();
    run_to_stop();
    debugger_over();
    for (int i = 0; i < 10 && cpu.PC != 0x0117; ++i) {
        debugger_continue();
        debugger_run(SLICE);
    }
    EXPECT_EQ(cpu.PC, straight.PC);
    EXPECT_EQ(cpu.PSW, straight.PSW);
    EXPECT_EQ(cpu.BC, straight.BC);
    EXPECT_EQ(cpu.SP, straight.SP);
    // The HLT spends cycles while it waits, so compare the time at its first arrival.
    SetUp();
    int64_t first_arrival = 0;
    while (cpu.PC != 0x0117) machine_run(1);
    first_arrival = cpu.cycles;
    SetUp();
    debugger_set_breakpoint(0x0117);
    debugger_set_breakpoint(0x0121);
    for (int stops = 0; stops < 10 && cpu.PC != 0x0117; ++stops) {
        run_to_stop();
        debugger_continue();
    }
    EXPECT_EQ(cpu.cycles, first_arrival);
}

TEST_F(DebuggerTest, StepGoesIntoCallsAndOverRunsThroughThem) {
    struct case_ {
        const char *what;
        uint16_t pc;     // where the instruction is
        bool over;       // over, else step
        uint16_t pc_after;
        uint16_t sp_after;
        uint8_t a_after;
    };
    // Each case starts from the state the previous one left.
    const case_ cases[] = {
        {"LXI", 0x0100, false, 0x0103, 0x5000, 0x00},
        {"MVI", 0x0103, true, 0x0105, 0x5000, 0x05},
        {"step into CALL", 0x0105, false, 0x0120, 0x4FFE, 0x05},
        {"DCR", 0x0120, false, 0x0121, 0x4FFE, 0x04},
        {"RET", 0x0121, true, 0x0108, 0x5000, 0x04},
        {"STA", 0x0108, true, 0x010B, 0x5000, 0x04},
        {"over a taken CNZ", 0x010B, true, 0x010E, 0x5000, 0x03},
        {"over CZ not taken", 0x010E, true, 0x0111, 0x5000, 0x03},
        {"over RST 2", 0x0111, true, 0x0112, 0x5000, 0x04},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(cpu.PC, c.pc);
        if (c.over) debugger_over();
        else debugger_step(1);
        for (int i = 0; i < 10 && !debugger.paused; ++i) debugger_run(SLICE);
        debugger_stop stop{};
        ASSERT_TRUE(debugger_take_stop(stop));
        EXPECT_EQ(stop.kind, DEBUG_STOP_STEP);
        EXPECT_EQ(cpu.PC, c.pc_after);
        EXPECT_EQ(cpu.SP, c.sp_after);
        EXPECT_EQ(cpu.A, c.a_after);
    }
}

TEST_F(DebuggerTest, OverARecursiveCallWaitsForItsOwnReturn) {
    debugger_set_breakpoint(0x0132);  // the recursion's CALL, first reached with B = 2
    run_to_stop();
    ASSERT_EQ(cpu.B, 0x02);
    ASSERT_EQ(cpu.SP, 0x4FFE);
    debugger_remove_breakpoint(0x0132);
    debugger_over();
    // The RET after the call is reached deeper first (SP 4FFCh); only the return
    // with this level's SP ends the step.
    const debugger_stop stop = run_to_stop();
    EXPECT_EQ(stop.kind, DEBUG_STOP_STEP);
    EXPECT_EQ(cpu.PC, 0x0135);
    EXPECT_EQ(cpu.SP, 0x4FFE);
    EXPECT_EQ(cpu.B, 0x00);
}

TEST_F(DebuggerTest, ABreakpointInsideACallSteppedOverStopsThere) {
    cpu.PC = 0x0105;
    cpu.SP = STACK;
    cpu.A = 5;
    debugger_set_breakpoint(0x0121);
    debugger_over();
    const debugger_stop stop = run_to_stop();
    EXPECT_EQ(stop.kind, DEBUG_STOP_BREAKPOINT);
    EXPECT_EQ(cpu.PC, 0x0121);
    EXPECT_EQ(cpu.A, 0x04);
    // The over was given up: without the breakpoint, going on runs to the end.
    debugger_remove_breakpoint(0x0121);
    debugger_continue();
    for (int i = 0; i < 10; ++i) debugger_run(SLICE);
    EXPECT_FALSE(debugger.paused);
}

TEST_F(DebuggerTest, WatchStopsAfterTheInstructionThatChangesAWatchedByte) {
    ram[0x4001] = 0x77;
    debugger_add_watch(0x3FFF, 3);  // 3FFFh-4001h; STA 4000 writes the middle one
    const debugger_stop stop = run_to_stop();
    EXPECT_EQ(stop.kind, DEBUG_STOP_WATCH);
    EXPECT_EQ(stop.address, 0x4000);
    EXPECT_EQ(stop.old_value, 0x00);
    EXPECT_EQ(stop.new_value, 0x04);
    EXPECT_EQ(cpu.PC, 0x010B);  // after the STA
    // The stack is not watched: the CALLs before the STA did not stop.
    // A breakpoint still counts while watching.
    debugger_set_breakpoint(0x0120);
    debugger_continue();
    const debugger_stop next = run_to_stop();
    EXPECT_EQ(next.kind, DEBUG_STOP_BREAKPOINT);
    EXPECT_EQ(cpu.A, 0x04);
}

TEST_F(DebuggerTest, BytesChangedFromOutsideTheMachineAreNoWrite) {
    debugger_add_watch(0x4000, 1);
    debugger_set_breakpoint(0x0105);
    run_to_stop();
    ram[0x4000] = 0x55;  // a load or a poke while paused
    debugger_continue();
    const debugger_stop stop = run_to_stop();
    EXPECT_EQ(stop.kind, DEBUG_STOP_WATCH);
    EXPECT_EQ(stop.old_value, 0x55);
    EXPECT_EQ(stop.new_value, 0x04);
}

TEST_F(DebuggerTest, PausedMachineTimeStandsStillAndAResetStaysPaused) {
    debugger_pause();
    debugger_stop stop{};
    ASSERT_TRUE(debugger_take_stop(stop));
    EXPECT_EQ(stop.kind, DEBUG_STOP_PAUSE);
    const int64_t time = cpu.cycles;
    EXPECT_EQ(debugger_run(SLICE), 0);
    EXPECT_EQ(cpu.cycles, time);
    EXPECT_EQ(cpu.PC, ORIGIN);

    machine.reset_requested = 1;
    EXPECT_EQ(debugger_run(SLICE), 0);
    EXPECT_TRUE(debugger.paused);
    EXPECT_EQ(cpu.PC, ROM_START);
    EXPECT_EQ(machine.reset_requested, 0);
    EXPECT_FALSE(debugger_take_stop(stop));
}

TEST_F(DebuggerTest, StepEndsEarlyAtABreakpointButNeverOnItsFirstInstruction) {
    debugger_set_breakpoint(0x0100);
    debugger_set_breakpoint(0x0108);
    debugger_step(0x20);
    debugger_stop stop{};
    ASSERT_TRUE(debugger_take_stop(stop));
    EXPECT_EQ(stop.kind, DEBUG_STOP_BREAKPOINT);
    EXPECT_EQ(cpu.PC, 0x0108);
}

TEST_F(DebuggerTest, BreakpointsAreSetOnceAndRemovedByAddress) {
    EXPECT_TRUE(debugger_set_breakpoint(0x0120));
    EXPECT_FALSE(debugger_set_breakpoint(0x0120));
    EXPECT_TRUE(debugger_set_breakpoint(0x0010));
    EXPECT_TRUE(debugger_remove_breakpoint(0x0120));
    EXPECT_FALSE(debugger_remove_breakpoint(0x0120));
    ASSERT_EQ(debugger.breakpoints.size(), 1u);
    EXPECT_EQ(debugger.breakpoints[0].address, 0x0010);
    // Only the one left stops the program: at the RST's target.
    const debugger_stop stop = run_to_stop();
    EXPECT_EQ(stop.address, 0x0010);
    debugger_clear_breakpoints();
    debugger_continue();
    for (int i = 0; i < 10; ++i) debugger_run(SLICE);
    EXPECT_FALSE(debugger.paused);
}

TEST_F(DebuggerTest, EveryKindOfWatchStopsAfterTheAccess) {
    struct case_ {
        const char *what;
        std::vector<uint8_t> code;  // at 0200h, then HLT
        uint16_t start;
        uint32_t count;
        bool reads;
        uint16_t address;           // the access that stops
        bool read;
        uint8_t value;
        int old_value;              // of a write to memory, else -1
        uint16_t instruction;
    };
    const case_ cases[] = {
        {"a store of the value already there", {0x3E, 0x07, 0x32, 0x00, 0x30}, 0x3000, 1, false,
         0x3000, false, 0x07, 0x07, 0x0202},
        {"a read with a read watch", {0x3A, 0x00, 0x30}, 0x3000, 1, true, 0x3000, true, 0x07, -1, 0x0200},
        {"a read passes a write watch; the store after it stops", {0x3A, 0x00, 0x30, 0x32, 0x00, 0x30}, 0x3000, 1,
         false, 0x3000, false, 0x07, 0x07, 0x0203},
        {"a byte inside a longer watch, by MOV M", {0x21, 0x05, 0x30, 0x36, 0x42}, 0x3000, 0x10, false,
         0x3005, false, 0x42, 0x00, 0x0203},
        {"the stack: a PUSH", {0x31, 0x02, 0x30, 0x06, 0x99, 0xC5}, 0x3001, 1, false, 0x3001, false, 0x99, 0x00,
         0x0205},
        {"the display controller's command register", {0x3E, 0x80, 0x32, 0x01, 0xC0}, 0xC001, 1, false,
         0xC001, false, 0x80, -1, 0x0202},
        {"the same register through its twin address", {0x3E, 0x80, 0x32, 0x01, 0xD0}, 0xC001, 1, false,
         0xD001, false, 0x80, -1, 0x0202},
        {"the DMA address register", {0x3E, 0xD0, 0x32, 0x04, 0xE0}, 0xE004, 1, false, 0xE004, false, 0xD0, -1,
         0x0202},
        {"the tape line", {0x3E, 0x01, 0x32, 0x02, 0x80}, 0x8002, 1, false, 0x8002, false, 0x01, -1, 0x0202},
        {"the keyboard's return lines, read", {0x3A, 0x01, 0x80}, 0x8001, 1, true, 0x8001, true, 0xFF, -1, 0x0200},
        {"the seconds counter, read as a word", {0x2A, 0xFE, 0xFF}, 0xFFFE, 2, true, 0xFFFE, true, 0x00, -1,
         0x0200},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::memcpy(ram + 0x0200, c.code.data(), c.code.size());
        ram[0x0200 + c.code.size()] = 0x76;
        ram[0x3000] = 0x07;
        keyboard_reset();  // no key down: the return lines read FFh
        cpu.PC = 0x0200;
        debugger_add_watch(c.start, c.count, c.reads);
        const debugger_stop stop = run_to_stop();
        EXPECT_EQ(stop.kind, DEBUG_STOP_WATCH);
        EXPECT_EQ(stop.address, c.address);
        EXPECT_EQ(stop.read, c.read);
        EXPECT_EQ(stop.new_value, c.value);
        if (c.old_value >= 0) {
            EXPECT_EQ(stop.old_value, c.old_value);
        }
        EXPECT_EQ(stop.instruction, c.instruction);
        // Stopped after the instruction.
        EXPECT_EQ(cpu.PC, uint16_t(c.instruction + instruction_length(c.instruction)));
    }
}

TEST_F(DebuggerTest, WatchesComeOffAndThenCostNothing) {
    debugger_add_watch(0x4000, 1);
    debugger_add_watch(0x4FFE, 2, true);
    EXPECT_TRUE(cpu_debug_active());
    EXPECT_TRUE(debugger_remove_watch(0x4000));
    EXPECT_FALSE(debugger_remove_watch(0x4000));
    EXPECT_EQ(cpu_watch_map[0x4000], 0);
    EXPECT_EQ(cpu_watch_map[0x4FFF], CPU_WATCH_READ | CPU_WATCH_WRITE);
    debugger_clear_watches();
    EXPECT_FALSE(cpu_debug_active());
    for (int i = 0; i < 10; ++i) debugger_run(SLICE);
    EXPECT_FALSE(debugger.paused);
    EXPECT_EQ(cpu.PC, 0x0117);
}

TEST_F(DebuggerTest, AConditionalBreakpointStopsOnlyWhereItsConditionHolds) {
    struct case_ {
        uint16_t address;
        const char *condition;
        uint8_t a, b;
        uint16_t sp;
    };
    // 0120 is reached with A = 5 (CALL), then 4 (CNZ, after the STA stored 4); 0130
    // with A = 4 and B = 3, 2, 1, one level of the recursion deeper each time.
    const case_ cases[] = {
        {0x0120, "A == 4", 0x04, 0x00, 0x4FFE},
        {0x0120, "[4000] == 4 && A != 5", 0x04, 0x00, 0x4FFE},
        {0x0130, "B == 1", 0x04, 0x01, 0x4FFA},
        {0x0130, "SP < 4FFE && B != 1", 0x04, 0x02, 0x4FFC},
        {0x0130, "B == 2 || B == 1", 0x04, 0x02, 0x4FFC},
        {0x0130, "w[SP] == 0135 && Z == 0", 0x04, 0x02, 0x4FFC},
    };
    for (const int64_t slice : {SLICE, int64_t(1)}) {
        for (const case_ &c : cases) {
            SCOPED_TRACE(c.condition);
            SetUp();
            debugger_condition condition;
            condition_error error;
            ASSERT_TRUE(condition_parse(c.condition, condition, error));
            debugger_set_breakpoint(c.address, &condition);
            for (int i = 0; i < 100000 && !debugger.paused; ++i) debugger_run(slice);
            debugger_stop stop{};
            ASSERT_TRUE(debugger_take_stop(stop));
            EXPECT_EQ(stop.kind, DEBUG_STOP_BREAKPOINT);
            EXPECT_EQ(cpu.PC, c.address);
            EXPECT_EQ(cpu.A, c.a);
            EXPECT_EQ(cpu.B, c.b);
            EXPECT_EQ(cpu.SP, c.sp);
        }
    }
}

TEST_F(DebuggerTest, AConditionThatNeverHoldsLeavesTheRunAsItWas) {
    while (cpu.PC != 0x0117) machine_run(1);
    const int64_t arrival = cpu.cycles;
    SetUp();
    debugger_condition condition;
    condition_error error;
    ASSERT_TRUE(condition_parse("A == 77", condition, error));
    debugger_set_breakpoint(0x0120, &condition);
    debugger_set_breakpoint(0x0117);
    const debugger_stop stop = run_to_stop();
    EXPECT_EQ(stop.address, 0x0117);
    EXPECT_EQ(cpu.cycles, arrival);
    // Set again without one, it stops every time.
    EXPECT_TRUE(debugger_set_breakpoint(0x0120));
    EXPECT_FALSE(debugger_set_breakpoint(0x0120));
    EXPECT_FALSE(debugger.breakpoints[0].conditional);
}

TEST_F(DebuggerTest, OutRunsUntilTheCurrentRoutineReturnsToItsCaller) {
    struct case_ {
        const char *what;
        uint16_t stop_at;  // a breakpoint whose condition puts the machine inside a routine
        const char *condition;
        std::vector<uint16_t> returns;  // PC after each out, one level up each time
        std::vector<uint16_t> stacks;   // and SP
    };
    const case_ cases[] = {
        {"a plain call", 0x0121, "A == 4", {0x0108}, {0x5000}},
        {"a call at the top of a recursion, through the calls it makes", 0x0130, "B == 3", {0x0117}, {0x5000}},
        {"the deepest level of the recursion, level by level", 0x0131, "B == 0",
         {0x0135, 0x0135, 0x0117}, {0x4FFC, 0x4FFE, 0x5000}},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        debugger_condition condition;
        condition_error error;
        ASSERT_TRUE(condition_parse(c.condition, condition, error));
        debugger_set_breakpoint(c.stop_at, &condition);
        run_to_stop();
        debugger_remove_breakpoint(c.stop_at);
        for (size_t level = 0; level < c.returns.size(); ++level) {
            debugger_out();
            const debugger_stop stop = run_to_stop();
            EXPECT_EQ(stop.kind, DEBUG_STOP_OUT) << level;
            EXPECT_EQ(cpu.PC, c.returns[level]) << level;
            EXPECT_EQ(cpu.SP, c.stacks[level]) << level;
        }
    }
}

TEST_F(DebuggerTest, OutPassesThePopsOfTheRoutineItself) {
    // Inside the routine at 0140, called from 0114 (its return address 0117 on the
    // stack): PUSH B, then a call and the POP B before its RET.
    cpu.PC = 0x0140;
    cpu.SP = 0x4FFE;
    ram[0x4FFE] = 0x17;
    ram[0x4FFF] = 0x01;
    debugger_step(1);
    ASSERT_EQ(cpu.SP, 0x4FFC);
    debugger_out();
    const debugger_stop stop = run_to_stop();
    EXPECT_EQ(stop.kind, DEBUG_STOP_OUT);
    EXPECT_EQ(cpu.PC, 0x0117);
    EXPECT_EQ(cpu.SP, 0x5000);
}

TEST_F(DebuggerTest, InThe8080ModelOverAndOutKnowTheCallAndReturnAliases) {
    // 0400  DDh 0410 (CALL)   0403  HLT
    // 0410  INR A             0411  D9h (RET)
    const uint8_t caller[] = {0xDD, 0x10, 0x04, 0x76};
    const uint8_t routine[] = {0x3C, 0xD9};
    std::memcpy(ram + 0x0400, caller, sizeof caller);
    std::memcpy(ram + 0x0410, routine, sizeof routine);
    cpu_set_model(CPU_8080);
    cpu.SP = STACK;
    cpu.PC = 0x0400;
    debugger_over();
    debugger_stop stop = run_to_stop();
    EXPECT_EQ(stop.kind, DEBUG_STOP_STEP);
    EXPECT_EQ(cpu.PC, 0x0403);
    EXPECT_EQ(cpu.A, 0x01);

    cpu.PC = 0x0400;
    debugger_step(1);
    ASSERT_EQ(cpu.PC, 0x0410);
    debugger_out();
    stop = run_to_stop();
    EXPECT_EQ(stop.kind, DEBUG_STOP_OUT);
    EXPECT_EQ(cpu.PC, 0x0403);
    EXPECT_EQ(cpu.SP, STACK);
    cpu_set_model(CPU_SETTLED);
}

TEST_F(DebuggerTest, GoStopsOnceAndAnyStopOnTheWayEndsIt) {
    // 0120 is reached twice; the go stops at the first only.
    debugger_go(0x0120);
    debugger_stop stop = run_to_stop();
    EXPECT_EQ(stop.kind, DEBUG_STOP_GO);
    EXPECT_EQ(cpu.PC, 0x0120);
    EXPECT_EQ(cpu.A, 0x05);
    EXPECT_FALSE(cpu_breakpoint_at(0x0120));
    debugger_continue();
    for (int i = 0; i < 10; ++i) debugger_run(SLICE);
    EXPECT_FALSE(debugger.paused);
    EXPECT_EQ(cpu.PC, 0x0117);

    // A breakpoint before the go's address stops first, and the go is given up.
    SetUp();
    debugger_set_breakpoint(0x0108);
    debugger_go(0x0112);
    stop = run_to_stop();
    EXPECT_EQ(stop.kind, DEBUG_STOP_BREAKPOINT);
    EXPECT_FALSE(cpu_breakpoint_at(0x0112));
    debugger_continue();
    for (int i = 0; i < 10; ++i) debugger_run(SLICE);
    EXPECT_FALSE(debugger.paused);

    // A go to a user's breakpoint leaves the breakpoint set.
    SetUp();
    debugger_set_breakpoint(0x0120);
    debugger_go(0x0120);
    stop = run_to_stop();
    EXPECT_EQ(stop.kind, DEBUG_STOP_GO);
    EXPECT_TRUE(cpu_breakpoint_at(0x0120));
}

}  // namespace
