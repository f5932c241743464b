#include <gtest/gtest.h>
#include "tape/tape_signal.h"
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "text/report.h"
#include "text/cp866.h"
#include "bus/bus.h"
#include "storage/program_loader.h"

using namespace std::string_literals;

namespace {

void write_file(const char *name, const std::string &bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

std::string header(int start, int end) {
    return {char(start >> 8), char(start), char(end >> 8), char(end)};
}

std::string pattern(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; i++) bytes[i] = char(i * 31 + 7);
    return bytes;
}

std::string ram_range(int first, size_t length) { return std::string(reinterpret_cast<char *>(ram + first), length); }

std::string loaded_report(const char *name, const char *start, const char *end) {
    return cp866("Файл           : "s.append(name).append("\nНачальный адрес: ").append(start)
                 .append("\nКонечный адрес : ").append(end).append("\n").c_str());
}

class ProgramLoader : public testing::Test {
protected:
    void SetUp() override {
        reports.clear();
        report_set_sink(collect);
        memset(ram, 0xAA, sizeof ram);
    }
    void TearDown() override {
        report_set_sink(nullptr);
        remove("prog.rk");
    }

    static std::string reports;
    static void collect(const std::string &text) { reports += text; }
    // Everything reported since the test began.
    static std::string console_text() { return reports; }
};

std::string ProgramLoader::reports;

TEST_F(ProgramLoader, LoadsTheBlockAndReportsIt) {
    struct {
        std::string file;
        int start;
        std::string block;
        const char *start_text, *end_text;
    } cases[] = {
        {"\xE6\x00\x01\x00\x01\x55"s, 0x0001, "\x55", "0001", "0001"},
        {"\x00\x01\x00\x01\x55"s, 0x0001, "\x55", "0001", "0001"},
        {header(0, 0xFF) + pattern(256), 0x0000, pattern(256), "0000", "00FF"},
        {"\xE6"s + header(0x2000, 0x2002) + "abc\xE6\x12\x34", 0x2000, "abc", "2000", "2002"},
        {header(0xF800, 0xFFFF) + pattern(2048), 0xF800, pattern(2048), "F800", "FFFF"},
        {"\xE6"s + header(0xFFFF, 0xFFFF) + "\x77", 0xFFFF, "\x77", "FFFF", "FFFF"},
        {header(0xC000, 0xE008) + pattern(0x2009), 0xC000, pattern(0x2009), "C000", "E008"},
        {header(0x0000, 0xFFFF) + pattern(65536), 0x0000, pattern(65536), "0000", "FFFF"},
    };
    for (auto &c : cases) {
        SetUp();
        write_file("prog.rk", c.file);
        load_program("prog.rk");
        EXPECT_EQ(console_text(), loaded_report("prog.rk", c.start_text, c.end_text)) << c.start_text;
        EXPECT_EQ(ram_range(c.start, c.block.size()), c.block) << c.start_text;
        if (c.start > 0) {
            EXPECT_EQ(ram[c.start - 1], 0xAA) << c.start_text;
        }
        size_t after = c.start + c.block.size();
        if (after < sizeof ram) {
            EXPECT_EQ(ram[after], 0xAA) << c.start_text;
        }
    }
}

TEST_F(ProgramLoader, RefusesBadFilesWithoutTouchingMemory) {
    struct {
        std::string file;
        const char *message;
    } cases[] = {
        {"", "Невозможно загрузить файл 'prog.rk'\n"},
        {header(0, 0xFF) + pattern(255), "Неверная длина файла: 00000100\n"},
        {header(0x2000, 0x1FFF) + pattern(10), "Неверный конечный адрес: 00001FFF\n"},
        {"\xE6"s + header(0, 0xFF) + pattern(255), "Неверная длина файла: 00000100\n"},
        {"\xE6"s + header(0xFFFF, 0x0000), "Неверный конечный адрес: 00000000\n"},
        {header(0xFFFF, 0xFFFF), "Неверная длина файла: 00000001\n"},
        // A start address E6xxh without a sync byte loses its high byte to it.
        {"\xE6\x20\xE6\x20\x77"s, "Неверный конечный адрес: 00002077\n"},
        {"\xE6\x00\x01\x00"s, "Неверный заголовок файла: 00000003\n"},
        {"\x00\x01"s, "Неверный заголовок файла: 00000002\n"},
        {"\xE6"s, "Неверный заголовок файла: 00000000\n"},
    };
    std::vector<uint8_t> before(ram, ram + sizeof ram);
    for (auto &c : cases) {
        SetUp();
        write_file("prog.rk", c.file);
        load_program("prog.rk");
        EXPECT_EQ(console_text(), cp866(c.message)) << c.message;
        EXPECT_EQ(std::vector<uint8_t>(ram, ram + sizeof ram), before) << c.message;
    }
}

// A capture as the machine saves it: leader, sync byte, addresses, data, trailer
// and checksum (high byte first).
std::string capture(size_t leader, int start, const std::string &block, int checksum) {
    return std::string(leader, '\0') + "\xE6"s + header(start, start + int(block.size()) - 1) + block +
           "\x00\x00\xE6"s + char(checksum >> 8) + char(checksum);
}

unsigned checksum_of(const std::string &block) {
    return tape_checksum(reinterpret_cast<const unsigned char *>(block.data()), block.size());
}

TEST_F(ProgramLoader, CapturesLoadAtTheirOwnAddresses) {
    const std::string block = pattern(300);
    const unsigned sum = checksum_of(block);
    const std::string differs = "Контрольная сумма не совпадает: в файле 1234, у данных " + [&] {
        char text[8];
        snprintf(text, sizeof text, "%04X", sum);
        return std::string(text);
    }() + "\n";
    struct {
        const char *what;
        std::string file;
        int start;
        std::string block;
        std::string also_said;  // after the report
    } cases[] = {
        {"the machine's leader", capture(256, 0x3000, block, int(sum)), 0x3000, block, ""},
        {"the shortest leader", capture(4, 0x3000, block, int(sum)), 0x3000, block, ""},
        {"a start address E6xxh", capture(256, 0xE610, "\xE6\x01"s, int(checksum_of("\xE6\x01"s))), 0xE610,
         "\xE6\x01"s, ""},
        {"a checksum that differs", capture(256, 0x3000, block, 0x1234), 0x3000, block, differs},
        {"no trailer", capture(256, 0x3000, block, 0).substr(0, 256 + 5 + 300), 0x3000, block, ""},
        {"half a trailer", capture(256, 0x3000, block, 0).substr(0, 256 + 5 + 300 + 4), 0x3000, block, ""},
        {"a whole address space", capture(300, 0x0000, pattern(65536), int(checksum_of(pattern(65536)))), 0x0000,
         pattern(65536), ""},
        // Three zeros and E6h are a program header, 0000h to 00E6h, not a leader.
        {"a header 0000h-00E6h", header(0x0000, 0x00E6) + pattern(0xE7), 0x0000, pattern(0xE7), ""},
    };
    for (auto &c : cases) {
        SetUp();
        write_file("prog.rk", c.file);
        load_program("prog.rk");
        char start[8], end[8];
        snprintf(start, sizeof start, "%04X", c.start);
        snprintf(end, sizeof end, "%04X", c.start + int(c.block.size()) - 1);
        EXPECT_EQ(console_text(), loaded_report("prog.rk", start, end) + cp866(c.also_said.c_str())) << c.what;
        EXPECT_EQ(ram_range(c.start, c.block.size()), c.block) << c.what;
        if (c.start > 0) {
            EXPECT_EQ(ram[c.start - 1], 0xAA) << c.what;
        }
    }
}

TEST_F(ProgramLoader, RefusesCapturesWithoutABlock) {
    struct {
        std::string file;
        const char *message;
    } cases[] = {
        {std::string(1, '\0'), "Невозможно загрузить файл 'prog.rk': в нём только байты 00h\n"},
        {std::string(256, '\0'), "Невозможно загрузить файл 'prog.rk': в нём только байты 00h\n"},
        {std::string(200000, '\0'), "Невозможно загрузить файл 'prog.rk': больше 131082 байт, чем можно взять\n"},
        {std::string(65537, '\0') + "\xE6"s + header(0, 0) + "x",
         "Невозможно загрузить файл 'prog.rk': ракорд длиннее 65536 байт\n"},
        {std::string(256, '\0') + "\xE6"s, "Неверный заголовок файла: 00000000\n"},
        {std::string(256, '\0') + "\xE6\x30\x00\x30"s, "Неверный заголовок файла: 00000003\n"},
        {capture(256, 0x3000, pattern(10), 0).substr(0, 256 + 5 + 9), "Неверная длина файла: 0000000A\n"},
    };
    std::vector<uint8_t> before(ram, ram + sizeof ram);
    for (auto &c : cases) {
        SetUp();
        write_file("prog.rk", c.file);
        load_program("prog.rk");
        EXPECT_EQ(console_text(), cp866(c.message)) << c.message << " " << c.file.size();
        EXPECT_EQ(std::vector<uint8_t>(ram, ram + sizeof ram), before) << c.message;
    }
}

TEST_F(ProgramLoader, MissingFileShowsThePathAsGiven) {
    load_program("files/no-such.rk");
    EXPECT_EQ(console_text(), cp866("Невозможно загрузить файл 'files/no-such.rk'\n"));
    SetUp();
    load_program("%s%n%s");
    EXPECT_EQ(console_text(), cp866("Невозможно загрузить файл '%s%n%s'\n"));
}

TEST_F(ProgramLoader, ReportShowsTheBaseName) {
    mkdir("dir\\sub", 0755);
    mkdir("a", 0755);
    struct {
        const char *path;
        const char *name;
    } cases[] = {{"dir\\sub/prog.rk", "prog.rk"}, {"dir\\prog.rk", "prog.rk"}, {"a/b\\c.rk", "b\\c.rk"}};
    for (auto c : cases) {
        SetUp();
        write_file(c.path, header(0x100, 0x100) + "x");
        load_program(c.path);
        EXPECT_EQ(console_text(), loaded_report(c.name, "0100", "0100")) << c.path;
        remove(c.path);
    }
}

}  // namespace
