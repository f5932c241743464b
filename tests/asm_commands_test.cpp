// asm, a and sym in the console, and the symbols in disasm.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include "app/asm_commands.h"
#include "app/shell.h"
#include "asm/symbols.h"
#include "bus/bus.h"
#include "console/commands.h"
#include "console_support.h"
#include "cpu/cpu.h"
#include "storage/files.h"
#include "storage/program_saver.h"
#include "text/cp866.h"

namespace fs = std::filesystem;

namespace {

class AsmCommands : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/radiola-asm-commands-XXXXXX";
        root = mkdtemp(pattern);
        fs::create_directory(root / "files");
        fs::create_directory(root / "current");
        files_directory = (root / "files").string();
        started_in = fs::current_path();
        fs::current_path(root / "current");
        reset_console_editor();
        std::memset(ram, 0, sizeof ram);
        cpu.PC = 0x8000;
        symbols_clear();
    }
    void TearDown() override {
        line_assembler_stop();
        symbols_clear();
        fs::current_path(started_in);
        fs::remove_all(root);
    }
    void write(const std::string &name, const std::string &text) { std::ofstream(root / "files" / name) << text; }

    // Every row holding text, joined.
    std::string screen() {
        std::string text;
        for (int row = 0; row < console.rows; ++row) text += console_row_trimmed(row) + "\n";
        return text;
    }

    bool shows(const std::string &text) { return screen().find(text) != std::string::npos; }

    void type_line(const std::string &text) {
        for (const unsigned char ch : text) console_key_down(console_key::other, false, cp866_to_unicode(ch));
        console_key_down(console_key::enter, false, '\r');
    }

    fs::path root, started_in;
};

const char *const PROGRAM =
    "; prints a star\n"
    "        ORG 1000H\n"
    "START:  MVI C,'*'\n"
    "        CALL PRINT\n"
    "        JMP START\n"
    "TEXT:   DB \"HI\",0\n"
    "        .include lib.inc\n";
const char *const LIBRARY = "PRINT   EQU 0F809H\n";

TEST_F(AsmCommands, AsmLoadsTheBytesAndTheSymbolsAndWritesAProgramFile) {
    write("star.asm", PROGRAM);
    write("lib.inc", LIBRARY);
    console_execute("asm star.asm star.rk");
    const uint8_t expected[] = {0x0E, 0x2A, 0xCD, 0x09, 0xF8, 0xC3, 0x00, 0x10, 'H', 'I', 0};
    EXPECT_EQ(std::memcmp(ram + 0x1000, expected, sizeof expected), 0);
    EXPECT_TRUE(shows(cp866("'star.asm': 1000-100A, символов: 3"))) << screen();
    EXPECT_TRUE(shows(cp866("записан файл 'star.rk': 1000-100A"))) << screen();
    EXPECT_EQ(read_file((root / "files" / "star.rk").string().c_str()), program_file_bytes(ram, 0x1000, 0x100A));
    uint16_t address;
    ASSERT_TRUE(parse_address("text", address));
    EXPECT_EQ(address, 0x1008);
    EXPECT_EQ(shell.disasm_address, 0x1000);
    console_execute("save copy.rk START TEXT+2");  // save takes symbols as every address word does
    EXPECT_EQ(read_file((root / "files" / "copy.rk").string().c_str()), program_file_bytes(ram, 0x1000, 0x100A));

    // disasm: a label on its own line, names as the operands of calls, jumps and loads.
    reset_console_grid();
    console_execute("disasm START 3");
    EXPECT_EQ(console_row_trimmed(0), "START:");
    EXPECT_EQ(console_row_trimmed(1).substr(0, 4), "1000");
    EXPECT_NE(console_row_trimmed(2).find("CALL PRINT"), std::string::npos) << screen();
    EXPECT_NE(console_row_trimmed(3).find("JMP  START"), std::string::npos) << screen();
}

