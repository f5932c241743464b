// The trace file: its lines against the same program run in single steps, a
// name that is taken, and a write that fails half-way.
#include "debug/trace.h"
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "asm/symbols.h"
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "cpu/disasm.h"
#include "debug/debugger.h"
#include "machine/machine.h"
#include "machine/monitor.h"
#include "tape/tape.h"

namespace {

// 0100  LXI SP,5000   0103  MVI B,03   0105  CALL 0110   0108  DCR B
// 0109  JNZ 0105      010C  HLT
// 0110  INR A         0111  RET
// 0200  INR A         0201  JMP 0200
const uint8_t program[] = {0x31, 0x00, 0x50, 0x06, 0x03, 0xCD, 0x10, 0x01, 0x05, 0xC2, 0x05, 0x01, 0x76};
const uint8_t routine[] = {0x3C, 0xC9};
const uint8_t endless[] = {0x3C, 0xC3, 0x00, 0x02};
constexpr uint16_t HALT = 0x010C;

std::vector<std::string> lines_of(const char *path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(ram, 0, sizeof ram);
        std::memcpy(ram + 0x0100, program, sizeof program);
        std::memcpy(ram + 0x0110, routine, sizeof routine);
        std::memcpy(ram + 0x0200, endless, sizeof endless);
        cpu = cpu_state{};
        cpu_init();
        cpu.PC = 0x0100;
        machine.reset_requested = 0;
        tape.auto_mode = false;
        debugger_reset();
        std::remove("trace.txt");
    }
    void TearDown() override {
        uint64_t lines;
        trace_stop(lines);
        debugger_reset();
        std::remove("trace.txt");
    }
};

TEST_F(TraceTest, ALineForEveryInstructionAsSingleStepsSeeIt) {
    // The lines single steps give: time and registers after each instruction, its
    // listing as disasm gives it before it runs.
    std::vector<std::string> expected;
    while (cpu.PC != HALT) {
        char listing[64], line[256];
        const uint16_t pc = cpu.PC;
        cpu.PC = uint16_t(pc + 1);  // no branch mark, as in a listing away from PC
        disassemble(listing, pc);
        cpu.PC = pc;
        debugger_step(1);
        std::snprintf(line, sizeof line, "%14lld  %-32s A=%02X F=%02X BC=%04X DE=%04X HL=%04X SP=%04X",
                      static_cast<long long>(cpu.cycles), listing, cpu.A, cpu.F, cpu.BC, cpu.DE, cpu.HL, cpu.SP);
        expected.push_back(line);
    }
    ASSERT_EQ(expected.size(), 1u + 1u + 3u * 5u);
    EXPECT_EQ(expected[0], "            10  0100: 310050 LXI  SP, 5000       A=00 F=00 BC=0000 DE=0000 HL=0000 SP=5000");

    // The same program traced in the run's slices, with a breakpoint on the way.
    SetUp();
    ASSERT_EQ(trace_start("trace.txt"), 0);
    debugger_set_breakpoint(HALT);
    debugger_set_breakpoint(0x0111);
    for (int i = 0; i < 100 && cpu.PC != HALT; ++i) {
        debugger_continue();
        debugger_run(7);
    }
    uint64_t lines = 0;
    EXPECT_EQ(trace_stop(lines), 0);
    EXPECT_EQ(lines, expected.size());
    EXPECT_EQ(lines_of("trace.txt"), expected);
}

TEST_F(TraceTest, CodeThatChangesItselfIsListedAsItRuns) {
    // 0300  MVI A,01   0302  INR A   0303  STA 0301   0306  JMP 0300: each pass
    // stores the MVI's next operand.
    const uint8_t changing[] = {0x3E, 0x01, 0x3C, 0x32, 0x01, 0x03, 0xC3, 0x00, 0x03};
    std::memcpy(ram + 0x0300, changing, sizeof changing);
    cpu.PC = 0x0300;
    ASSERT_EQ(trace_start("trace.txt"), 0);
    debugger_step(12);
    uint64_t lines;
    trace_stop(lines);
    std::vector<std::string> moves;
    for (const std::string &line : lines_of("trace.txt"))
        if (line.find("0300: ") != std::string::npos) moves.push_back(line.substr(16, 23));
    EXPECT_EQ(moves, (std::vector<std::string>{"0300: 3E01   MVI  A, 01", "0300: 3E02   MVI  A, 02",
                                                "0300: 3E03   MVI  A, 03"}));
}

TEST_F(TraceTest, TargetsAreNamedByTheirSymbols) {
    symbols_set({{"TICK", 0x0110}});
    ASSERT_EQ(trace_start("trace.txt"), 0);
    debugger_step(3);
    uint64_t lines;
    trace_stop(lines);
    symbols_clear();
    const std::vector<std::string> traced = lines_of("trace.txt");
    ASSERT_EQ(traced.size(), 3u);
    EXPECT_NE(traced[2].find("0105: CD1001 CALL TICK"), std::string::npos) << traced[2];
}

TEST_F(TraceTest, ATakenNameIsNeverOverwritten) {
    std::FILE *file = std::fopen("trace.txt", "w");
    std::fputs("mine\n", file);
    std::fclose(file);
    EXPECT_EQ(trace_start("trace.txt"), EEXIST);
    EXPECT_FALSE(trace_running());
    EXPECT_EQ(lines_of("trace.txt"), std::vector<std::string>{"mine"});
}

TEST_F(TraceTest, AFailedWriteEndsTheTraceAndKeepsWhatWasWritten) {
    // A file size limit makes the writes fail as a full disk would.
    constexpr rlim_t LIMIT = 3 * TRACE_BUFFER_SIZE;
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = LIMIT;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    ASSERT_EQ(trace_start("trace.txt"), 0);
    cpu.PC = 0x0200;
    for (int i = 0; i < 1000 && trace_running(); ++i) debugger_run(10000);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(trace_running());
    int error = 0;
    std::string path;
    uint64_t lines = 0;
    ASSERT_TRUE(trace_take_failure(error, path, lines));
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(path, "trace.txt");
    EXPECT_FALSE(trace_take_failure(error, path, lines));
    // Whole buffers went out before the limit; the lines counted are those.
    const std::vector<std::string> kept = lines_of("trace.txt");
    EXPECT_GT(lines, 0u);
    EXPECT_EQ(kept.size(), lines);
    // The machine ran on without the trace.
    EXPECT_FALSE(debugger.paused);
}

}  // namespace
