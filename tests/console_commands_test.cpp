// The console commands and their messages.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include "app/shell.h"
#include "audio/sound.h"
#include "console/commands.h"
#include "display/console_layer.h"
#include "text/cp866.h"
#include "console_support.h"
#include "cpu/disasm.h"
#include "bus/bus.h"
#include "machine/monitor.h"
#include "storage/files.h"
#include "tape/tape.h"

namespace fs = std::filesystem;

namespace {

class ConsoleCommands : public testing::Test {
protected:
    void SetUp() override { reset_console_grid(); }
};

TEST_F(ConsoleCommands, MemoryReportsAndChangesTheMode) {
    machine.memory_mode = 32;
    machine.reset_requested = 0;
    console_execute("memory");
    EXPECT_EQ(console_row_trimmed(0), "memory 32");
    EXPECT_EQ(machine.reset_requested, 0);

    console_execute("memory 16");
    EXPECT_EQ(console_row_trimmed(1), "memory 16");
    EXPECT_EQ(machine.memory_mode, 16);
    EXPECT_EQ(machine.reset_requested, 1);

    machine.reset_requested = 0;
    console_execute("memory 32");
    EXPECT_EQ(console_row_trimmed(2), "memory 32");
    EXPECT_EQ(machine.memory_mode, 32);
    EXPECT_EQ(machine.reset_requested, 1);
}

TEST_F(ConsoleCommands, MemoryWithABadModeChangesNothingAndSaysSoOnOneRow) {
    machine.memory_mode = 32;
    machine.reset_requested = 0;
    console_execute("memory 8");
    EXPECT_EQ(console_row_trimmed(0), std::string(cp866("неверный режим памяти (8)")) + "memory 32");
    EXPECT_EQ(console.row, 1);
    EXPECT_EQ(machine.memory_mode, 32);
    EXPECT_EQ(machine.reset_requested, 0);
}

// A word that is no number leaves the current mode, which is then applied anew.
TEST_F(ConsoleCommands, MemoryWithANonNumberReloadsTheCurrentMode) {
    machine.memory_mode = 16;
    machine.reset_requested = 0;
    console_execute("memory x");
    EXPECT_EQ(console_row_trimmed(0), "memory 16");
    EXPECT_EQ(machine.memory_mode, 16);
    EXPECT_EQ(machine.reset_requested, 1);
}

TEST_F(ConsoleCommands, ClearHomesAndResetRequestsAReset) {
    console_print("some text\nmore");
    console_execute("clear");
    EXPECT_EQ(console.buffer, std::vector<uint8_t>(64 * 24, ' '));
    EXPECT_EQ(console.row, 0);
    EXPECT_EQ(console.column, 0);
    machine.reset_requested = 0;
    console_execute("reset");
    EXPECT_EQ(machine.reset_requested, 1);
    EXPECT_EQ(console.column, 0);
}

// Out-of-range numbers clamp and say so; what is not a whole number gets the usage.
TEST_F(ConsoleCommands, AlphaClampsAndReports) {
    const std::string usage = cp866("alpha [ прозрачность ]");
    const struct {
        int before;
        const char *line;
        int after;
        std::string rows[2];
    } cases[] = {
        {128, "alpha", 128, {"alpha 128", ""}},
        {128, "alpha 200", 200, {"alpha 200", ""}},
        {128, "alpha 0", 0, {"alpha 0", ""}},
        {128, "alpha 255", 255, {"alpha 255", ""}},
        {128, "alpha 300", 255, {cp866("300 вне 0-255, взято 255"), "alpha 255"}},
        {128, "alpha 256", 255, {cp866("256 вне 0-255, взято 255"), "alpha 255"}},
        {128, "alpha -1", 0, {cp866("-1 вне 0-255, взято 0"), "alpha 0"}},
        {128, "alpha 999999999999", 255, {cp866("999999999999 вне 0-255, взято 255"), "alpha 255"}},
        {128, "alpha 99999999999999999999999", 255, {cp866("99999999999999999999999 вне 0-255, взято 255"), "alpha 255"}},
        {128, "alpha -4294967296", 0, {cp866("-4294967296 вне 0-255, взято 0"), "alpha 0"}},
        {77, "alpha abc", 77, {usage, ""}},
        {77, "alpha 12abc", 77, {usage, ""}},
        {77, "alpha 0x10", 77, {usage, ""}},
        {77, "alpha -", 77, {usage, ""}},
        {10, "alpha 200 5", 200, {"alpha 200", ""}},
    };
    for (const auto &c : cases) {
        reset_console_grid();
        console.alpha = c.before;
        console_execute(c.line);
        EXPECT_EQ(console.alpha, c.after) << c.line;
        for (int row = 0; row < 2; ++row) EXPECT_EQ(console_row_trimmed(row), c.rows[row]) << c.line;
    }
    console.alpha = CONSOLE_INITIAL_ALPHA;
}

TEST_F(ConsoleCommands, TapeSetsTheFlagsInOrderAndReports) {
    const struct {
        const char *line;
        bool auto_before, recording_before, auto_after, recording_after;
        const char *report;
    } cases[] = {
        {"tape", true, false, true, false, "tape mode is auto, state is off"},
        {"tape on off auto", false, true, true, false, "tape mode is auto, state is off"},
        {"tape manual on", true, false, false, true, "tape mode is manual, state is on"},
        {"tape bogus ON", false, false, false, false, "tape mode is manual, state is off"},
        // Leaving auto mode ends its capture, so that the first F8 starts one.
        {"tape auto manual", false, true, false, false, "tape mode is manual, state is off"},
        {"tape manual", true, true, false, false, "tape mode is manual, state is off"},
        {"tape manual on", true, true, false, true, "tape mode is manual, state is on"},
    };
    for (const auto &c : cases) {
        reset_console_grid();
        tape.auto_mode = c.auto_before;
        tape.recording = c.recording_before;
        console_execute(c.line);
        EXPECT_EQ(tape.auto_mode, c.auto_after) << c.line;
        EXPECT_EQ(tape.recording, c.recording_after) << c.line;
        EXPECT_EQ(console_row_trimmed(0), c.report) << c.line;
    }
}

TEST_F(ConsoleCommands, SoundSetsAndReportsAndSaysWhenThereIsNoDevice) {
    const struct {
        bool before;
        const char *line;
        bool after;
    } cases[] = {
        {true, "sound", true}, {false, "sound", false}, {true, "sound off", false},
        {false, "sound on", true},
    };
    sound.why_silent.clear();
    for (const auto &c : cases) {
        reset_console_grid();
        sound.enabled = c.before;
        console_execute(c.line);
        EXPECT_EQ(sound.enabled, c.after) << c.line;
        EXPECT_EQ(console_row_trimmed(0), c.after ? "sound on" : "sound off") << c.line;
        EXPECT_EQ(console_row_trimmed(1), "") << c.line;
    }
    reset_console_grid();
    sound.why_silent = "No available audio device";
    console_execute("sound on");
    EXPECT_EQ(console_row_trimmed(1), std::string(cp866("но звука нет: ")) + "No available audio device");
    reset_console_grid();
    console_execute("sound off");
    EXPECT_EQ(console_row_trimmed(1), "");
    sound.why_silent.clear();
    sound.enabled = true;
}

// --- disasm ---

// The address after `count` instructions from `address`, as the disassembler steps.
int address_after(int address, int count) {
    char line[32];
    for (int i = 0; i < count; ++i) address = (address + disassemble(line, address)) & 0xFFFF;
    return address;
}

std::string line_at(int address) {
    char line[32];
    disassemble(line, address);
    return line;
}

TEST_F(ConsoleCommands, SpeedSetsAndReportsTheMode) {
    run_loop_start(run_state, 0, PACING_REAL);
    run_state.speed = 99.96f;
    console_execute("speed");
    EXPECT_EQ(console_row_trimmed(0), "speed real, 100.0%");
    console_execute("speed max");
    EXPECT_EQ(console_row_trimmed(1), "speed max, 100.0%");
    EXPECT_EQ(run_state.pacing.mode, PACING_MAX);
    console_execute("speed fast");
    EXPECT_EQ(console_row_trimmed(2), "speed [ real | max ]");
    EXPECT_EQ(run_state.pacing.mode, PACING_MAX);
    console_execute("speed real");
    EXPECT_EQ(run_state.pacing.mode, PACING_REAL);
}

TEST_F(ConsoleCommands, DisasmListsSixteenThenContinues) {
    console_execute("disasm F800");
    EXPECT_EQ(console.row, 16);
    EXPECT_EQ(console_row_trimmed(0), line_at(0xF800));
    const int next = address_after(0xF800, 16);
    EXPECT_EQ(shell.disasm_address, next);
    console_execute("disasm");
    EXPECT_EQ(console.row, 23);  // 32 lines scrolled the first 9 away
    EXPECT_EQ(console_row_trimmed(7), line_at(next));
    EXPECT_EQ(shell.disasm_address, address_after(0xF800, 32));
}

// The count is hexadecimal, and one listing is at most a screenful.
TEST_F(ConsoleCommands, DisasmCountIsHexAndCappedAtTheRows) {
    console_execute("disasm F800 20");
    EXPECT_EQ(shell.disasm_address, address_after(0xF800, 24));
    console_execute("disasm F800 10");
    EXPECT_EQ(shell.disasm_address, address_after(0xF800, 16));
}

TEST_F(ConsoleCommands, DisasmWithCountZeroOnlySetsTheAddress) {
    console_execute("disasm 100 0");
    EXPECT_EQ(shell.disasm_address, 0x100);
    EXPECT_EQ(console.row, 0);
    EXPECT_EQ(console.column, 0);
}

TEST_F(ConsoleCommands, DisasmIgnoresUnparsableArguments) {
    shell.disasm_address = 0x1234;
    console_execute("disasm zz 0");
    EXPECT_EQ(shell.disasm_address, 0x1234);
    console_execute("disasm 2000 zz");  // the default count stays
    EXPECT_EQ(shell.disasm_address, address_after(0x2000, 16));
}

// The back step takes the earliest start within three bytes whose instruction
// reaches the current address.
TEST_F(ConsoleCommands, DisasmNegativeCountStepsBack) {
    const struct {
        uint8_t bytes[3];  // at 0FFDh..0FFFh
        const char *count;
        const char *first;  // start of the first line listed
        int end;            // shell.disasm_address after the listing
    } cases[] = {
        {{0x01, 0x00, 0x00}, "-1", "0FFD: 01", 0x1000},  // LXI, three bytes, reaches 1000h
        {{0x00, 0x06, 0x00}, "-1", "0FFE: 06", 0x1000},  // MVI, two bytes
        {{0x00, 0x01, 0x00}, "-1", "0FFE: 01", 0x1001},  // LXI at 0FFEh runs past 1000h: still taken
        {{0x00, 0x00, 0x00}, "-1", "0FFF: 00", 0x1000},
        {{0x00, 0x00, 0x00}, "-2", "0FFE: 00", 0x1000},
        {{0x06, 0x00, 0x00}, "-2", "0FFD: 06", 0x1000},  // 0FFFh, then MVI at 0FFDh reaches 0FFFh
    };
    for (const auto &c : cases) {
        reset_console_grid();
        ram[0x0FFC] = 0x00;
        std::copy(std::begin(c.bytes), std::end(c.bytes), ram + 0x0FFD);
        console_execute(std::string("disasm 1000 ") + c.count);
        EXPECT_EQ(console_row_text(0).substr(0, 8), c.first) << c.count << " " << int(c.bytes[0]) << " " << int(c.bytes[1]);
        EXPECT_EQ(shell.disasm_address, c.end) << c.count << " " << int(c.bytes[0]) << " " << int(c.bytes[1]);
    }
}

// Stepping back from 0000h wraps into the top of memory.
TEST_F(ConsoleCommands, DisasmStepsBackFromZeroIntoTheTopOfMemory) {
    ram[0xFFFD] = 0xC3;  // JMP
    console_execute("disasm 0 -1");
    EXPECT_EQ(console_row_text(0).substr(0, 8), "FFFD: C3");
    EXPECT_EQ(console.row, 1);
    EXPECT_EQ(shell.disasm_address, 0);
}

TEST_F(ConsoleCommands, DisasmShowsTheDisassemblerLines) {
    ram[0xF800] = 0xC3;
    ram[0xF801] = 0x36;
    ram[0xF802] = 0xF8;
    console_execute("disasm F800 1");
    EXPECT_EQ(console_row_trimmed(0), "F800: C336F8 JMP  F836");
    EXPECT_EQ(shell.disasm_address, 0xF803);
}

// The back step one instruction at a time, as the listing defines it.
int stepped_back(int address, long steps) {
    for (long i = 0; i < steps; ++i) {
        int p = address - 3;
        while (p < address - 1 && p + instruction_length(p & 0xFFFF) < address) ++p;
        address = p & 0xFFFF;
    }
    return address;
}

// Counts far beyond the 64 KB address space: the listing must end where stepping
// one at a time ends, at once, and even the most negative count is a plain count.
TEST_F(ConsoleCommands, DisasmHugeBackwardCountsEndPromptly) {
    for (int i = 0; i < 0x10000; ++i) ram[i] = uint8_t(i * 37 >> 3);  // mixed lengths
    console_execute("disasm 4000 -30001");  // 196609 steps, three laps of memory
    EXPECT_EQ(shell.disasm_address, address_after(stepped_back(0x4000, 0x30001), 24));
    EXPECT_EQ(console.row, 23);
    console_execute("disasm 4000 80000000");
    EXPECT_EQ(console.row, 23);
    console_execute("disasm 4000 -7FFFFFFF");
    EXPECT_EQ(console.row, 23);
}

// --- ls and load ---

// A scratch files_directory holding empty entries of the given names.
class ConsoleFiles : public ConsoleCommands {
protected:
    void SetUp() override {
        ConsoleCommands::SetUp();
        directory = fs::absolute("ls-files");
        fs::remove_all(directory);
        fs::create_directory(directory);
        files_directory = directory.string();
        // The look-up rule's second folder, empty unless a test puts something there.
        started_in = fs::current_path();
        fs::remove_all("ls-current");
        fs::create_directory("ls-current");
        fs::current_path("ls-current");
    }
    void TearDown() override {
        fs::current_path(started_in);
        fs::remove_all("ls-current");
        fs::remove_all(directory);
    }

