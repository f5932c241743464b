// The assembler against the pinned one over small sources (each directive, each
// expression form, each error, every instruction the disassembler prints), and
// what it does of its own: every error listed, nesting, the line assembler.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "asm/assembler.h"
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "cpu/disasm.h"
#include "storage/files.h"

namespace {

using byte_map = std::map<uint32_t, uint8_t>;

// A directory of its own for one test, removed with everything in it at the end.
struct scratch_directory {
    std::string path;
    scratch_directory() {
        char pattern[] = "/tmp/radiola-asm-XXXXXX";
        const char *made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        path = made ? made : "/tmp";
    }
    ~scratch_directory() {
        if (path != "/tmp") std::filesystem::remove_all(path);
    }
};

void write_text(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

asm_file_reader reader_in(const std::string &directory) {
    return [directory](const std::string &name, std::string &text, std::string &why) {
        const file_contents read = read_file_limited((directory + "/" + name).c_str(), READ_FILE_LIMIT);
        if (read.outcome != FILE_READ) why = "unreadable";
        text = read.bytes;
        return read.outcome == FILE_READ;
    };
}

byte_map bytes_of(const asm_result &result) {
    byte_map bytes;
    for (const asm_piece &piece : result.pieces)
        for (size_t i = 0; i < piece.bytes.size(); ++i) bytes[piece.address + uint32_t(i)] = piece.bytes[i];
    return bytes;
}

std::string json_string(const std::string &text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        char escaped[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// What the pinned assembler makes of each source: its bytes, or no value when it
// reports an error. Includes are read from directory.
struct pinned_outcome {
    bool ok;
    byte_map bytes;
    std::string message;
};

std::vector<pinned_outcome> pinned_assembler(const std::vector<std::string> &sources, const std::string &directory) {
    const std::string cases = directory + "/cases.json";
    std::string json = "[";
    for (size_t i = 0; i < sources.size(); ++i) json += (i ? "," : "") + json_string(sources[i]);
    write_text(cases, json + "]");
    const std::string command = std::string("\"") + RADIOLA_NODE + "\" \"" + RADIOLA_SOURCE_DIR +
                                "/tests/asm80/table.js\" \"" + cases + "\" \"" + directory + "\"";
    FILE *pipe = popen(command.c_str(), "r");
    std::vector<pinned_outcome> outcomes;
    if (!pipe) return outcomes;
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::istringstream words(buffer);
        std::string word;
        words >> word;
        pinned_outcome outcome{word == "OK", {}, {}};
        if (!outcome.ok) {
            std::getline(words, outcome.message);
        } else {
            while (words >> word) {
                const uint32_t address = uint32_t(std::stoul(word.substr(0, 4), nullptr, 16));
                for (size_t i = 5; i + 1 < word.size(); i += 2)
                    outcome.bytes[address + uint32_t(i - 5) / 2] = uint8_t(std::stoul(word.substr(i, 2), nullptr, 16));
            }
        }
        outcomes.push_back(outcome);
    }
    pclose(pipe);
    return outcomes;
}

void expect_same_as_pinned(const std::vector<std::string> &sources, const std::string &directory) {
    const std::vector<pinned_outcome> theirs = pinned_assembler(sources, directory);
    ASSERT_EQ(theirs.size(), sources.size()) << "the pinned assembler did not run";
    for (size_t i = 0; i < sources.size(); ++i) {
        const asm_result ours = assemble(sources[i], "case", reader_in(directory));
        std::string our_errors;
        for (const asm_error &e : ours.errors) our_errors += std::to_string(e.line) + ": " + e.message + "; ";
        EXPECT_EQ(ours.errors.empty(), theirs[i].ok)
            << sources[i] << "\nours: " << our_errors << "\ntheirs: " << theirs[i].message;
        if (ours.errors.empty() && theirs[i].ok) {
            EXPECT_TRUE(bytes_of(ours) == theirs[i].bytes) << sources[i];
        }
    }
}

TEST(Asm, DirectivesAndExpressionsAsThePinnedAssemblerMakesThem) {
    const scratch_directory scratch;
    const std::string &directory = scratch.path;
    write_text(directory + "/values.inc", "VAL EQU 42\n DB VAL\n");
    write_text(directory + "/outer.inc", " .include values.inc\n DB VAL+1\n");
    const std::vector<std::string> sources = {
        // Labels, ORG, EQU, forward names, case, comments.
        " ORG 100H\nSTART: MVI A,1\nLOOP JMP LOOP\n JMP START\n",
        " .ORG 200H\n RET\n ORG 300H\n NOP\n",
        "X EQU 5\nY: EQU X*2\nZ = Y+1\n MVI A,X\n MVI B,Y\n MVI C,Z\n",
        " ORG 10H\n MVI A,F\n LXI H,LATER\nF EQU G+1\nG EQU 2\nLATER: DB F\n",
        " org 100h\nstart: mvi a,'x'\n jmp Start\n lxi h,LOOP\nloop: ret\n",
        "; a comment line\n NOP ; after an instruction\n DB ';' ; a semicolon in a string\n DB \"a;b\"\n",
        // DB, DW, DS.
        " DB 1,2,\"AB\",'C',\"c,d\", -1, 300, 7/2\n",
        " ORG 20H\nL: DW 1234H, L, -2, 10000H, -70000\n DW 'AB'\n DB 1\n",
        " DS 4\n DB 1\n DS 3,0AAH\n DS 2,'x'\n DB 2\n",
        " ORG 40H\n DB $, $+2, $-40H\n DW $\n",
        // Numbers.
        " DB 12, 012, 0FFH, 0ffh, 1010B, 10b, 17Q, 17O, 0x1F, $1F, %101, 'A', \"A\", 1.5, 9\n",
        // Operators, their order and grouping.
        " DB 2+3*4, (2+3)*4, 17/5, 7/2*2, -7/2, 17 % 5, 6&3, 6|3, 1|2&3, 2^3, -2^2, -6&3\n",
        " DB 2*-3, 10-2-3, 8/2/2, 2*3^2, 1+(2)*(3+4), -(2), +5, ((1+2)*3)\n",
        " DB 5 ?< 6, 5 ?> 6, 5 ?<= 5, 5 ?>= 6, 1=1, 1!=1, 2=1+1\n",
        " ORG 1234H\nL: DB <L, >L, lsb(1234H), msb(1234H), 'A'+1, 'AB'-'AA'\n DW 'AB'+0, -7/2\n",
        // Strings as word operands; byte operands at their limits.
        " LXI B,'AB'\n LXI D,'A'\n MVI A,-128\n MVI B,255\n CPI 'z'\n LXI H,-1\n",
        // Conditions; directives without effect on memory; includes.
        " .IF 0\n DB 1\n .ELSE\n DB 2\n .ENDIF\n .IF 1\n DB 3\n .ENDIF\n IF 0\n DB 4\n ENDIF\n",
        " .IF 0\n .ERROR \"never\"\n .ENDIF\n NOP\n",
        " .binfrom 100H\n .binto 200H\n ORG 100H\n DB 1\n END\n",
        " ORG 50H\n .include values.inc\n DB VAL\n",
        " .include outer.inc\n",
        // Errors: each must be one for both.
        " FOO\n",
        "LONELY\n",
        " MOV A,X\n",
        " MVI A,256\n",
        " MVI A,-129\n",
        " MVI A,'AB'\n",
        " JMP NOWHERE\n",
        " ORG 100H\nA1: NOP\nA1: NOP\n",
        " .ERROR \"stop here\"\n",
        " .IF 1\n .ERROR \"reached\"\n .ENDIF\n",
        " EQU 5\n",
        " ENDIF\n",
        " .include nothere.inc\n",
        " DB (1+2\n",
        " DB 12G\n",
        " MVI A\n",
        " DB 1 +\n",
    };
    expect_same_as_pinned(sources, directory);
}

// Every instruction the disassembler prints, read back as source: the same bytes
// from both assemblers and the bytes it was disassembled from.
TEST(Asm, EveryInstructionTheDisassemblerPrints) {
    std::string source;
    std::vector<uint8_t> expected;
    cpu.PC = 0x8000;  // no branch marks
    for (int opcode = 0; opcode < 0x100; ++opcode) {
        ram[0] = uint8_t(opcode);
        ram[1] = 0x5A;
        ram[2] = 0xC3;
        char line[32];
        const int length = disassemble(line, 0);
        const std::string text = std::string(line).substr(13);
        if (text.compare(0, 2, "DB") == 0) continue;
        // Operands are bare hexadecimal: 5A, C35A.
        std::string converted = text;
        for (const char *number : {"C35A", "5A"}) {
            const size_t at = converted.find(number);
            if (at != std::string::npos) {
                converted.replace(at, std::strlen(number), std::string("0") + number + "H");
                break;
            }
        }
        source += " " + converted + "\n";
        expected.insert(expected.end(), ram, ram + length);
    }
    const asm_result ours = assemble(source, "all", nullptr);
    ASSERT_TRUE(ours.errors.empty()) << ours.errors[0].line << ": " << ours.errors[0].message;
    ASSERT_EQ(ours.pieces.size(), 1u);
    EXPECT_EQ(ours.pieces[0].bytes, expected);
    const scratch_directory scratch;
    expect_same_as_pinned({source}, scratch.path);
}

// Every fault is listed with its file and line, and then nothing is placed.
TEST(Asm, EveryErrorIsListedWithItsLine) {
    const scratch_directory scratch;
    const std::string &directory = scratch.path;
    write_text(directory + "/bad.inc", " NOP\n JMP MISSING\n");
    const asm_result result = assemble(" ORG 100H\n FOO\n MVI A,300\n DB 1\n .include bad.inc\nX: NOP\nX: NOP\n"
                                       " MOV Q,A\n .IF 1\n",
                                       "main.asm", reader_in(directory));
    const std::vector<std::pair<std::string, int>> expected = {
        {"main.asm", 2}, {"main.asm", 3}, {"bad.inc", 2}, {"main.asm", 7}, {"main.asm", 8}, {"main.asm", 9}};
    ASSERT_EQ(result.errors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.errors[i].file, expected[i].first) << i;
        EXPECT_EQ(result.errors[i].line, expected[i].second) << i;
        EXPECT_FALSE(result.errors[i].message.empty());
    }
    EXPECT_NE(result.errors[0].message.find("FOO"), std::string::npos);
    EXPECT_NE(result.errors[2].message.find("MISSING"), std::string::npos);
    EXPECT_TRUE(result.pieces.empty());
    EXPECT_EQ(result.byte_count, 0u);
}

TEST(Asm, NestedConditionsAndIncludeBounds) {
    const asm_result nested = assemble(" .IF 1\n .IF 0\n DB 1\n .ELSE\n DB 2\n .ENDIF\n DB 3\n .ENDIF\n"
                                       " .IF 0\n .IF 1\n DB 4\n .ENDIF\n .ELSE\n DB 5\n .ENDIF\n",
                                       "n", nullptr);
    ASSERT_TRUE(nested.errors.empty());
    EXPECT_EQ(bytes_of(nested), (byte_map{{0, 2}, {1, 3}, {2, 5}}));

    const scratch_directory scratch;
    const std::string &directory = scratch.path;
    write_text(directory + "/self.inc", " NOP\n .include self.inc\n");
    const asm_result looped = assemble(" .include self.inc\n", "main", reader_in(directory));
    ASSERT_EQ(looped.errors.size(), 1u);
    EXPECT_EQ(looped.errors[0].file, "self.inc");
    EXPECT_NE(looped.errors[0].message.find("глубже"), std::string::npos);

    // A file included twice at every level would multiply to 2^16 copies: the
    // lines read are bounded instead.
    write_text(directory + "/twice.inc", " NOP\n .include twice.inc\n .include twice.inc\n");
    const asm_result doubled = assemble(" .include twice.inc\n", "main", reader_in(directory));
    ASSERT_FALSE(doubled.errors.empty());
    EXPECT_NE(doubled.errors.back().message.find(std::to_string(ASM_INCLUDED_LINES)), std::string::npos);
}

TEST(Asm, ResultGivesRangeAndSymbolsInOrder) {
    const asm_result r = assemble("K EQU 7\n ORG 2000H\nA: DB K\n ORG 1000H\nB: DW A\n", "s", nullptr);
    ASSERT_TRUE(r.errors.empty());
    EXPECT_EQ(r.lowest, 0x1000u);
    EXPECT_EQ(r.highest, 0x2000u);
    EXPECT_EQ(r.byte_count, 3u);
    ASSERT_EQ(r.symbols.size(), 3u);
    EXPECT_EQ(r.symbols[0].name, "K");
    EXPECT_EQ(r.symbols[0].value, 7);
    EXPECT_EQ(r.symbols[2].name, "B");
    EXPECT_EQ(r.symbols[2].value, 0x1000);
    EXPECT_FALSE(assemble(" ORG 0FFFFH\n DB 1,2\n", "end", nullptr).errors.empty());
}

TEST(Asm, LineAssembler) {
    const std::map<std::string, int64_t> known = {{"PRINT", 0xF809}};
    const struct {
        const char *line;
        bool ok;
        std::vector<uint8_t> bytes;
        uint16_t next;
    } cases[] = {
        {" CALL PRINT", true, {0xCD, 0x09, 0xF8}, 0x1003},
        {"mvi a,'A'", true, {0x3E, 0x41}, 0x1002},
        {"LOOP: JMP LOOP", true, {0xC3, 0x00, 0x10}, 0x1003},
        {" JMP $", true, {0xC3, 0x00, 0x10}, 0x1003},
        {" DB 1,2,3", true, {1, 2, 3}, 0x1003},
        {" DS 10H", true, {}, 0x1010},
        {" ORG 2000H", true, {}, 0x2000},
        {"; only a comment", true, {}, 0x1000},
        {" JMP LATER", false, {}, 0},
        {" MVI A,300", false, {}, 0},
        {"PRINT: NOP", false, {}, 0},
        {" .IF 1", false, {}, 0},
        {" BOGUS 1", false, {}, 0},
    };
    for (const auto &c : cases) {
        const asm_line_result r = assemble_line(c.line, 0x1000, known);
        EXPECT_EQ(r.ok, c.ok) << c.line << ": " << r.message;
        if (!c.ok) {
            EXPECT_FALSE(r.message.empty()) << c.line;
            continue;
        }
        EXPECT_EQ(r.bytes, c.bytes) << c.line;
        EXPECT_EQ(r.next_address, c.next) << c.line;
    }
    const asm_line_result labelled = assemble_line("HERE: EQU 1234H", 0x1000, known);
    ASSERT_TRUE(labelled.ok);
    ASSERT_EQ(labelled.defined.size(), 1u);
    EXPECT_EQ(labelled.defined[0].name, "HERE");
    EXPECT_EQ(labelled.defined[0].value, 0x1234);
}

}  // namespace
