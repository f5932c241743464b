#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "cpu/cpu.h"
#include "cpu/disasm.h"
#include "bus/bus.h"
#include "machine/devices.h"

namespace {

constexpr uint8_t undefined_opcodes[] = {0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0xCB, 0xD9, 0xDD, 0xED, 0xFD};

class Disasm : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(ram, 0, sizeof ram);
        cpu = cpu_state{};
        cpu.PC = 0x0100;  // away from the lines under test unless a test moves it
    }

    static std::string line_at(int address, std::initializer_list<uint8_t> bytes, int *length = nullptr) {
        uint16_t a = uint16_t(address);
        for (uint8_t byte : bytes) ram[a++] = byte;
        char text[32];
        std::memset(text, '#', sizeof text);
        int n = disassemble(text, address);
        if (length) *length = n;
        return text;
    }
};

TEST_F(Disasm, LinesAndLengths) {
    struct { std::initializer_list<uint8_t> bytes; const char *line; int length; } cases[] = {
        {{0x01, 0x56, 0x78}, "1234: 015678 LXI  B, 7856", 3},
        {{0x06, 0x56}, "1234: 0656   MVI  B, 56", 2},
        {{0x00}, "1234: 00     NOP", 1},
        {{0x08}, "1234: 08     DB   08", 1},
        {{0xC7}, "1234: C7     RST  0", 1},
        {{0x76}, "1234: 76     HLT", 1},
        {{0x77}, "1234: 77     MOV  M, A", 1},
        {{0x7E}, "1234: 7E     MOV  A, M", 1},
        {{0x31, 0xCD, 0xAB}, "1234: 31CDAB LXI  SP, ABCD", 3},
        {{0x1A}, "1234: 1A     LDAX D", 1},
        {{0x12}, "1234: 12     STAX D", 1},
        {{0x2A, 0x00, 0x80}, "1234: 2A0080 LHLD 8000", 3},
        {{0xF5}, "1234: F5     PUSH PSW", 1},
        {{0xE1}, "1234: E1     POP  H", 1},
        {{0x39}, "1234: 39     DAD  SP", 1},
        {{0x3D}, "1234: 3D     DCR  A", 1},
        {{0xDB, 0x05}, "1234: DB05   IN   05", 2},
        {{0xFF}, "1234: FF     RST  7", 1},
        {{0xF8}, "1234: F8     RM", 1},
        {{0xCA, 0x00, 0x20}, "1234: CA0020 JZ  2000", 3},
        {{0xEC, 0x00, 0x20}, "1234: EC0020 CPE  2000", 3},
        {{0xCD, 0x0F, 0xF8}, "1234: CD0FF8 CALL F80F", 3},
        {{0x9E}, "1234: 9E     SBB  M", 1},
        {{0xFE, 0x0D}, "1234: FE0D   CPI  0D", 2},
        {{0xEB}, "1234: EB     XCHG", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        int length = 0;
        EXPECT_EQ(line_at(0x1234, c.bytes, &length), c.line);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(Disasm, UndefinedOpcodesAreDataBytes) {
    for (uint8_t opcode : undefined_opcodes) {
        int length = 0;
        char want[32];
        snprintf(want, sizeof want, "0000: %02X     DB   %02X", opcode, opcode);
        EXPECT_EQ(line_at(0, {opcode}, &length), want);
        EXPECT_EQ(length, 1);
    }
}

// The 8080 model names what each one runs as, at its length; the marker at PC
// follows the instruction aliased.
TEST_F(Disasm, UndefinedOpcodesAreAliasesInThe8080Model) {
    cpu_set_model(CPU_8080);
    const struct {
        std::initializer_list<uint8_t> bytes;
        const char *line;
        int length;
    } cases[] = {
        {{0x08}, "1234: 08     *NOP", 1},         {{0x38}, "1234: 38     *NOP", 1},
        {{0xCB, 0x00, 0x20}, "1234: CB0020 *JMP 2000", 3}, {{0xD9}, "1234: D9     *RET", 1},
        {{0xDD, 0x34, 0x12}, "1234: DD3412 *CALL 1234", 3}, {{0xFD, 0xFF, 0xFF}, "1234: FDFFFF *CALL FFFF", 3},
        {{0x00}, "1234: 00     NOP", 1},          {{0xCD, 0x00, 0x20}, "1234: CD0020 CALL 2000", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        int length = 0;
        EXPECT_EQ(line_at(0x1234, c.bytes, &length), c.line);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(instruction_length(0x1234), c.length);
    }
    cpu.PC = 0x1234;
    EXPECT_EQ(line_at(0x1234, {0xCB, 0x00, 0x20}), "1234: CB0020 *JMP 2000 \x19");
    cpu_set_model(CPU_SETTLED);
    EXPECT_EQ(line_at(0x1234, {0xCB, 0x00, 0x20}), "1234: CB     DB   CB");
}

TEST_F(Disasm, EveryOtherOpcodeIsDecoded) {
    for (int opcode = 0; opcode < 256; opcode++) {
        bool undefined = std::find(std::begin(undefined_opcodes), std::end(undefined_opcodes), opcode) !=
                         std::end(undefined_opcodes);
        if (undefined) continue;
        SCOPED_TRACE(opcode);
        EXPECT_EQ(line_at(0, {uint8_t(opcode)}).find("DB "), std::string::npos);
    }
}

TEST_F(Disasm, LengthAgreesWithTheLineForEveryOpcode) {
    for (int opcode = 0; opcode < 256; opcode++) {
        SCOPED_TRACE(opcode);
        int length = 0;
        std::string line = line_at(0x2000, {uint8_t(opcode), 0x11, 0x22}, &length);
        EXPECT_EQ(instruction_length(0x2000), length);
        // The bytes field shows exactly that many bytes.
        EXPECT_EQ(line.find(' ', 6), size_t(6 + 2 * length));
    }
    struct { uint8_t opcode; int length; } samples[] = {
        {0x3E, 2}, {0xD3, 2}, {0xC6, 2}, {0xFE, 2}, {0x21, 3}, {0x32, 3},
        {0x3A, 3}, {0x22, 3}, {0xC3, 3}, {0xDA, 3}, {0xF4, 3}, {0xC0, 1},
    };
    for (const auto &s : samples) {
        ram[0x3000] = s.opcode;
        EXPECT_EQ(instruction_length(0x3000), s.length) << int(s.opcode);
    }
}

TEST_F(Disasm, MarkersAtThePc) {
    struct {
        const char *what;
        std::initializer_list<uint8_t> bytes;
        uint8_t flags;
        bool at_pc;
        const char *line;
    } cases[] = {
        {"RNZ taken", {0xC0}, 0x00, true, "1234: C0     RNZ *"},
        {"RNZ not taken", {0xC0}, FLAG_Z, true, "1234: C0     RNZ"},
        {"RNZ taken, elsewhere", {0xC0}, 0x00, false, "1234: C0     RNZ"},
        {"RPE taken", {0xE8}, FLAG_P, true, "1234: E8     RPE *"},
        {"JNZ back", {0xC2, 0x00, 0x10}, 0x00, true, "1234: C20010 JNZ  1000 \x18"},
        {"JZ not taken", {0xCA, 0x00, 0x20}, 0x00, true, "1234: CA0020 JZ  2000"},
        {"JC forward", {0xDA, 0x00, 0x20}, FLAG_CY, true, "1234: DA0020 JC  2000 \x19"},
        {"CM taken", {0xFC, 0x00, 0x10}, FLAG_S, true, "1234: FC0010 CM  1000 \x18"},
        {"CP not taken", {0xF4, 0x00, 0x10}, FLAG_S, true, "1234: F40010 CP  1000"},
        {"JMP to itself", {0xC3, 0x34, 0x12}, 0x00, true, "1234: C33412 JMP  1234 \x19"},
        {"CALL back by one", {0xCD, 0x33, 0x12}, 0x00, true, "1234: CD3312 CALL 1233 \x18"},
        {"JMP elsewhere", {0xC3, 0x00, 0x10}, 0x00, false, "1234: C30010 JMP  1000"},
        {"RET", {0xC9}, 0x00, true, "1234: C9     RET"},
        {"PCHL", {0xE9}, 0x00, true, "1234: E9     PCHL"},
        {"RST", {0xC7}, 0x00, true, "1234: C7     RST  0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        cpu.F = c.flags;
        cpu.PC = c.at_pc ? 0x1234 : 0x1235;
        EXPECT_EQ(line_at(0x1234, c.bytes), c.line);
    }
}

TEST_F(Disasm, AddressUsesItsLow16Bits) {
    int length = 0;
    EXPECT_EQ(line_at(0x11234, {0x3E, 0x7F}, &length), "1234: 3E7F   MVI  A, 7F");
    EXPECT_EQ(length, 2);
    EXPECT_EQ(instruction_length(0x11234), 2);
    cpu.PC = 0x1234;
    EXPECT_EQ(line_at(0x11234, {0xC3, 0x00, 0x10}), "1234: C30010 JMP  1000 \x18");
}

TEST_F(Disasm, OperandsPastTheTopWrapToZero) {
    ram[0x0000] = 0xAB;
    ram[0x0001] = 0xCD;
    EXPECT_EQ(line_at(0xFFFF, {0x21}), "FFFF: 21ABCD LXI  H, CDAB");
    EXPECT_EQ(line_at(0xFFFE, {0xC3, 0x12}), "FFFE: C312AB JMP  AB12");
    EXPECT_EQ(line_at(0xFFFF, {0xFE}), "FFFF: FEAB   CPI  AB");
}

TEST_F(Disasm, ReadsRamWithoutDeviceEffects) {
    bus_devices.timer_base = 0;
    int length = 0;
    EXPECT_EQ(line_at(0xFFFD, {0x3A, 0x01, 0x80}, &length), "FFFD: 3A0180 LDA  8001");
    EXPECT_EQ(ram[0xFFFE], 0x01);  // not refreshed from the seconds counter
    ram[0xC001] = 0x00;
    EXPECT_EQ(line_at(0xC001, {}), "C001: 00     NOP");
}

}  // namespace