    void create(std::initializer_list<const char *> names) {
        for (const char *name : names) std::ofstream(directory / name).put('x');
    }

    // The fields of a row, field characters wide each, up to the first blank field.
    static std::multiset<std::string> fields(int row, size_t field) {
        std::multiset<std::string> found;
        const std::string text = console_row_text(row);
        for (size_t at = 0; at + field <= text.size(); at += field) {
            if (text[at] == ' ') break;
            found.insert(text.substr(at, field));
        }
        return found;
    }

    fs::path directory;
    fs::path started_in;
};

TEST_F(ConsoleFiles, ListsNamesInFieldsOfTheLongestPlusOne) {
    create({"a.rk", "basic.rk", "game.rk", ".hidden"});
    console_execute("ls");
    EXPECT_EQ(fields(0, 9), (std::multiset<std::string>{"a.rk     ", "basic.rk ", "game.rk  "}));
    EXPECT_EQ(console_row_text(0).substr(27), std::string(64 - 27, ' '));
    EXPECT_EQ(console.row, 1);
    EXPECT_EQ(console.column, 0);
}

TEST_F(ConsoleFiles, BreaksRowsAfterPerRowFields) {
    // Longest 9: fields of 10, six per row, 60 columns; eight names take two rows.
    create({"n1", "n2", "n3", "n4", "n5", "n6", "n7", "longest.x"});
    console_execute("ls");
    EXPECT_EQ(fields(0, 10).size(), 6u);
    EXPECT_EQ(fields(1, 10).size(), 2u);
    EXPECT_EQ(console.row, 2);
    EXPECT_EQ(console.column, 0);
}

// Eight fields of 8 fill the row exactly; the console has wrapped by itself, so
// no line feed follows and no empty row appears.
TEST_F(ConsoleFiles, ExactlyFullRowGetsNoLineFeed) {
    create({"abcdefg", "b", "c", "d", "e", "f", "g", "h"});
    console_execute("ls");
    EXPECT_EQ(fields(0, 8).size(), 8u);
    EXPECT_EQ(console.row, 1);
    EXPECT_EQ(console.column, 0);
    create({"i"});  // nine names: a second row that is not full ends with a line feed
    reset_console_grid();
    console_execute("ls");
    EXPECT_EQ(fields(1, 8).size(), 1u);
    EXPECT_EQ(console.row, 2);
    EXPECT_EQ(console.column, 0);
}

TEST_F(ConsoleFiles, NamesWiderThanTheConsoleStandOnRowsOfTheirOwn) {
    const std::string wide(70, 'w');
    create({wide.c_str(), "x"});
    console_execute("ls");
    // Each field is 71 characters: it wraps once, then its line feed ends it.
    EXPECT_EQ(console.row, 4);
    EXPECT_EQ(console.column, 0);
}

// A prefix lists only the names that begin with it; shorter names are not let
// through.
TEST_F(ConsoleFiles, PrefixListsOnlyNamesBeginningWithIt) {
    create({"a.rk", "basic.rk", "game.rk", "a.b", "gam", "Game.rk"});
    console_execute("ls game");
    EXPECT_EQ(console_row_trimmed(0), "game.rk");
    EXPECT_EQ(console.row, 1);
    reset_console_grid();
    console_execute("ls zzz");
    EXPECT_EQ(console.row, 0);
    EXPECT_EQ(console.column, 0);
}

TEST_F(ConsoleFiles, SubdirectoriesAreListedLikeFiles) {
    fs::create_directory(directory / "sub");
    console_execute("ls");
    EXPECT_EQ(console_row_trimmed(0), "sub");
}

TEST_F(ConsoleFiles, MissingDirectoryOrNothingToShowPrintsNothing) {
    console_execute("ls");  // empty directory
    files_directory = (directory / "missing").string();
    console_execute("ls");
    EXPECT_EQ(console.row, 0);
    EXPECT_EQ(console.column, 0);
}

TEST_F(ConsoleFiles, LoadReadsFromTheFilesDirectory) {
    std::ofstream(directory / "prog.rk", std::ios::binary) << std::string("\xE6\x12\x34\x12\x35\xAA\xBB", 7);
    ram[0x1234] = ram[0x1235] = 0;
    console_execute("load prog.rk");
    EXPECT_EQ(console_row_trimmed(0), cp866("Файл           : prog.rk"));
    EXPECT_EQ(console_row_trimmed(1), cp866("Начальный адрес: 1234"));
    EXPECT_EQ(console_row_trimmed(2), cp866("Конечный адрес : 1235"));
    EXPECT_EQ(ram[0x1234], 0xAA);
    EXPECT_EQ(ram[0x1235], 0xBB);
}

// The failure shows the whole path the command formed, directory and "/" included.
TEST_F(ConsoleFiles, LoadOfAMissingNameShowsTheWholePath) {
    console_execute("load missing.rk");
    const std::string shown = console_row_text(0) + console_row_text(1) + console_row_text(2);
    EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1),
              std::string(cp866("Невозможно загрузить файл '")) + files_directory + "/missing.rk'");
}

