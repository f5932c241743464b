// The debugger's console commands: what they answer, what they change, and how a
// stop is shown.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "app/debug_commands.h"
#include "app/shell.h"
#include "asm/symbols.h"
#include "bus/bus.h"
#include "console/commands.h"
#include "console_support.h"
#include "cpu/cpu.h"
#include "debug/debugger.h"
#include "debug/trace.h"
#include "machine/keyboard.h"
#include "machine/monitor.h"
#include "state/rewind.h"
#include "tape/tape.h"
#include "text/cp866.h"

namespace {

class DebugCommands : public testing::Test {
protected:
    void SetUp() override {
        reset_console_grid();
        console.visible = false;
        std::memset(ram, 0, sizeof ram);
        cpu = cpu_state{};
        cpu_init();
        machine.reset_requested = 0;
        tape.auto_mode = false;
        debugger_reset();
    }
    void TearDown() override {
        debugger_reset();
        symbols_clear();
        console.visible = false;
    }
    // Every row from first on that holds text.
    std::string rows_from(int first) {
        std::string text;
        for (int row = first; row < console.rows; ++row) {
            const std::string line = console_row_trimmed(row);
            if (line.empty()) break;
            text += line + "\n";
        }
        return text;
    }
};

TEST_F(DebugCommands, RegsShowsAndSetsEveryRegisterByName) {
    cpu.PC = 0xF86C;
    cpu.SP = 0x76CF;
    cpu.PSW = 0x12D5;  // S Z AC P CY all set
    cpu.BC = 0x3456;
    cpu.DE = 0x789A;
    cpu.HL = 0xBCDE;
    cpu.interrupts_enabled = 1;
    console_execute("regs");
    EXPECT_EQ(rows_from(0),
              "PC=F86C SP=76CF AF=12D5 BC=3456 DE=789A HL=BCDE\n"
              "S=1 Z=1 AC=1 P=1 CY=1 EI=1\n");

    struct case_ {
        const char *line;
        uint16_t cpu_state::*pair;
        uint16_t expected;
    };
    const case_ cases[] = {
        {"regs a 7f", &cpu_state::PSW, 0x7FD5}, {"regs F 02", &cpu_state::PSW, 0x7F02},
        {"regs B 01", &cpu_state::BC, 0x0156},  {"regs c ff", &cpu_state::BC, 0x01FF},
        {"regs D 0", &cpu_state::DE, 0x009A},   {"regs E 1", &cpu_state::DE, 0x0001},
        {"regs H 80", &cpu_state::HL, 0x80DE},  {"regs L 8", &cpu_state::HL, 0x8008},
        {"regs BC 1234", &cpu_state::BC, 0x1234}, {"regs de FFFF", &cpu_state::DE, 0xFFFF},
        {"regs HL 0", &cpu_state::HL, 0x0000},  {"regs SP 5000", &cpu_state::SP, 0x5000},
        {"regs pc 100", &cpu_state::PC, 0x0100},
    };
    for (const case_ &c : cases) {
        console_execute(c.line);
        EXPECT_EQ(cpu.*c.pair, c.expected) << c.line;
    }
}

// cpu alone says the model, cpu with one sets it; regs says when it is the 8080
// and when that is halted.
TEST_F(DebugCommands, CpuChoosesTheModelAndRegsShowsIt) {
    console_execute("cpu");
    EXPECT_EQ(rows_from(0), "cpu settled\n");
    reset_console_grid();
    console_execute("cpu 8080");
    EXPECT_EQ(rows_from(0), "cpu 8080\n");
    EXPECT_EQ(cpu_get_model(), CPU_8080);
    for (const char *wrong : {"cpu z80", "cpu 8080 settled", "cpu SETTLED"}) {
        reset_console_grid();
        console_execute(wrong);
        EXPECT_EQ(console_row_trimmed(0), find_command("cpu")->usage) << wrong;
        EXPECT_EQ(cpu_get_model(), CPU_8080) << wrong;
    }
    reset_console_grid();
    cpu.halted = 1;
    console_execute("regs");
    EXPECT_EQ(console_row_trimmed(1), "S=0 Z=0 AC=0 P=0 CY=0 EI=0 CPU=8080 HALT");
    reset_console_grid();
    console_execute("cpu settled");
    console_execute("regs");
    EXPECT_EQ(console_row_trimmed(2), "S=0 Z=0 AC=0 P=0 CY=0 EI=0");
}

TEST_F(DebugCommands, BadInputGetsTheUsageLine) {
    struct case_ {
        const char *line;
        const char *command;
    };
    const case_ cases[] = {
        {"regs X 1", "regs"},  {"regs A 100", "regs"}, {"regs PC 10000", "regs"}, {"regs A", "regs"},
        {"regs A zz", "regs"}, {"break 10000", "break"}, {"break G", "break"}, {"step 0", "step"},
        {"step -1", "step"},   {"step 10000", "step"},  {"mem", "mem"},        {"mem 12345", "mem"},
        {"mem 0 0", "mem"},    {"watch 0 0", "watch"},  {"watch FFFF 2", "watch"}, {"poke 0 100", "poke"},
        {"poke 0", "poke"},    {"poke 10000 1", "poke"},
        {"pause x", "pause"},  {"cont x", "cont"},     {"over 1", "over"},     {"out 1", "out"},
        {"go", "go"},          {"go 10000", "go"},     {"go 1 2", "go"},       {"step 1 2", "step"},
        {"break 100 200", "break"}, {"break 100 if", "break"}, {"break clear x", "break"},
        {"break -100 x", "break"}, {"watch 100 1 2", "watch"}, {"regs A 1 2", "regs"}, {"mem 0 1 2", "mem"},
    };
    for (const case_ &c : cases) {
        reset_console_grid();
        const cpu_state before = cpu;
        console_execute(c.line);
        EXPECT_EQ(console_row_trimmed(0), find_command(c.command)->usage) << c.line;
        EXPECT_EQ(std::memcmp(&before, &cpu, sizeof cpu), 0) << c.line;
    }
    EXPECT_TRUE(debugger.breakpoints.empty());
    EXPECT_TRUE(debugger.watches.empty());
    EXPECT_FALSE(debugger.paused);
    EXPECT_FALSE(debugger.target.active);
    EXPECT_FALSE(debugger.out_running);
    EXPECT_EQ(ram[0], 0);
}

TEST_F(DebugCommands, BreakTakesAConditionAndSaysWhereOneIsWrong) {
    console_execute("break 120 if A == 5 && [HL] != 0");
    console_execute("break 130");
    const std::string header = cp866("точки останова:");
    EXPECT_EQ(rows_from(0), header + "\n  0120 if A == 5 && [HL] != 0\n" + header +
                                "\n  0120 if A == 5 && [HL] != 0\n  0130\n");
    reset_console_grid();
    console_execute("break 140 if A == 5 &&");
    EXPECT_EQ(rows_from(0), std::string(cp866("условие, знак 10: ожидается регистр, флаг, число или [адрес]")) +
                                "\nA == 5 &&\n         ^\n");
    EXPECT_EQ(debugger.breakpoints.size(), 2u);
    EXPECT_TRUE(console_last_command_failed());  // a script's line fails on it
}

TEST_F(DebugCommands, RegsMarksWhatChangedSinceTheMachineLastWentOn) {
    // 0100  MVI A,01   0102  STA 2000   0105  JMP 0100
    const uint8_t loop[] = {0x3E, 0x01, 0x32, 0x00, 0x20, 0xC3, 0x00, 0x01};
    std::memcpy(ram + 0x0100, loop, sizeof loop);
    cpu.PC = 0x0100;
    cpu.SP = 0x5000;
    cpu.F = FLAG_Z | 0x02;
    console_execute("regs");  // nothing has run from a stop yet
    EXPECT_EQ(rows_from(0), "PC=0100 SP=5000 AF=0042 BC=0000 DE=0000 HL=0000\nS=0 Z=1 AC=0 P=0 CY=0 EI=0\n");
    struct case_ {
        const char *line;
        const char *registers;
        const char *flags;
    };
    const case_ cases[] = {
        {"step", "PC=0102* SP=5000 AF=0142* BC=0000 DE=0000 HL=0000", "S=0 Z=1 AC=0 P=0 CY=0 EI=0"},
        {"step", "PC=0105* SP=5000 AF=0142 BC=0000 DE=0000 HL=0000", "S=0 Z=1 AC=0 P=0 CY=0 EI=0"},
        {"regs F 95", "PC=0105* SP=5000 AF=0195* BC=0000 DE=0000 HL=0000", "S=1* Z=0* AC=1* P=1* CY=1* EI=0"},
        {"step", "PC=0100* SP=5000 AF=0195 BC=0000 DE=0000 HL=0000", "S=1 Z=0 AC=1 P=1 CY=1 EI=0"},
    };
    for (const case_ &c : cases) {
        console_execute(c.line);
        reset_console_grid();
        console_execute("regs");
        EXPECT_EQ(console_row_trimmed(0), c.registers) << c.line;
        EXPECT_EQ(console_row_trimmed(1), c.flags) << c.line;
    }
}

TEST_F(DebugCommands, MemShowsHexAndTheScreensCharacters) {
    const uint8_t bytes[] = {'H', 'I', 0x60, 0x61, 0x7F, 0x10, 0x0A, 0x00, 0xC8, 0x20, '0', '9', 0x08, 0x0D, 0x3F, 0x7E};
    std::memcpy(ram + 0x1234, bytes, sizeof bytes);
    ram[0x1244] = 0x41;
    console_execute("mem 1234 11");
    // Codes the console's font has no glyph for (the quarter mosaics 08h, 0Dh) show as ".".
    const std::string expected_chars = std::string("HI") + cp866("ЮА█─▐") + " H 09..?" + cp866("Ч");
    EXPECT_EQ(console_row_trimmed(0), "1234 48496061 7F100A00 C8203039 080D3F7E " + expected_chars);
    EXPECT_EQ(console_row_trimmed(1), "1244 41" + std::string(34, ' ') + "A");
    EXPECT_EQ(console_row_trimmed(2), "");
}

TEST_F(DebugCommands, PokeWritesIntoTheRomAreaToo) {
    console_execute("poke FFFE 1 2 3");
    EXPECT_EQ(ram[0xFFFE], 1);
    EXPECT_EQ(ram[0xFFFF], 2);
    EXPECT_EQ(ram[0x0000], 3);  // the address wraps as the processor's do
}

TEST_F(DebugCommands, BreakAndWatchListSetAndRemove) {
    console_execute("break F803");
    console_execute("break 100");
    EXPECT_EQ(console_row_trimmed(1), std::string(cp866("точки останова:")) + " F803 0100");
    console_execute("break -F803");
    EXPECT_EQ(console_row_trimmed(2), std::string(cp866("точки останова:")) + " 0100");
    console_execute("break clear");
    EXPECT_EQ(console_row_trimmed(3), cp866("точек останова нет"));
    console_execute("watch 7600 3");
    EXPECT_EQ(console_row_trimmed(4), std::string(cp866("наблюдение:")) + " 7600-7602");
    console_execute("watch -7600");
    EXPECT_EQ(console_row_trimmed(5), cp866("наблюдений нет"));
}

TEST_F(DebugCommands, AStopOpensTheConsoleWithWhyAndTheLineAtPc) {
    // 0100  MVI A,01   0102  STA 2000   0105  JMP 0100
    const uint8_t loop[] = {0x3E, 0x01, 0x32, 0x00, 0x20, 0xC3, 0x00, 0x01};
    std::memcpy(ram + 0x0100, loop, sizeof loop);
    cpu.PC = 0x0100;
    console_execute("break 105");
    reset_console_grid();
    for (int i = 0; i < 10 && !debugger.paused; ++i) debugger_run(100);
    shell_show_stop();
    EXPECT_TRUE(console.visible);
    EXPECT_EQ(console_row_trimmed(0), cp866("точка останова 0105"));
    EXPECT_EQ(console_row_trimmed(1).substr(0, 4), "0105");
    EXPECT_NE(console_row_trimmed(1).find("JMP"), std::string::npos);
    EXPECT_EQ(shell.disasm_address, 0x0105);

    // step shows the next line; a watch stop says what changed.
    console_execute("step");
    EXPECT_EQ(console_row_trimmed(2).substr(0, 4), "0100");
    console_execute("break clear");
    console_execute("watch 2000");
    ram[0x2000] = 0x55;
    console_execute("cont");
    for (int i = 0; i < 10 && !debugger.paused; ++i) debugger_run(100);
    reset_console_grid();
    shell_show_stop();
    EXPECT_EQ(console_row_trimmed(0), cp866("запись в 2000: 55 -> 01, команда 0102"));
    EXPECT_EQ(console_row_trimmed(1).substr(0, 4), "0105");
}

TEST_F(DebugCommands, OutAndGoRunOnAndSayWhereTheyStopped) {
    // 0100  CALL 0110   0103  JMP 0103
    // 0110  MVI A,07    0112  RET
    const uint8_t program[] = {0xCD, 0x10, 0x01, 0xC3, 0x03, 0x01};
    const uint8_t routine[] = {0x3E, 0x07, 0xC9};
    std::memcpy(ram + 0x0100, program, sizeof program);
    std::memcpy(ram + 0x0110, routine, sizeof routine);
    cpu.PC = 0x0100;
    cpu.SP = 0x5000;
    console_execute("go 110");
    EXPECT_EQ(console_row_trimmed(0), cp866("машина работает до 0110"));
    for (int i = 0; i < 10 && !debugger.paused; ++i) debugger_run(100);
    reset_console_grid();
    shell_show_stop();
    EXPECT_EQ(console_row_trimmed(0), cp866("достигнут адрес 0110"));
    EXPECT_EQ(console_row_trimmed(1).substr(0, 4), "0110");
    console_execute("out");
    EXPECT_EQ(console_row_trimmed(2), cp866("машина работает до возврата из подпрограммы"));
    for (int i = 0; i < 10 && !debugger.paused; ++i) debugger_run(100);
    reset_console_grid();
    shell_show_stop();
    EXPECT_EQ(console_row_trimmed(0), cp866("возврат из подпрограммы"));
    EXPECT_EQ(console_row_trimmed(1).substr(0, 4), "0103");
    EXPECT_EQ(cpu.A, 0x07);
}

TEST_F(DebugCommands, TraceOnAndOffSayTheFileAndItsLines) {
    // 0100  INR A   0101  JMP 0100
    const uint8_t loop[] = {0x3C, 0xC3, 0x00, 0x01};
    std::memcpy(ram + 0x0100, loop, sizeof loop);
    cpu.PC = 0x0100;
    std::remove("loop.txt");
    console_execute("trace on loop");
    EXPECT_EQ(console_row_trimmed(0), cp866("Трасса: loop.txt"));
    console_execute("trace on");  // one at a time
    EXPECT_EQ(console_row_trimmed(1), cp866("трасса в loop.txt, строк: 0"));
    debugger_run(15 * 10);  // ten times round: INR 5 cycles, JMP 10
    console_execute("trace off");
    EXPECT_EQ(console_row_trimmed(2), cp866("Трасса loop.txt: строк 20"));
    console_execute("trace");
    EXPECT_EQ(console_row_trimmed(3), cp866("трасса не ведётся"));
    console_execute("trace on loop.txt");
    EXPECT_EQ(console_row_trimmed(4), cp866("Файл 'loop.txt' уже есть, он остаётся как был"));
    std::remove("loop.txt");

    for (const char *line : {"trace x", "trace on a b", "trace off x", "trace of"}) {
        reset_console_grid();
        console_execute(line);
        EXPECT_EQ(console_row_trimmed(0), find_command("trace")->usage) << line;
    }
    EXPECT_FALSE(trace_running());
}

TEST_F(DebugCommands, ReadWatchesAndTheHistory) {
    // 0100  LDA 8001   0103  STA 2000   0106  JMP 0100
    const uint8_t loop[] = {0x3A, 0x01, 0x80, 0x32, 0x00, 0x20, 0xC3, 0x00, 0x01};
    std::memcpy(ram + 0x0100, loop, sizeof loop);
    cpu.PC = 0x0100;
    keyboard_reset();
    rewind_reset();  // the history is rebuilt from the way back, as the program starts it
    console_execute("history");
    EXPECT_EQ(console_row_trimmed(0), cp866("история пуста"));
    console_execute("watch r 8001");
    console_execute("watch 2000 10");
    EXPECT_EQ(console_row_trimmed(2), std::string(cp866("наблюдение:")) + " r:8001 2000-200F");
    debugger_run(100);
    reset_console_grid();
    shell_show_stop();
    EXPECT_EQ(console_row_trimmed(0), cp866("чтение из 8001: FF, команда 0100"));
    EXPECT_EQ(console_row_trimmed(1).substr(0, 4), "0103");
    console_execute("watch -8001");
    console_execute("cont");
    debugger_run(100);
    reset_console_grid();
    shell_show_stop();
    EXPECT_EQ(console_row_trimmed(0), cp866("запись в 2000: 00 -> FF, команда 0103"));
    console_execute("history 3");  // only two have run
    EXPECT_EQ(console_row_trimmed(2), "0100 0103");
    console_execute("cont");
    debugger_run(100);
    shell_show_stop();
    reset_console_grid();
    console_execute("history 9");
    EXPECT_EQ(console_row_trimmed(0), "0100 0103 0106 0100 0103");
    console_execute("history 2");
    EXPECT_EQ(console_row_trimmed(1), "0100 0103");
    for (const char *line : {"history 0", "history 401", "history 1 2", "watch r", "watch r 2000 0", "watch r 1 2 3"}) {
        reset_console_grid();
        console_execute(line);
        EXPECT_EQ(console_row_trimmed(0), find_command(line[0] == 'h' ? "history" : "watch")->usage) << line;
    }
}

TEST_F(DebugCommands, PauseAndContinue) {
    console_execute("pause");
    EXPECT_TRUE(debugger.paused);
    EXPECT_EQ(console_row_trimmed(0), cp866("машина остановлена"));
    console_execute("cont");
    EXPECT_FALSE(debugger.paused);
}

// Every command that takes an address takes a symbol, with an offset too, and
// the stop line names the symbol.
TEST_F(DebugCommands, AddressesMayBeSymbols) {
    symbols_set({{"LOOP", 0x0100}, {"DATA", 0x2000}});
    const uint8_t loop[] = {0x3E, 0x01, 0x32, 0x00, 0x20, 0xC3, 0x00, 0x01};
    std::memcpy(ram + 0x0100, loop, sizeof loop);
    console_execute("poke data 7 8");
    EXPECT_EQ(ram[0x2000], 7);
    EXPECT_EQ(ram[0x2001], 8);
    console_execute("regs pc LOOP");
    EXPECT_EQ(cpu.PC, 0x0100);
    console_execute("mem DATA+1 1");
    EXPECT_EQ(console_row_trimmed(console.row - 1).substr(0, 7), "2001 08");
    console_execute("disasm LOOP+5 0");
    EXPECT_EQ(shell.disasm_address, 0x0105);
    console_execute("watch DATA 2");
    ASSERT_EQ(debugger.watches.size(), 1u);
    EXPECT_EQ(debugger.watches[0].count, 2u);
    console_execute("watch -DATA");
    EXPECT_TRUE(debugger.watches.empty());

    console_execute("break LOOP+5");
    reset_console_grid();
    for (int i = 0; i < 10 && !debugger.paused; ++i) debugger_run(100);
    shell_show_stop();
    EXPECT_EQ(console_row_trimmed(0), cp866("точка останова 0105 LOOP+5"));
    console_execute("break -loop+5");
    EXPECT_TRUE(debugger.breakpoints.empty());
    console_execute("break NOWHERE");
    EXPECT_EQ(console_row_trimmed(console.row - 1), find_command("break")->usage);
}

}  // namespace
