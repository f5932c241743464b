// The classic CP/M processor diagnostics, run under a minimal CP/M: the BDOS
// print calls at 0005h and the end at 0000h, the program at 0100h and the top of
// its memory below the machine's devices. Each must print in each model what it
// prints there: in the 8080 model what a real 8080 prints. They are test data
// kept beside the source tree (../shared/cpu_tests, or the folder
// RADIOLA_CPU_TESTS names), not part of it; without them the tests say so and skip. The exerciser runs on demand
// (scripts/cpu-exerciser.sh), its billions of instructions too long for every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "bus/bus.h"
#include "cpu/cpu_core.h"
#include "machine/devices.h"

namespace {

const std::string diagnostics_folder = getenv("RADIOLA_CPU_TESTS")
                                           ? std::string(getenv("RADIOLA_CPU_TESTS")) + "/"
                                           : std::string(RADIOLA_SOURCE_DIR) + "/../shared/cpu_tests/";

constexpr uint16_t PROGRAM_START = 0x0100;
constexpr uint16_t WARM_BOOT = 0x0000;  // a jump here ends the program
constexpr uint16_t BDOS = 0x0005;
constexpr uint16_t MEMORY_TOP = 0x7F00;  // what (0006h) gives: the stack starts below
constexpr uint8_t JMP = 0xC3, RET = 0xC9;
constexpr uint8_t PRINT_CHARACTER = 2;  // the character in E
constexpr uint8_t PRINT_STRING = 9;     // the text at DE up to '$'
constexpr int64_t SLICE = 10000000;

bool read_program(const std::string &name, std::vector<uint8_t> &bytes) {
    std::ifstream file(diagnostics_folder + name, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

void bdos_call(std::string &out, bool echo) {
    const size_t printed = out.size();
    if (cpu.C == PRINT_CHARACTER) out += char(cpu.E);
    if (cpu.C == PRINT_STRING)
        for (uint16_t at = cpu.DE; ram[at] != '$'; at++) out += char(ram[at]);
    if (echo) std::cout << out.substr(printed) << std::flush;
}

// Runs the program until it ends or cycle_limit passes; returns what it printed.
std::string run_program(const std::vector<uint8_t> &program, cpu_model model, int64_t cycle_limit,
                        bool echo = false) {
    // A program's stray stores reach the machine's devices (the seconds counter at
    // FFFEh among them); they are put back after it.
    const bus_devices_state devices = bus_devices;
    std::memset(ram, 0, sizeof ram);
    std::copy(program.begin(), program.end(), ram + PROGRAM_START);
    ram[BDOS] = JMP, ram[BDOS + 1] = uint8_t(MEMORY_TOP), ram[BDOS + 2] = uint8_t(MEMORY_TOP >> 8);
    ram[MEMORY_TOP] = RET;
    cpu = cpu_state{};
    cpu_set_model(model);
    cpu.PC = PROGRAM_START;
    cpu.SP = MEMORY_TOP;
    cpu_clear_breakpoints();
    cpu_set_breakpoint(WARM_BOOT, true);
    cpu_set_breakpoint(BDOS, true);
    std::string out;
    while (cpu.cycles < cycle_limit) {
        cpu_run(SLICE);
        if (cpu_last_stop != CPU_STOP_BREAKPOINT) continue;
        if (cpu.PC == WARM_BOOT) break;
        bdos_call(out, echo);
        cpu.PC = uint16_t(ram[cpu.SP] | ram[uint16_t(cpu.SP + 1)] << 8);
        cpu.SP += 2;
    }
    cpu_clear_breakpoints();
    cpu_set_model(CPU_SETTLED);
    bus_devices = devices;
    return out;
}

// What a terminal shows: NUL, CR and BEL leave no mark.
std::string shown(const std::string &printed) {
    std::string text;
    for (char c : printed)
        if (c != '\0' && c != '\r' && c != '\a') text += c;
    return text;
}

constexpr const char *tst8080_prints =
    "MICROCOSM ASSOCIATES 8080/8085 CPU DIAGNOSTIC\n VERSION 1.0  (C) 1980\n\n CPU IS OPERATIONAL";
constexpr const char *preliminary_prints = "8080 Preliminary tests complete";
#define CPUTEST_OPENING                                                                                \
    "\nDIAGNOSTICS II V1.2 - CPU TEST\nCOPYRIGHT (C) 1981 - SUPERSOFT ASSOCIATES\n\n"                   \
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nCPU IS 8080/8085\nBEGIN TIMING TEST\nEND TIMING TEST\n"

struct diagnostic {
    const char *file;
    int64_t cycle_limit;  // several times what it takes
    const char *prints_8080;
    const char *prints_settled;
};

const diagnostic diagnostics[] = {
    {"TST8080.COM", 1000000, tst8080_prints, tst8080_prints},
    {"8080PRE.COM", 1000000, preliminary_prints, preliminary_prints},
    // The settled model clears bit 1 of F (its subtract flag) on an INR, where an 8080 holds it at 1.
    {"CPUTEST.COM", 1000000000, CPUTEST_OPENING "CPU TESTS OK\n",
     CPUTEST_OPENING "\nCPU FAILED: \nERROR COUNT 0001H\n\nINSTRUCTION SEQUENCE WAS 040000H\n"
                     "REGISTER f CONTAINS 00H\nBUT SHOULD CONTAIN 02H\n"
                     "REGISTER VALUE BEFORE INSTRUCTION SEQUENCE WAS 16H\nTEST NUMBER  000BH\n\n"},
};

TEST(CpuDiagnostics, ShortDiagnosticsPrintWhatEachModelPrints) {
    for (const diagnostic &d : diagnostics) {
        SCOPED_TRACE(d.file);
        std::vector<uint8_t> program;
        if (!read_program(d.file, program)) GTEST_SKIP() << "no " << diagnostics_folder << d.file << ": not run";
        for (cpu_model model : {CPU_8080, CPU_SETTLED}) {
            SCOPED_TRACE(cpu_model_name(model));
            EXPECT_EQ(shown(run_program(program, model, d.cycle_limit)),
                      model == CPU_8080 ? d.prints_8080 : d.prints_settled);
        }
    }
}

// The CRCs the exerciser's source lists for real silicon, one per group in
// its order ("db 014h, 047h, 04Bh, 0A6h ; expected crc" gives "14474ba6").
std::vector<std::string> expected_crcs() {
    std::ifstream source(diagnostics_folder + "8080EXM.MAC");
    std::vector<std::string> crcs;
    for (std::string line; std::getline(source, line);) {
        if (line.find("expected crc") == std::string::npos) continue;
        unsigned bytes[4];
        if (sscanf(line.c_str(), " db %xh, %xh, %xh, %xh", &bytes[0], &bytes[1], &bytes[2], &bytes[3]) != 4) continue;
        char crc[9];
        snprintf(crc, sizeof crc, "%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
        crcs.push_back(crc);
    }
    return crcs;
}

// 8080EXM in the 8080 model: every group passes with the CRC of its source.
// Run by scripts/cpu-exerciser.sh.
TEST(CpuDiagnostics, DISABLED_ExerciserPassesEveryGroup) {
    std::vector<uint8_t> program;
    if (!read_program("8080EXM.COM", program)) GTEST_SKIP() << "no " << diagnostics_folder << "8080EXM.COM: not run";
    const std::vector<std::string> crcs = expected_crcs();
    ASSERT_EQ(crcs.size(), 25u) << "the groups in 8080EXM.MAC";
    const std::string out = run_program(program, CPU_8080, INT64_MAX, true);
    size_t at = 0;
    for (const std::string &crc : crcs) {
        SCOPED_TRACE(crc);
        const size_t pass = out.find("PASS! crc is:" + crc, at);
        ASSERT_NE(pass, std::string::npos) << out.substr(at);
        at = pass + 1;
    }
    EXPECT_EQ(out.find("ERROR"), std::string::npos);
    EXPECT_NE(out.find("Tests complete"), std::string::npos);
}

}  // namespace