// The name is joined to the files directory as given, directory parts and all.
TEST_F(ConsoleFiles, LoadTakesDirectoryPartsInTheName) {
    fs::create_directory(directory / "sub");
    std::ofstream(directory / "sub" / "prog.rk", std::ios::binary) << std::string("\x12\x34\x12\x34\x5A", 5);
    for (const char *name : {"sub/prog.rk", "../ls-files/sub/prog.rk"}) {
        reset_console_grid();
        ram[0x1234] = 0;
        console_execute(std::string("load ") + name);
        EXPECT_EQ(ram[0x1234], 0x5A) << name;
    }
}

// The rest of the line is the name: spaces inside it, several in a row, Cyrillic
// as the console types it (CP866) for a UTF-8 name on disk.
TEST_F(ConsoleFiles, NamesWithSpacesAndCyrillic) {
    const struct {
        const char *on_disk;  // UTF-8
        std::string typed;    // CP866, as the line editor keeps it
    } cases[] = {
        {"my prog.rk", "my prog.rk"},
        {"two  spaces.rk", "two  spaces.rk"},
        {"игра 2.rk", cp866("игра 2.rk")},
        {"ёжик.rk", cp866("ёжик.rk")},
    };
    for (const auto &c : cases) {
        fs::remove_all(directory);
        fs::create_directory(directory);
        std::ofstream(directory / c.on_disk, std::ios::binary) << std::string("\x12\x34\x12\x34\x5A", 5);
        reset_console_grid();
        console_execute("ls");
        EXPECT_EQ(console_row_trimmed(0), c.typed) << c.on_disk;
        reset_console_grid();
        console_execute("ls   " + c.typed.substr(0, 4));
        EXPECT_EQ(console_row_trimmed(0), c.typed) << c.on_disk;
        ram[0x1234] = 0;
        reset_console_grid();
        console_execute("load  " + c.typed + "  ");
        EXPECT_EQ(ram[0x1234], 0x5A) << c.on_disk;
        EXPECT_EQ(console_row_trimmed(0), cp866("Файл           : ") + c.typed) << c.on_disk;
    }
}