TEST_F(AsmCommands, AsmListsEveryErrorAndLoadsNothing) {
    write("bad.asm", " ORG 1000H\n MVI A,1\n BOGUS\n JMP NOWHERE\n");
    symbols_set({{"KEPT", 0x1234}});
    console_execute("asm bad.asm");
    EXPECT_TRUE(shows("bad.asm:3: ")) << screen();
    EXPECT_TRUE(shows("bad.asm:4: ")) << screen();
    EXPECT_TRUE(shows(cp866("ошибок: 2, ничего не загружено"))) << screen();
    EXPECT_EQ(ram[0x1000], 0);
    uint16_t address;
    EXPECT_TRUE(symbols_find("KEPT", address));

    reset_console_grid();
    console_execute("asm nothere.asm");
    EXPECT_EQ(console_row_trimmed(0).rfind(cp866("Невозможно прочитать файл 'nothere.asm'"), 0), 0u) << screen();
    reset_console_grid();
    console_execute("asm");
    EXPECT_EQ(console_row_trimmed(0).substr(0, 3), "asm");
}

// The source is found by the look-up rule: the current directory after the files one.
TEST_F(AsmCommands, AsmFindsASourceInTheCurrentDirectory) {
    std::ofstream(root / "current" / "here.asm") << " ORG 2000H\n DB 5\n";
    console_execute("asm here.asm");
    EXPECT_EQ(ram[0x2000], 5);
}

TEST_F(AsmCommands, LineAssemblerTakesLinesUntilAnEmptyOne) {
    symbols_set({{"PRINT", 0xF809}});
    type_line("a 2000");
    EXPECT_EQ(console.prompt, "2000>");
    type_line("LOOP: MVI C,41H");
    EXPECT_EQ(ram[0x2000], 0x0E);
    EXPECT_EQ(ram[0x2001], 0x41);
    EXPECT_TRUE(shows("2000: 0E 41")) << screen();
    EXPECT_EQ(console.prompt, "2002>");
    type_line("call print");
    type_line("JMP LOOP");
    const uint8_t expected[] = {0xCD, 0x09, 0xF8, 0xC3, 0x00, 0x20};
    EXPECT_EQ(std::memcmp(ram + 0x2002, expected, sizeof expected), 0);
    EXPECT_EQ(console.prompt, "2008>");

    type_line("MVI A,300");  // a wrong line says why; the address stays
    EXPECT_TRUE(shows(cp866("ошибка: "))) << screen();
    EXPECT_EQ(console.prompt, "2008>");
    EXPECT_EQ(ram[0x2008], 0);

    type_line("");
    EXPECT_EQ(console.prompt, ">");
    EXPECT_FALSE(line_assembler_active());
    uint16_t address;
    ASSERT_TRUE(symbols_find("LOOP", address));  // a label typed becomes a symbol
    EXPECT_EQ(address, 0x2000);
    reset_console_grid();
    type_line("mem LOOP 1");  // commands again
    EXPECT_TRUE(shows("2000 0E")) << screen();

    reset_console_grid();
    console_execute("a NOWHERE");
    EXPECT_EQ(console_row_trimmed(0).substr(0, 2), "a ");
    EXPECT_FALSE(line_assembler_active());
}

// sym load reads the pinned assembler's listing: the same symbols asm makes.
TEST_F(AsmCommands, SymLoadsAListingAndListsAndClears) {
    const std::string programs = std::string(RADIOLA_BUILD_DIR) + "/programs";
    fs::copy_file(programs + "/snake.lst", root / "files" / "snake.lst");
    fs::copy_file(programs + "/snake.asm", root / "files" / "snake.asm");
    fs::copy_file(programs + "/rk86.inc", root / "files" / "rk86.inc");
    console_execute("asm snake.asm");
    const auto assembled = symbols.by_name;
    ASSERT_GT(assembled.size(), 50u);
    console_execute("sym clear");
    EXPECT_TRUE(symbols.by_name.empty());
    console_execute("sym load snake.lst");
    EXPECT_EQ(symbols.by_name, assembled);

    reset_console_grid();
    symbols_set({{"START", 0x1000}, {"PRINT", 0xF809}});
    console_execute("sym");
    EXPECT_EQ(console_row_trimmed(0), "1000 START F809 PRINT");
    EXPECT_EQ(console_row_trimmed(1), cp866("символов: 2"));
    console_execute("sym bogus");
    EXPECT_EQ(console_row_trimmed(2).substr(0, 3), "sym");
    write("empty.txt", "nothing here\n");
    console_execute("sym load empty.txt");
    EXPECT_TRUE(shows(cp866("в файле 'empty.txt' нет символов"))) << screen();
    EXPECT_EQ(symbols.by_name.size(), 2u);
}

}  // namespace