TEST_F(ConsoleFiles, LoadWithoutANameGetsItsUsage) {
    console_execute("load");
    EXPECT_EQ(console_row_trimmed(0), cp866("load имя файла"));
    EXPECT_EQ(console.row, 1);
}

// A files directory that cannot be listed or read from, even by root: a regular
// file, a path through one, a directory that is gone.
TEST_F(ConsoleFiles, UnreadableDirectoriesListNothingAndLoadsFail) {
    std::ofstream(directory / "plain").put('x');
    const std::string cases[] = {(directory / "plain").string(), (directory / "plain" / "files").string(),
                                 (directory / "gone").string()};
    for (const std::string &dir : cases) {
        files_directory = dir;
        reset_console_grid();
        console_execute("ls");
        EXPECT_EQ(console.row, 0) << dir;
        EXPECT_EQ(console.column, 0) << dir;
        console_execute("load prog.rk");
        EXPECT_EQ(console_row_trimmed(0) + console_row_trimmed(1) + console_row_trimmed(2),
                  std::string(cp866("Невозможно загрузить файл '")) + dir + "/prog.rk'")
            << dir;
    }
}

// Long, non-ASCII and printf-like names are listed as the console shows them
// (UTF-8 as CP866, what is not UTF-8 as '?') and load by what is shown.
TEST_F(ConsoleFiles, AwkwardNamesAreListedAndLoadedAsShown) {
    const struct {
        std::string on_disk;
        std::string shown;
    } cases[] = {
        {std::string(120, 'L') + ".rk", std::string(120, 'L') + ".rk"},
        {"\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB3.rk", cp866("прог.rk")},
        {"100%s%n.rk", "100%s%n.rk"},
        {"\xFF\x80name.rk", "??name.rk"},
        {"\xE2\x82\xAC euro.rk", "? euro.rk"},  // no € in CP866
    };
    for (const auto &c : cases) {
        fs::remove_all(directory);
        fs::create_directory(directory);
        std::ofstream(directory / c.on_disk, std::ios::binary) << std::string("\x12\x34\x12\x34\x5A", 5);
        reset_console_grid();
        console_execute("ls");
        std::string listed;
        for (int row = 0; row < console.row; ++row) listed += console_row_text(row);
        EXPECT_EQ(listed.substr(0, listed.find_last_not_of(' ') + 1), c.shown);

        ram[0x1234] = 0;
        reset_console_grid();
        console_execute("load " + c.shown);
        EXPECT_EQ(ram[0x1234], 0x5A) << c.shown;
        const std::string shown = console_row_text(0) + console_row_text(1) + console_row_text(2);
        const std::string label = cp866("Файл           : ");
        EXPECT_EQ(shown.substr(label.size(), c.shown.size()), c.shown);
    }
}

}  // namespace
